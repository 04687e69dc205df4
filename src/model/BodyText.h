#pragma once
#include <QString>

// A body's first line, up to its first CR, is the item's label line.
// Only a CR at position 1 or later ends a label; anything else gives "".
QString labelFromBody(const QString &body);
QStringView labelViewOf(QStringView body);

// The body after its first LF when that LF is at position 1 or later;
// otherwise the whole body.
QString bodyWithoutLabel(const QString &body);
QStringView textViewOf(QStringView body);

// An item's label and its text without the label line, as export and the
// external editor exchange them.
struct LabelAndText
{
    QString label;
    QString text;
};
LabelAndText labelAndText(const QString &body);
