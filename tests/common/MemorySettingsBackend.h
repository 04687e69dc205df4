#pragma once
#include "settings/SettingsBackend.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

// A store in memory for tests. Keeps a log of every read and write in the
// order they happened; setRaw() plants a value (any QVariant, for instance
// a string in an integer key, as an INI file would hold it) without logging.
// Values are read back with the same conversions as the real store.
class MemorySettingsBackend final : public SettingsBackend
{
public:
    struct Access
    {
        QString section;
        QString key;
        QVariant value; // the value written, or the default passed to a read
    };

    qint32 readInt(QStringView section, QStringView key, qint32 defaultValue) const override
    {
        m_reads.append({section.toString(), key.toString(), defaultValue});
        return settingsIntFromVariant(m_values.value(path(section, key))).value_or(defaultValue);
    }
    QString readString(QStringView section, QStringView key, const QString &defaultValue) const override
    {
        m_reads.append({section.toString(), key.toString(), defaultValue});
        return settingsStringFromVariant(m_values.value(path(section, key))).value_or(defaultValue);
    }
    void writeInt(QStringView section, QStringView key, qint32 value) override
    {
        m_writes.append({section.toString(), key.toString(), value});
        m_values.insert(path(section, key), value);
    }
    void writeString(QStringView section, QStringView key, const QString &value) override
    {
        m_writes.append({section.toString(), key.toString(), value});
        m_values.insert(path(section, key), value);
    }

    void setRaw(QStringView section, QStringView key, const QVariant &value)
    {
        m_values.insert(path(section, key), value);
    }
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant raw(QStringView section, QStringView key) const { return m_values.value(path(section, key)); }
    bool contains(QStringView section, QStringView key) const { return m_values.contains(path(section, key)); }
    qsizetype size() const { return m_values.size(); }

    const QList<Access> &reads() const { return m_reads; }
    const QList<Access> &writes() const { return m_writes; }
    void clearLog()
    {
        m_reads.clear();
        m_writes.clear();
    }

private:
    static QString path(QStringView section, QStringView key)
    {
        QString p = section.toString();
        p += u'/';
        p += key;
        return p;
    }

    QHash<QString, QVariant> m_values;
    mutable QList<Access> m_reads;
    QList<Access> m_writes;
};
