/*
 * Converts between stored headings and their one-line form; unescape turns every backslash-n pair
 * into a line feed.
 */
#include "settings/HeadingEscape.h"

using namespace Qt::StringLiterals;

QString HeadingEscape::escape(const QString &stored)
{
    QString shown = stored;
    return shown.replace(QLatin1Char('\n'), u"\\n"_s);
}

QString HeadingEscape::unescape(const QString &shown)
{
    QString stored = shown;
    return stored.replace(u"\\n"_s, u"\n"_s);
}
