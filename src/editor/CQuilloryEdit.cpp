#include "editor/CQuilloryEdit.h"

#include "CommandIds.h"
#include "Messages.h"
#include "editor/CommandText.h"
#include "editor/FindReplaceDialog.h"
#include "text/StatusMetrics.h"
#include "editor/StatusPanes.h"
#include "document/CQuilloryDoc.h"
#include "document/CommandState.h"
#include "settings/SettingsRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
// The widget's paragraph break, as its selected text gives it.
constexpr char16_t ParagraphSeparator = 0x2029;

// 0x00BBGGRR as stored in the settings.
QColor colourOf(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return a / b + (a % b ? 1 : 0);
}

enum class UndoKey { None, Undo, Redo };

// Ctrl+Z and Ctrl+Y, with or without Shift; Alt makes them other keys.
UndoKey undoKeyOf(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::ControlModifier)
        return UndoKey::None;
    if (e->key() == Qt::Key_Z)
        return UndoKey::Undo;
    if (e->key() == Qt::Key_Y)
        return UndoKey::Redo;
    return UndoKey::None;
}

// Keys of the editor's own commands that it takes before any window shortcut.
int ownCommandOf(const QKeyEvent *e)
{
    const QKeyCombination key = e->keyCombination();
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_F))
        return Cmd::EditFind;
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_R))
        return Cmd::EditReplace;
    if (key == QKeyCombination(Qt::NoModifier, Qt::Key_F3))
        return Cmd::EditRepeat;
    return 0;
}

} // namespace

CQuilloryEdit::CQuilloryEdit(CQuilloryDoc &doc, StatusPanes *status, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_doc(doc)
    , m_status(status)
{
    // The document keeps the text history; the widget's own would undo
    // behind its back.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);

    connect(document(), &QTextDocument::contentsChange, this, &CQuilloryEdit::onContentsChange);
    // Rows are counted once the layout has taken the change in.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_changePending)
            return;
        m_changePending = false;
        rowAndColumnAt(textCursor().selectionStart(), m_cursorRow, m_cursorColumn);
        showCursorPosition();
    });
    connect(this, &QPlainTextEdit::copyAvailable, this, &CQuilloryEdit::commandStateMayHaveChanged);

    takeSettings();
}

CQuilloryEdit::~CQuilloryEdit() = default;

void CQuilloryEdit::applySettings()
{
    takeSettings();
    // The page format and the mode name are shown in the status bar.
    refreshStatusMetrics();
}

void CQuilloryEdit::takeSettings()
{
    const QuillorySettings &s = m_doc.settings();
    const bool newWidth = s.Page_Row != m_charsPerLine;
    m_charsPerLine = s.Page_Row;
    m_linesPerPage = s.Page_Col;
    m_margin = qMax(0, s.Edit_Margin);

    // The window's default font with the settings' face and cell height.
    QFont f = QApplication::font(this);
    if (!s.Edit_FontName.isEmpty())
        f.setFamilies({s.Edit_FontName});
    if (s.Edit_FontSize > 0)
        f.setPixelSize(s.Edit_FontSize);
    f.setWeight(QFont::Normal);
    f.setStretch(QFont::Unstretched);
    setFont(f);

    // Colours still at their defaults are the look's (a dark look gives a
    // dark page); only colours the user chose are the pane's own.
    QPalette p;
    if (s.Edit_BackColor != SettingsRegistry::intDefault(SettingId::Edit_BackColor))
        p.setColor(QPalette::Base, colourOf(s.Edit_BackColor));
    if (s.Edit_FontColor != SettingsRegistry::intDefault(SettingId::Edit_FontColor))
        p.setColor(QPalette::Text, colourOf(s.Edit_FontColor));
    setPalette(p);
    setViewportMargins(m_margin, 0, m_margin, 0);

    m_laidOutBlocks = 0;
    if (newWidth)
        recountRows();
    viewport()->update();
    update();
}

bool CQuilloryEdit::handlesCommand(int id)
{
    switch (id) {
    case Cmd::EditUndo:
    case Cmd::EditRedo:
    case Cmd::EditCut:
    case Cmd::EditCopy:
    case Cmd::EditPaste:
    case Cmd::EditSelectAll:
    case Cmd::EditFind:
    case Cmd::EditRepeat:
    case Cmd::EditReplace:
    case Cmd::FilePrint:
        return true;
    default:
        return false;
    }
}

