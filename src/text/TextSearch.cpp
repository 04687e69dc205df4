/*
 * Find and replace over a CR LF text: each entry point first turns the typed text into CR LF with
 * CrLfText::withCrLf, then searches with QString's indexOf or lastIndexOf. find and replaceAll
 * store the search in m_what, m_matchCase and m_down, which findNext replays; an empty search
 * returns before storing anything. selectionIs is static and stores nothing.
 */
#include "text/TextSearch.h"

#include "text/CrLfText.h"

namespace {

Qt::CaseSensitivity sensitivity(bool matchCase)
{
    return matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

TextSearch::Match TextSearch::find(const QString &text, qsizetype selectionStart,
                                   qsizetype selectionEnd, const QString &whatTyped,
                                   bool matchCase, bool down)
{
    // A line break pasted into the dialog's field is the text's CR LF.
    const QString what = CrLfText::withCrLf(whatTyped);
    if (what.isEmpty())
        return {};
    m_what = what;
    m_matchCase = matchCase;
    m_down = down;

    const Qt::CaseSensitivity cs = sensitivity(matchCase);
    qsizetype at = -1;
    if (down) {
        // Starting at the selection's end skips the match already selected; with no hit after it,
        // the search wraps round to position 0.
        at = text.indexOf(what, selectionEnd, cs);
        if (at < 0)
            at = text.indexOf(what, 0, cs);
    } else {
        // A match starting before the selection; at 0 there is none, so the search wraps straight
        // round to the end (-1).
        if (selectionStart > 0)
            at = text.lastIndexOf(what, selectionStart - 1, cs);
        if (at < 0)
            at = text.lastIndexOf(what, -1, cs);
    }
    if (at < 0)
        return {};
    return {at, at + what.size()};
}

TextSearch::Match TextSearch::findNext(const QString &text, qsizetype selectionStart,
                                       qsizetype selectionEnd)
{
    return find(text, selectionStart, selectionEnd, m_what, m_matchCase, m_down);
}

bool TextSearch::selectionIs(const QString &text, qsizetype selectionStart, qsizetype selectionEnd,
                             const QString &whatTyped, bool matchCase)
{
    const QString what = CrLfText::withCrLf(whatTyped);
    // A reversed selection, or one outside the text, never matches, so sliced is never called out
    // of range.
    if (what.isEmpty() || selectionStart < 0 || selectionEnd > text.size() || selectionEnd < selectionStart)
        return false;
    return QStringView(text).sliced(selectionStart, selectionEnd - selectionStart)
               .compare(what, sensitivity(matchCase))
        == 0;
}

TextSearch::Replacement TextSearch::replaceAll(const QString &text, const QString &whatTyped,
                                               const QString &withTyped, bool matchCase)
{
    // Line breaks as the text has them, so that they are found and the
    // caret lands after the last replacement.
    const QString what = CrLfText::withCrLf(whatTyped);
    Replacement r;
    if (what.isEmpty())
        return r;
    m_what = what;
    m_matchCase = matchCase;
    m_down = true;
    r.whatSize = what.size();
    r.with = CrLfText::withCrLf(withTyped);
    const Qt::CaseSensitivity cs = sensitivity(matchCase);
    // Each search starts past the whole match, so matches never overlap: "aa" in "aaa" is found
    // only at 0.
    for (qsizetype at = text.indexOf(what, 0, cs); at >= 0; at = text.indexOf(what, at + what.size(), cs))
        r.starts.append(at);
    if (!r.starts.isEmpty()) {
        const qsizetype grow = r.with.size() - r.whatSize;
        // Each earlier replacement shifts the last by grow: starts {2, 10}, whatSize 3, with of 5
        // gives grow 2 and caret 10 + 2 + 5 = 17.
        r.caret = r.starts.constLast() + (r.starts.size() - 1) * grow + r.with.size();
    }
    return r;
}
