/*
 * Turns stored QVariant values into the 32-bit integers and texts the settings code reads, and
 * implements the store over QSettings. Each value sits at the path "section/key", so a section
 * becomes a QSettings group. Reads pass the stored value through the two converters and give the
 * caller's default whenever a converter gives nothing. Writes go straight to setValue, and flush
 * calls sync.
 */
#include "settings/SettingsBackend.h"

#include <QSettings>

#include <limits>

using namespace Qt::StringLiterals;

std::optional<qint32> settingsIntFromVariant(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // Accepts -2147483648 through 4294967295. For example, 4294967295 passes and, through quint32,
    // becomes -1, while 5000000000 or non-numeric text gives nothing.
    if (!ok || number < std::numeric_limits<qint32>::min()
        || number > qlonglong(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return qint32(quint32(number));
}

std::optional<QString> settingsStringFromVariant(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    // A value that is already a string comes back unchanged, even when it is empty.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // A hand-edited INI line "a, b" comes back as a list; one element is fine,
    // more have no single text form.
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<QString>()))
        return std::nullopt;
    return converted.toString();
}

namespace {
// For example, ("Settings", "Page_Row") gives "Settings/Page_Row".
QString settingsPath(QStringView section, QStringView key)
{
    QString path = section.toString();
    path += u'/';
    path += key;
    return path;
}
} // namespace

// m_owned is declared before m_settings, so the owned store exists before its pointer is taken.
QSettingsBackend::QSettingsBackend()
    : m_owned(std::make_unique<QSettings>(u"Morvi"_s, u"Quillory"_s))
    , m_settings(m_owned.get())
{
}

// m_owned stays empty here, so destruction leaves the caller's QSettings alone.
QSettingsBackend::QSettingsBackend(QSettings &settings)
    : m_settings(&settings)
{
}

QSettingsBackend::~QSettingsBackend() = default;

qint32 QSettingsBackend::readInt(QStringView section, QStringView key, qint32 defaultValue) const
{
    return settingsIntFromVariant(m_settings->value(settingsPath(section, key))).value_or(defaultValue);
}

QString QSettingsBackend::readString(QStringView section, QStringView key, const QString &defaultValue) const
{
    return settingsStringFromVariant(m_settings->value(settingsPath(section, key))).value_or(defaultValue);
}

void QSettingsBackend::writeInt(QStringView section, QStringView key, qint32 value)
{
    m_settings->setValue(settingsPath(section, key), value);
}

void QSettingsBackend::writeString(QStringView section, QStringView key, const QString &value)
{
    m_settings->setValue(settingsPath(section, key), value);
}

void QSettingsBackend::flush()
{
    m_settings->sync();
}