void CQuilloryEdit::addCommandState(CommandState &state) const
{
    state.editorHasSelection = textCursor().hasSelection();
    state.editorReadOnly = isReadOnly();
    state.editorTextEmpty = m_text.text().isEmpty();
    state.clipboardHasText = canPaste();
}

bool CQuilloryEdit::isCommandEnabled(int id) const
{
    if (!handlesCommand(id))
        return false;
    CommandState state = commandStateOf(m_doc);
    addCommandState(state);
    return commandStatus(id, state).enabled;
}

void CQuilloryEdit::commandStateMayHaveChanged()
{
    // The window refreshes every command on the signal: not on every key,
    // only when what the editor's commands depend on has changed.
    const int state = (m_doc.undoRedo().undoList().isEmpty() ? 0 : 1)
        | (m_doc.undoRedo().redoList().isEmpty() ? 0 : 2) | (textCursor().hasSelection() ? 4 : 0)
        | (m_text.text().isEmpty() ? 0 : 8);
    if (state == m_commandState)
        return;
    m_commandState = state;
    emit commandStateChanged();
}

bool CQuilloryEdit::runCommand(int id)
{
    if (!isCommandEnabled(id))
        return false;
    switch (id) {
    case Cmd::EditUndo:
        undoOrRedo(false);
        break;
    case Cmd::EditRedo:
        undoOrRedo(true);
        break;
    case Cmd::EditCut:
        cutToClipboard();
        break;
    case Cmd::EditCopy:
        copy();
        break;
    case Cmd::EditPaste:
        pasteFromClipboard();
        break;
    case Cmd::EditSelectAll:
        selectAll();
        break;
    case Cmd::EditFind:
        openFindDialog(false);
        break;
    case Cmd::EditRepeat:
        findNext();
        break;
    case Cmd::EditReplace:
        takeBeforeState();
        m_doc.setReplaceFlag(1);
        openFindDialog(true);
        break;
    case Cmd::FilePrint:
        printText();
        break;
    }
    return true;
}

// --- The text and its positions ----------------------------------------------

QString CQuilloryEdit::text() const
{
    return m_text.text();
}

