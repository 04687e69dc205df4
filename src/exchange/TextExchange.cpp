#include "exchange/TextExchange.h"

#include "model/CTreeList.h"
#include "text/StatusMetrics.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace TextExchange {

QString composeHeading(bool headings, const QString &label, const QString &text,
                       const QString &top, const QString &end)
{
    if (!headings)
        return text;
    return top + label + end + text;
}

ExportText composeExport(const CTreeList &store, Target target, qint32 number, bool headings,
                         const QString &top, const QString &end, qint64 pageRow, qint64 pageCol)
{
    ExportText out;
    if (!store.isValidIndex(number))
        return out;
    if (target == SelectedItem) {
        const LabelAndText item = store.getLabelAndText(number);
        out.file = composeHeading(headings, item.label, item.text, top, end);
        return out;
    }

    const bool levelOnly = target == OneLevel;
    const qint32 level = store.getLevel(number);
    // One pass to size the text, one to fill it: a 100,000-item outline
    // must not reallocate tens of megabytes over and over.
    qsizetype size = 0;
    for (const TREE_ITEM &item : store.items()) {
        if (levelOnly && item.level != level)
            continue;
        size += store.bodies().at(item.number).size() + (headings ? top.size() + end.size() : 0);
    }
    out.file.reserve(size);
    StatusMetrics::RowCounter sheetRows(20);
    StatusMetrics::RowCounter userRows(pageRow);
    for (const TREE_ITEM &item : store.items()) {
        if (levelOnly && item.level != level)
            continue;
        // Views into the store's bodies: no copy of a body but the one
        // into the file's text.
        const QStringView body = store.bodies().at(item.number);
        const QStringView text = textViewOf(body);
        sheetRows.add(text);
        userRows.add(text);
        if (headings) {
            out.file += top;
            out.file += labelViewOf(body);
            out.file += end;
        }
        out.file += text;
    }
    out.counts = {sheetRows.pages(20), userRows.pages(pageCol)};
    return out;
}

PageCounts countPages(const QString &plain, qint64 pageRow, qint64 pageCol)
{
    return {StatusMetrics::countPages(plain, 20, 20), StatusMetrics::countPages(plain, pageRow, pageCol)};
}

QString labelFromFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString importedBody(const QString &label, const QString &text)
{
    return label + u"\r\n"_s + text;
}

QString unescapeHeading(const QString &shown)
{
    QString out = shown;
    out.replace(u"\\n"_s, u"\n"_s);
    return out;
}

} // namespace TextExchange
