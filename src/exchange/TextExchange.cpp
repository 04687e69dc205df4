/*
 * Builds text exports and their counts for both the window and the tool. writeExport walks the
 * items in outline order and hands each heading and text to a sink as views into the store,
 * counting rows as it goes. composeExport is writeExport with a sink that appends to one string.
 * The other functions are small rules for import labels, import bodies and heading settings.
 */
#include "exchange/TextExchange.h"

#include "model/CTreeList.h"
#include "text/StatusMetrics.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace TextExchange {

QString composeHeading(bool headings, const QString &label, const QString &text,
                       const QString &top, const QString &end)
{
    // With headings on, top "# ", label "Intro" and end "\n" around the text "Hi" give "#
    // Intro\nHi".
    if (!headings)
        return text;
    return top + label + end + text;
}

PageCounts writeExport(const CTreeList &store, Target target, qint32 number, bool headings,
                       const QString &top, const QString &end, qint64 pageRow, qint64 pageCol,
                       const std::function<void(QStringView)> &sink)
{
    if (!store.isValidIndex(number))
        return {};
    if (target == SelectedItem) {
        const QStringView body = store.bodies().at(number);
        if (headings) {
            sink(top);
            sink(labelViewOf(body));
            sink(end);
        }
        sink(textViewOf(body));
        // A single item reports no counts: both stay 0.
        return {};
    }

    const bool levelOnly = target == OneLevel;
    const qint32 level = store.getLevel(number);
    // Two counters run side by side: one over 20-character rows for manuscript sheets, and one
    // over pageRow-character rows for the user's pages. Headings are not counted.
    StatusMetrics::RowCounter sheetRows(20);
    StatusMetrics::RowCounter userRows(pageRow);
    for (const TREE_ITEM &item : store.items()) {
        if (levelOnly && item.level != level)
            continue;
        // Views into the store's bodies: nothing is copied on the way.
        const QStringView body = store.bodies().at(item.number);
        const QStringView text = textViewOf(body);
        sheetRows.add(text);
        userRows.add(text);
        if (headings) {
            sink(top);
            sink(labelViewOf(body));
            sink(end);
        }
        sink(text);
    }
    return {sheetRows.pages(20), userRows.pages(pageCol)};
}

ExportText composeExport(const CTreeList &store, Target target, qint32 number, bool headings,
                         const QString &top, const QString &end, qint64 pageRow, qint64 pageCol)
{
    ExportText out;
    out.counts = writeExport(store, target, number, headings, top, end, pageRow, pageCol,
                             [&out](QStringView piece) { out.file += piece; });
    return out;
}

OutlineCounts countOutline(const CTreeList &store, qint64 pageRow, qint64 pageCol)
{
    StatusMetrics::TextTally tally(20, pageRow);
    for (const TREE_ITEM &item : store.items()) {
        // Item numbers that have no body are skipped.
        if (store.isValidIndex(item.number))
            tally.add(textViewOf(store.bodies().at(item.number)));
    }
    return {tally.characters(), {tally.rows().pages(20), tally.otherRows().pages(pageCol)}};
}

PageCounts countPages(const QString &plain, qint64 pageRow, qint64 pageCol)
{
    return {StatusMetrics::countPages(plain, 20, 20), StatusMetrics::countPages(plain, pageRow, pageCol)};
}

QString labelFromFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "notes.txt" gives "notes" and "a.b.txt" gives "a.b". ".profile", whose only dot comes first,
    // stays whole.
    return dot > 0 ? name.left(dot) : name;
}

QString importedBody(const QString &label, const QString &text)
{
    return label + u"\r\n"_s + text;
}

QString unescapeHeading(const QString &shown)
{
    QString out = shown;
    // Only the two-character sequence is replaced; a lone backslash is kept.
    out.replace(u"\\n"_s, u"\n"_s);
    return out;
}

} // namespace TextExchange