void CQuilloryEdit::setText(const QString &text)
{
    // A composition still held ends with the text it gave.
    if (m_doc.textChanges().holding())
        releaseComposition();
    const QString target = CrLfText::withCrLf(text);
    const QString old = m_text.text();
    const qsizetype oldSize = old.size();
    const qsizetype newSize = target.size();
    const qsizetype common = qMin(oldSize, newSize);

    // Only the part that differs goes into the widget: the rest keeps its
    // layout, which matters for an undo in a long text.
    const QChar *o = old.constData();
    const QChar *n = target.constData();
    qsizetype prefix = 0;
    while (prefix < common && o[prefix] == n[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix && o[oldSize - 1 - suffix] == n[newSize - 1 - suffix])
        ++suffix;
    // Never cut a CR LF or a surrogate pair apart.
    if (prefix > 0 && (o[prefix - 1] == Cr || o[prefix - 1].isHighSurrogate()))
        --prefix;
    if (suffix > 0 && (o[oldSize - suffix] == Lf || o[oldSize - suffix].isLowSurrogate()))
        --suffix;

    if (prefix + suffix != oldSize || oldSize != newSize) {
        const int from = widgetPosition(qint32(prefix));
        const int to = widgetPosition(qint32(oldSize - suffix));
        m_laidOutBlocks = qMin(m_laidOutBlocks, document()->findBlock(from).blockNumber());
        m_settingText = true;
        QTextCursor c(document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        const QString part = target.mid(prefix, newSize - suffix - prefix);
        if (part.isEmpty())
            c.removeSelectedText();
        else
            c.insertText(part);
        m_settingText = false;
        m_text.reset(target);
        updateRows(old, prefix, oldSize - suffix, newSize - suffix);
        if (m_text.text().size() != document()->characterCount() - 1 + document()->blockCount() - 1) {
            rebuildMirror();
            recountRows();
        }
    }

    // A new text is shown from its top, as after loading.
    m_doc.textChanges().forgetSelection();
    QTextCursor top(document());
    setTextCursor(top);
    verticalScrollBar()->setValue(0);
    m_cursorRow = 0;
    m_cursorColumn = 0;
    // An outline without items has no body to keep typing in: it would be
    // shown, counted as a change and never saved.
    setReadOnly(m_doc.displayMode() != DisplayMode::SinglePage && m_doc.store().items().empty());
    showCursorPosition();
    commandStateMayHaveChanged();
}

void CQuilloryEdit::setCaret(qint32 position)
{
    QTextCursor c(document());
    c.setPosition(widgetPosition(position));
    setTextCursor(c);
    ensureCursorVisible();
    m_doc.textChanges().forgetSelection();
}

void CQuilloryEdit::giveFocus()
{
    setFocus(Qt::OtherFocusReason);
}

qint32 CQuilloryEdit::textPosition(int widgetPos) const
{
    return m_text.textPosition(widgetPos);
}

int CQuilloryEdit::widgetPosition(qint32 textPos) const
{
    return int(m_text.widgetPosition(textPos));
}

QString CQuilloryEdit::widgetText(int from, int to) const
{
    if (to <= from)
        return QString();
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QString s = c.selectedText();
    if (s.contains(QChar(ParagraphSeparator)))
        s.replace(QChar(ParagraphSeparator), u"\r\n"_s);
    return s;
}

void CQuilloryEdit::rebuildMirror()
{
    m_text.reset(widgetText(0, document()->characterCount() - 1));
}

void CQuilloryEdit::onContentsChange(int from, int removed, int added)
{
    if (m_settingText)
        return;
    QTextDocument *d = document();
    const int docEnd = d->characterCount() - 1;
    from = qBound(0, from, docEnd);
    m_laidOutBlocks = qMin(m_laidOutBlocks, d->findBlock(from).blockNumber());

    // Input-method composition and format changes are reported as changes
    // of text that stays the same: no change of the user's text.
    CrLfText::Change change = m_text.apply(from, removed, widgetText(from, qBound(from, from + added, docEnd)));
    if (!change.changed)
        return;

    if (m_text.text().size() == docEnd + d->blockCount() - 1) {
        updateRows(change.before, change.start, change.oldEnd, change.newEnd);
    } else {
        // The document said less than it changed: read all of it.
        rebuildMirror();
        recountRows();
    }
    reportChange(change.before, qint32(change.start));
    m_text.recycle(std::move(change.before));
}

// --- Change tracking ---------------------------------------------------------

EditorState CQuilloryEdit::currentState() const
{
    const QTextCursor c = textCursor();
    return EditorState{textPosition(c.selectionStart()), textPosition(c.selectionEnd()),
                       qint32(m_text.text().size()), m_text.text()};
}

void CQuilloryEdit::takeBeforeState()
{
    TextChangeRecorder &changes = m_doc.textChanges();
    // Another edit ends a composition that is still held.
    if (changes.holding())
        releaseComposition();
    const QTextCursor c = textCursor();
    changes.takeBeforeState(m_text.text(), textPosition(c.selectionStart()), textPosition(c.selectionEnd()));
    rowAndColumnAt(c.selectionStart(), m_cursorRow, m_cursorColumn);
}

void CQuilloryEdit::reportChange(const QString &oldText, qint32 changeStart)
{
    m_doc.textChanges().changed(oldText, changeStart, currentState());
    m_changePending = true;
    commandStateMayHaveChanged();
}

void CQuilloryEdit::releaseComposition()
{
    m_doc.textChanges().release(currentState());
    commandStateMayHaveChanged();
}

void CQuilloryEdit::settleComposition(qint32 composedAt)
{
    TextChangeRecorder &changes = m_doc.textChanges();
    if (!changes.holding() || !textCursor().block().layout()->preeditAreaText().isEmpty())
        return;
    // The deletion stands, as a change that ends where the composition was.
    EditorState after = currentState();
    after.selectionStart = after.selectionEnd = composedAt;
    changes.release(after);
    if (after.selectionStart != currentState().selectionStart)
        changes.forgetSelection();
    commandStateMayHaveChanged();
}

void CQuilloryEdit::cutToClipboard()
{
    takeBeforeState();
    cut();
}

void CQuilloryEdit::pasteFromClipboard()
{
    takeBeforeState();
    paste();
    m_doc.textChanges().pasted(m_text.text());
}

void CQuilloryEdit::undoOrRedo(bool redo)
{
    if (m_doc.textChanges().holding())
        releaseComposition();
    const QString oldText = m_text.text();
    const int scroll = verticalScrollBar()->value();
    CUndoRedo &history = m_doc.undoRedo();
    if (!(redo ? history.redoText(*this) : history.undoText(*this)))
        return;
    // Setting the text showed it from the top; the view stays where it was.
    verticalScrollBar()->setValue(scroll);
    ensureCursorVisible();

    m_doc.textChanges().replayed(oldText, m_text.text());
    rowAndColumnAt(textCursor().selectionStart(), m_cursorRow, m_cursorColumn);
    showCursorPosition();
    commandStateMayHaveChanged();
}

// --- Events ---------------------------------------------------------------

bool CQuilloryEdit::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // Taken before any shortcut of the window and before the widget.
        auto *key = static_cast<QKeyEvent *>(e);
        if (undoKeyOf(key) != UndoKey::None || ownCommandOf(key) != 0) {
            e->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(e);
        const UndoKey undo = undoKeyOf(key);
        if (undo != UndoKey::None) {
            undoOrRedo(undo == UndoKey::Redo);
            e->accept();
            return true;
        }
        break;
    }
    case QEvent::Paint: {
        // The margins beside the text take the text's background.
        QPainter painter(this);
        painter.fillRect(contentsRect(), palette().color(QPalette::Base));
        break;
    }
    default:
        break;
    }
    return QPlainTextEdit::event(e);
}

