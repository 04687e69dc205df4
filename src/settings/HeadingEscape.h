#pragma once
#include <QString>

// The heading strings (LabelTop, LabelEnd) hold line feeds, which a one-line
// box cannot show; the options dialog shows each as the two characters "\n".
namespace HeadingEscape {

QString escape(const QString &stored);
QString unescape(const QString &shown);

} // namespace HeadingEscape
