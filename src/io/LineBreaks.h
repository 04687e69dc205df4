#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Line breaks as text is read into the program and as it is written out.
namespace LineBreaks {

// Every line ends with CR LF: a lone LF gains a CR, CR LF stays, a CR anywhere
// else stays, and a last line without a break gets one. Text that already
// conforms is returned without a copy (a missing last break is appended in
// place).
QString withCrLfLines(QString text);

// On disk every LF is CR LF and no other CR exists: CRs are dropped and each
// LF gains one. Unit by unit, so a text can be taken in slices anywhere.
void toDiskLineBreaks(QStringView text, QString &out);

// Whether code page 932 bytes are already in that form. A 0D or 0A byte is
// only ever the CR or LF itself (second bytes start at 40), so the check can
// run on the bytes just made, while they are in the cache, rather than on the
// text. A CR last is refused: it would stay while its LF, in the next slice,
// gained one.
bool hasDiskLineBreaks(QByteArrayView bytes);

} // namespace LineBreaks