void CQuilloryEdit::keyPressEvent(QKeyEvent *e)
{
    // Alt with a key is a command key of the window (a disabled one lands
    // here); it never types a character.
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) {
        e->ignore();
        return;
    }

    takeBeforeState();
    showCursorPosition();

    if (e->matches(QKeySequence::Cut)) {
        cutToClipboard();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        e->accept();
        return;
    }
    if (const int command = ownCommandOf(e)) {
        if (command == Cmd::EditReplace) {
            m_doc.setReplaceFlag(1);
            openFindDialog(true);
        } else if (command == Cmd::EditFind) {
            openFindDialog(false);
        } else {
            findNext();
        }
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (mods & Qt::ShiftModifier)) {
        // Shift+Enter would put a line separator (U+2028) into the text: a
        // break on screen, but no CR LF in the body and no line in a file.
        QKeyEvent plain(e->type(), e->key(), mods & ~Qt::ShiftModifier, e->nativeScanCode(),
                        e->nativeVirtualKey(), e->nativeModifiers(), e->text(), e->isAutoRepeat(),
                        e->count());
        QPlainTextEdit::keyPressEvent(&plain);
        e->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CQuilloryEdit::keyReleaseEvent(QKeyEvent *e)
{
    rowAndColumnAt(textCursor().selectionStart(), m_cursorRow, m_cursorColumn);
    showCursorPosition();
    QPlainTextEdit::keyReleaseEvent(e);
}

void CQuilloryEdit::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // Where the click landed, before the caret goes there.
        rowAndColumnAt(cursorForPosition(e->position().toPoint()).position(), m_cursorRow,
                       m_cursorColumn);
        showCursorPosition();
    }
    // A click ends a composition; the input method may drop it silently.
    const qint32 composedAt = textPosition(textCursor().position());
    m_doc.textChanges().forgetSelection();
    QPlainTextEdit::mousePressEvent(e);
    settleComposition(composedAt);
}

void CQuilloryEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // The context menu has been shown by its own event; a release shows none.
    QPlainTextEdit::mouseReleaseEvent(e);
}

void CQuilloryEdit::contextMenuEvent(QContextMenuEvent *e)
{
    showContextMenu(e->globalPos());
    e->accept();
}

