#include "document/TextChangeRecorder.h"

#include "model/BodyText.h"
#include "document/CQuilloryDoc.h"

#include <utility>

TextChangeRecorder::TextChangeRecorder(CQuilloryDoc &doc)
    : m_doc(doc)
{
}

void TextChangeRecorder::takeBeforeState(const QString &text, qint32 selectionStart,
                                         qint32 selectionEnd)
{
    EditorState &before = m_doc.beforeState();
    before.selectionStart = selectionStart;
    before.selectionEnd = selectionEnd;
    before.text = text;
    before.length = qint32(text.size());
    m_doc.setReplaceFlag(0);
    m_beforeFresh = true;
}

bool TextChangeRecorder::changed(const QString &before, qint32 changeStart, const EditorState &after)
{
    if (m_holding) {
        if (!m_heldChanged) {
            const EditorState &snapshot = m_doc.beforeState();
            m_heldBase.text = before;
            m_heldBase.length = qint32(before.size());
            m_heldBase.selectionStart = m_beforeFresh ? snapshot.selectionStart : changeStart;
            m_heldBase.selectionEnd = m_beforeFresh ? snapshot.selectionEnd : changeStart;
            m_heldStart = changeStart;
            m_heldChanged = true;
        } else {
            m_heldStart = qMin(m_heldStart, changeStart);
        }
        return false;
    }
    record(before, changeStart, after);
    return true;
}

void TextChangeRecorder::hold()
{
    m_holding = true;
}

bool TextChangeRecorder::release(const EditorState &after)
{
    const bool changes = m_heldChanged;
    m_holding = false;
    m_heldChanged = false;
    if (!changes)
        return false;
    EditorState &before = m_doc.beforeState();
    if (m_heldBase.text == after.text) {
        // Nothing came of it: the next change goes on from here.
        before = after;
        m_beforeFresh = true;
        m_heldBase = EditorState();
        return false;
    }
    before = std::exchange(m_heldBase, EditorState());
    m_beforeFresh = true;
    const QString was = before.text;
    record(was, m_heldStart, after);
    return true;
}

void TextChangeRecorder::record(const QString &was, qint32 changeStart, const EditorState &after)
{
    EditorState &before = m_doc.beforeState();
    // A change that came by a way without a snapshot (the program's text was
    // set since, or the caret moved by mouse): its own start is the caret.
    if (!m_beforeFresh)
        before.selectionStart = before.selectionEnd = changeStart;
    before.text = was;
    before.length = qint32(was.size());

    m_doc.setModified(true);
    m_doc.afterState() = after;
    m_doc.undoRedo().recordChange(m_doc.replaceFlag(), before, m_doc.afterState());
    // recordChange made the before-state a copy of the after-state.
    m_beforeFresh = true;

    if (labelMode()) {
        // Only a change that starts on the label line, or at the line break
        // that ends it, can change the label.
        const qsizetype labelEnd = was.indexOf(QLatin1Char('\r'));
        if (changeStart <= (labelEnd < 0 ? was.size() : labelEnd)) {
            const QString label = labelFromBody(after.text);
            if (label != labelFromBody(was))
                m_doc.setCurrentLabel(label);
        }
    }
}

void TextChangeRecorder::replayed(const QString &before, const QString &after)
{
    if (after == before)
        return;
    // The text now differs from what was saved as much as after typing.
    m_doc.setModified(true);
    if (labelMode()) {
        const QString label = labelFromBody(after);
        if (label != labelFromBody(before))
            m_doc.setCurrentLabel(label);
    }
}

void TextChangeRecorder::pasted(const QString &text)
{
    if (labelMode())
        m_doc.setCurrentLabel(labelFromBody(text));
}

bool TextChangeRecorder::labelMode() const
{
    return m_doc.displayMode() != DisplayMode::SinglePage && m_doc.settings().Display_Lable != 0;
}
