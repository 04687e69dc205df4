/*
 * Splits a body into its label line (the text before its first CR) and its text (what follows its
 * first LF), as views that the QString forms copy, e.g. "Title\r\nText" gives "Title" and "Text".
 */
#include "model/BodyText.h"

QStringView labelViewOf(QStringView body)
{
    const qsizetype p = body.indexOf(u'\r');
    return p >= 1 ? body.first(p) : QStringView();
}

QStringView textViewOf(QStringView body)
{
    const qsizetype p = body.indexOf(u'\n');
    // An LF at position 0 or none at all leaves the whole body as text.
    return p >= 1 ? body.sliced(p + 1) : body;
}

QString labelFromBody(const QString &body)
{
    return labelViewOf(body).toString();
}

QString bodyWithoutLabel(const QString &body)
{
    const QStringView text = textViewOf(body);
    // The whole body shares its data instead of being copied.
    return text.size() == body.size() ? body : text.toString();
}

LabelAndText labelAndText(const QString &body)
{
    return {labelFromBody(body), bodyWithoutLabel(body)};
}