void CQuilloryEdit::showContextMenu(const QPoint &globalPos)
{
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->setObjectName(u"editorContextMenu"_s);
        m_contextMenu->addAction(Msg::text(Msg::EditMenuCut), this, &CQuilloryEdit::cutToClipboard)
            ->setObjectName(u"cut"_s);
        m_contextMenu->addAction(CommandText::menuText(Cmd::EditCopy), this, &QPlainTextEdit::copy)
            ->setObjectName(u"copy"_s);
        m_contextMenu->addAction(Msg::text(Msg::EditMenuPaste), this, &CQuilloryEdit::pasteFromClipboard)
            ->setObjectName(u"paste"_s);
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(Msg::text(Msg::EditMenuSelectAll), this, &QPlainTextEdit::selectAll)
            ->setObjectName(u"selectAll"_s);
    }
    // The menu is the editor's own, whichever pane the frame thinks active.
    CommandState state = commandStateOf(m_doc);
    state.activePane = CommandState::Pane::Editor;
    addCommandState(state);
    const QList<QAction *> actions = m_contextMenu->actions();
    actions.at(0)->setEnabled(commandStatus(Cmd::EditCut, state).enabled);
    actions.at(1)->setEnabled(commandStatus(Cmd::EditCopy, state).enabled);
    actions.at(2)->setEnabled(commandStatus(Cmd::EditPaste, state).enabled);
    actions.at(4)->setEnabled(commandStatus(Cmd::EditSelectAll, state).enabled);
    m_contextMenu->exec(globalPos);
}

void CQuilloryEdit::focusInEvent(QFocusEvent *e)
{
    m_doc.setEditorActive(true);
    QPlainTextEdit::focusInEvent(e);
    emit commandStateChanged();
}

void CQuilloryEdit::focusOutEvent(QFocusEvent *e)
{
    const qint32 composedAt = textPosition(textCursor().position());
    QPlainTextEdit::focusOutEvent(e);
    settleComposition(composedAt);
}

void CQuilloryEdit::inputMethodEvent(QInputMethodEvent *e)
{
    TextChangeRecorder &changes = m_doc.textChanges();
    if (!changes.holding()) {
        // A commit is typing.
        takeBeforeState();
        // A composition that starts over a selection deletes the selection
        // at once. Held until the composition ends, the deletion and the
        // commit are one change, and a cancelled one can be taken back.
        if (!isReadOnly() && textCursor().hasSelection() && !e->preeditString().isEmpty()
            && e->commitString().isEmpty() && e->replacementLength() == 0)
            changes.hold();
    }
    QPlainTextEdit::inputMethodEvent(e);
    if (!changes.holding() || (!e->preeditString().isEmpty() && e->commitString().isEmpty()))
        return;

    // The composition ended. Without a commit the selection comes back.
    if (const EditorState *base = changes.heldBase(); base && e->commitString().isEmpty()) {
        const QString &now = m_text.text();
        const QStringView was(base->text);
        const qsizetype start = base->selectionStart;
        const qsizetype end = base->selectionEnd;
        if (end > start && now.size() == was.size() - (end - start)
            && QStringView(now).first(start) == was.first(start)
            && QStringView(now).sliced(start) == was.sliced(end)) {
            QTextCursor c(document());
            c.setPosition(widgetPosition(qint32(start)));
            c.insertText(was.sliced(start, end - start).toString());
            c.setPosition(widgetPosition(qint32(start)));
            c.setPosition(widgetPosition(qint32(end)), QTextCursor::KeepAnchor);
            setTextCursor(c);
        }
    }
    releaseComposition();
}

void CQuilloryEdit::dropEvent(QDropEvent *e)
{
    takeBeforeState();
    QPlainTextEdit::dropEvent(e);
}

void CQuilloryEdit::paintEvent(QPaintEvent *e)
{
    refreshStatusMetrics();
    QPlainTextEdit::paintEvent(e);
}

void CQuilloryEdit::resizeEvent(QResizeEvent *e)
{
    // A new width wraps every line anew.
    m_laidOutBlocks = 0;
    QPlainTextEdit::resizeEvent(e);
}

void CQuilloryEdit::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        m_laidOutBlocks = 0;
    QPlainTextEdit::changeEvent(e);
}

// --- Status bar ---------------------------------------------------------------

