#pragma once
#include <QString>
#include <QtGlobal>

// What a native file carries beside the outline; written back unchanged so a
// loaded file's format number survives a later save. The document owns one;
// the native file reads and writes it.
struct NativeHeader
{
    static constexpr char16_t DefaultMagic[] = u"Quilolry DataFile";
    static constexpr qint32 DefaultFormatNumber = 12000;

    QString magic = QString::fromUtf16(DefaultMagic);
    qint32 formatNumber = DefaultFormatNumber;
};
