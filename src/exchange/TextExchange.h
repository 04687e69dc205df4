#pragma once
#include <QString>
#include <QStringView>

#include <functional>

class CTreeList;

// The rules of text import and export, free of dialogs and documents, so
// that the window and the command-line tool give the same bytes.
namespace TextExchange {

// What text export writes: one item, every item of one level, or all items.
enum Target { SelectedItem = 0, OneLevel = 1, AllItems = 2 };

// The heading text put before an item's text (top + label + end) when
// `headings` is on; the text alone otherwise.
QString composeHeading(bool headings, const QString &label, const QString &text,
                       const QString &top, const QString &end);

// Manuscript sheets (20 x 20) and pages of the user's format of a text.
// A format below 1 gives 0 pages.
struct PageCounts
{
    qint64 sheets = 0;
    qint64 pages = 0;
};
PageCounts countPages(const QString &plain, qint64 pageRow, qint64 pageCol);

// Characters, sheets and pages of a whole outline as its export of all
// items reports them: the texts without label lines, taken as if joined
// without separator, each scanned once where it lies.
struct OutlineCounts
{
    qint64 characters = 0;
    PageCounts pages;
};
OutlineCounts countOutline(const CTreeList &store, qint64 pageRow, qint64 pageCol);

struct ExportText
{
    QString file;      // what goes into the file
    PageCounts counts; // of the joined texts without headings
};

// The export of `target` around item `number`: its own text, or the texts
// of every item of its level (anywhere in the outline) or of all items,
// joined in outline order without a separator. The counts, in the user's
// format of pageRow characters by pageCol lines, are taken on the way
// (without a second copy of the texts) for the joined targets only. An
// invalid number gives an empty text.
ExportText composeExport(const CTreeList &store, Target target, qint32 number, bool headings,
                         const QString &top, const QString &end, qint64 pageRow, qint64 pageCol);

// The same text handed piece by piece to `sink` (an encoding file writer,
// say), so that the whole export is never held; returns the counts.
PageCounts writeExport(const CTreeList &store, Target target, qint32 number, bool headings,
                       const QString &top, const QString &end, qint64 pageRow, qint64 pageCol,
                       const std::function<void(QStringView)> &sink);

// The label an imported file gives its item: the file name up to its last
// '.', or the whole name when that would leave nothing.
QString labelFromFileName(const QString &path);

// The body an import makes: the label line, CR LF, the text.
QString importedBody(const QString &label, const QString &text);

// A heading setting as the options dialog takes it: every two-character
// "\n" is a line feed.
QString unescapeHeading(const QString &shown);

} // namespace TextExchange