void CQuilloryEdit::refreshStatusMetrics()
{
    if (!m_status)
        return;

    QString texts[4];
    switch (m_doc.displayMode()) {
    case DisplayMode::SinglePage:
        texts[0] = Msg::text(Msg::ModeSinglePage);
        break;
    case DisplayMode::Clear:
        texts[0] = Msg::text(Msg::ModeClear);
        break;
    case DisplayMode::Label:
        texts[0] = Msg::text(Msg::ModeLabel);
        break;
    default:
        break;
    }

    if (m_labelEndRevision != m_text.revision()) {
        m_labelEnd = m_text.text().indexOf(QChar(Cr));
        m_labelEndRevision = m_text.revision();
    }
    // Line breaks do not count, nor does the label line while it is shown.
    const qint64 breaks = 2 * qint64(document()->blockCount() - 1);
    // A plain text file has no label line.
    const bool labelLine = m_doc.settings().Display_Lable != 0 && m_doc.displayMode() != DisplayMode::SinglePage;
    const qint64 label = (labelLine && m_labelEnd > 0) ? m_labelEnd : 0;
    texts[1] = Msg::text(Msg::PaneCharacters).arg(m_text.text().size() - breaks - label);
    texts[2] = Msg::text(Msg::PaneSheets).arg(ceilDiv(m_rows20, 20));
    const qint64 pages = (m_charsPerLine < 1 || m_linesPerPage < 1) ? 0 : ceilDiv(m_rowsUser, m_linesPerPage);
    texts[3] = Msg::text(Msg::PanePages).arg(m_charsPerLine).arg(m_linesPerPage).arg(pages);

    for (int i = 0; i < 4; ++i) {
        if (texts[i] != m_paneTexts[i]) {
            m_paneTexts[i] = texts[i];
            m_status->setPaneText(i + 1, texts[i]);
        }
    }
}

void CQuilloryEdit::showCursorPosition()
{
    if (!m_status)
        return;
    const QString text = Msg::text(Msg::PaneCursor).arg(m_cursorRow + 1).arg(m_cursorColumn + 1);
    if (text != m_lastCursorPane) {
        m_lastCursorPane = text;
        m_status->setPaneText(5, text);
    }
}

void CQuilloryEdit::rowAndColumnAt(int widgetPos, qint32 &row, qint32 &column)
{
    const QTextBlock block = document()->findBlock(widgetPos);
    if (!block.isValid()) {
        row = column = 0;
        return;
    }
    // Rows above come from the layout's count of wrapped lines, which is
    // right only for blocks it has laid out.
    layOutBlocksBefore(block.blockNumber() + 1);
    const int inBlock = widgetPos - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (line.isValid()) {
        row = block.firstLineNumber() + line.lineNumber();
        column = inBlock - line.textStart();
    } else {
        row = block.firstLineNumber();
        column = inBlock;
    }
}

void CQuilloryEdit::layOutBlocksBefore(int blockNumber)
{
    if (m_laidOutBlocks >= blockNumber)
        return;
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QTextBlock block = document()->findBlockByNumber(m_laidOutBlocks);
    for (int i = m_laidOutBlocks; i < blockNumber && block.isValid(); ++i, block = block.next()) {
        if (block.isVisible() && block.layout()->lineCount() == 0)
            layout->blockBoundingRect(block); // lays the block out
    }
    m_laidOutBlocks = blockNumber;
}

void CQuilloryEdit::recountRows()
{
    m_rows20 = StatusMetrics::countRows(m_text.text(), 20);
    m_rowsUser = m_charsPerLine >= 1 ? StatusMetrics::countRows(m_text.text(), m_charsPerLine) : 0;
}

void CQuilloryEdit::updateRows(const QString &oldText, qsizetype start, qsizetype oldEnd,
                               qsizetype newEnd)
{
    // Rows are a sum over lines, so only the lines the change touched are
    // counted again: from the start of the first to the end of the last,
    // which lies in the unchanged rest of the text.
    const qsizetype lineStart = start == 0 ? 0 : oldText.lastIndexOf(QChar(Lf), start - 1) + 1;
    const qsizetype lf = oldText.indexOf(QChar(Lf), oldEnd);
    const qsizetype oldRegionEnd = lf < 0 ? oldText.size() : lf + 1;
    const qsizetype newRegionEnd = newEnd + (oldRegionEnd - oldEnd);
    const QStringView was = QStringView(oldText).sliced(lineStart, oldRegionEnd - lineStart);
    const QStringView is = QStringView(m_text.text()).sliced(lineStart, newRegionEnd - lineStart);
    m_rows20 += StatusMetrics::countRows(is, 20) - StatusMetrics::countRows(was, 20);
    if (m_charsPerLine >= 1)
        m_rowsUser += StatusMetrics::countRows(is, m_charsPerLine) - StatusMetrics::countRows(was, m_charsPerLine);
}

// --- Find and replace -------------------------------------------------------

