#pragma once
#include <QList>
#include <QString>

// Find and replace over the editor's text (line breaks CR LF), apart from
// the widget that shows the matches and the dialogs that ask for them. A
// line break in the searched or the replacing text is taken as the text's
// CR LF. Remembers the last search for Find Next.
class TextSearch
{
public:
    // A match in the text; start < 0 for none.
    struct Match
    {
        qsizetype start = -1;
        qsizetype end = -1;
        bool found() const { return start >= 0; }
    };

    // Every match of a replace-all, made as one change: the starts in the
    // text before it, from the first, and where the caret goes after it.
    struct Replacement
    {
        QList<qsizetype> starts;
        qsizetype whatSize = 0;
        QString with;
        qsizetype caret = 0;
    };

    // What Find Next looks for; empty before the first search.
    const QString &what() const { return m_what; }
    bool matchCase() const { return m_matchCase; }
    bool down() const { return m_down; }

    // Looks for `what` after the selection (down) or before it (up),
    // wrapping round the end or the start. An empty `what` finds nothing
    // and is not remembered.
    Match find(const QString &text, qsizetype selectionStart, qsizetype selectionEnd,
               const QString &what, bool matchCase, bool down);
    // The last search again from the selection.
    Match findNext(const QString &text, qsizetype selectionStart, qsizetype selectionEnd);

    // Whether the selection is `what` (so that a replace step replaces it).
    static bool selectionIs(const QString &text, qsizetype selectionStart, qsizetype selectionEnd,
                            const QString &what, bool matchCase);

    // Every match of `what` from the start, not overlapping. Remembers the
    // search (down) when `what` is not empty.
    Replacement replaceAll(const QString &text, const QString &what, const QString &with,
                           bool matchCase);

private:
    QString m_what;
    bool m_matchCase = false;
    bool m_down = true;
};
