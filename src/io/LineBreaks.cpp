#include "io/LineBreaks.h"

namespace LineBreaks {

QString withCrLfLines(QString text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return text;
    const char16_t *s = QStringView(text).utf16();

    // Branch-free, so that the usual case (nothing to do) costs one quick sweep.
    qsizetype loneLf = s[0] == u'\n';
    for (qsizetype i = 1; i < n; ++i)
        loneLf += (s[i] == u'\n') & (s[i - 1] != u'\r');
    const bool needsLastBreak = s[n - 1] != u'\n';
    if (loneLf == 0) {
        if (needsLastBreak)
            text.append(u"\r\n"); // grows in place when the string is not shared
        return text;
    }

    QString out(n + loneLf + (needsLastBreak ? 2 : 0), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    char16_t previous = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c == u'\n' && previous != u'\r')
            *d++ = u'\r';
        *d++ = c;
        previous = c;
    }
    if (needsLastBreak) {
        *d++ = u'\r';
        *d++ = u'\n';
    }
    return out;
}

bool hasDiskLineBreaks(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    if (n == 0)
        return true;
    // A CR wherever an LF follows and nowhere else; branch-free, so that it
    // runs at the speed of the loads.
    unsigned bad = (s[0] == '\n') | (s[n - 1] == '\r');
    for (qsizetype i = 0; i + 1 < n; ++i)
        bad |= (s[i] == '\r') ^ (s[i + 1] == '\n');
    return !bad;
}

void toDiskLineBreaks(QStringView text, QString &out)
{
    out.resize(text.size() * 2);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    char16_t *const begin = d;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\r')
            continue;
        if (c == u'\n')
            *d++ = u'\r';
        *d++ = c;
    }
    out.truncate(d - begin);
}

} // namespace LineBreaks