void CQuilloryEdit::selectTextRange(qint32 start, qint32 end)
{
    QTextCursor c(document());
    c.setPosition(widgetPosition(start));
    c.setPosition(widgetPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

bool CQuilloryEdit::findText(const QString &what, bool matchCase, bool down)
{
    if (CrLfText::withCrLf(what).isEmpty())
        return false;
    const QTextCursor c = textCursor();
    const TextSearch::Match found = m_search.find(m_text.text(), textPosition(c.selectionStart()),
                                                  textPosition(c.selectionEnd()), what, matchCase, down);
    if (!found.found()) {
        QApplication::beep();
        return false;
    }
    selectTextRange(qint32(found.start), qint32(found.end));
    return true;
}

void CQuilloryEdit::findNext()
{
    if (m_search.what().isEmpty())
        openFindDialog(false);
    else
        findText(m_search.what(), m_search.matchCase(), m_search.down());
}

bool CQuilloryEdit::replaceSelection(const QString &what, const QString &withTyped, bool matchCase)
{
    if (CrLfText::withCrLf(what).isEmpty())
        return false;
    QTextCursor c = textCursor();
    if (TextSearch::selectionIs(m_text.text(), textPosition(c.selectionStart()),
                                textPosition(c.selectionEnd()), what, matchCase)) {
        const QString with = CrLfText::withCrLf(withTyped);
        takeBeforeState();
        m_doc.setReplaceFlag(1);
        if (with.isEmpty())
            c.removeSelectedText();
        else
            c.insertText(with);
        setTextCursor(c);
    }
    return findText(what, matchCase, true);
}

int CQuilloryEdit::replaceAll(const QString &what, const QString &with, bool matchCase)
{
    const TextSearch::Replacement r = m_search.replaceAll(m_text.text(), what, with, matchCase);
    if (r.starts.isEmpty()) {
        if (r.whatSize > 0)
            QApplication::beep();
        return 0;
    }

    // One change for all of them, so that one undo takes them all back.
    takeBeforeState();
    m_doc.setReplaceFlag(1);
    QTextCursor c(document());
    c.beginEditBlock();
    for (qsizetype i = r.starts.size() - 1; i >= 0; --i) {
        // From the last, so that the positions before stay where they were.
        c.setPosition(widgetPosition(qint32(r.starts.at(i))));
        c.setPosition(widgetPosition(qint32(r.starts.at(i) + r.whatSize)), QTextCursor::KeepAnchor);
        if (r.with.isEmpty())
            c.removeSelectedText();
        else
            c.insertText(r.with);
    }
    c.endEditBlock();
    setCaret(qint32(r.caret));
    return int(r.starts.size());
}

void CQuilloryEdit::openFindDialog(bool replace)
{
    QPointer<FindReplaceDialog> &dialog = replace ? m_replaceDialog : m_findDialog;
    // One of the two at a time.
    if (QPointer<FindReplaceDialog> &other = replace ? m_findDialog : m_replaceDialog; other)
        other->hide();

    if (!dialog) {
        dialog = new FindReplaceDialog(replace ? FindReplaceDialog::Mode::Replace
                                               : FindReplaceDialog::Mode::Find,
                                       this);
        FindReplaceDialog *d = dialog;
        connect(d, &FindReplaceDialog::findNextRequested, this,
                [this, d] { findText(d->findWhat(), d->matchCase(), d->searchDown()); });
        connect(d, &FindReplaceDialog::replaceRequested, this,
                [this, d] { replaceSelection(d->findWhat(), d->replaceWith(), d->matchCase()); });
        connect(d, &FindReplaceDialog::replaceAllRequested, this,
                [this, d] { replaceAll(d->findWhat(), d->replaceWith(), d->matchCase()); });
    }

    // A selection within one line is what the user wants to look for.
    const QTextCursor c = textCursor();
    const qint32 start = textPosition(c.selectionStart());
    const qint32 end = textPosition(c.selectionEnd());
    const QStringView selected = QStringView(m_text.text()).sliced(start, end - start);
    if (!selected.isEmpty() && !selected.contains(QChar(Cr)))
        dialog->setFindWhat(selected.toString());
    else
        dialog->setFindWhat(m_search.what());
    dialog->setMatchCase(m_search.matchCase());
    dialog->setSearchDown(m_search.down());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void CQuilloryEdit::printText()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(&printer);
}
