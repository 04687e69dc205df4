/*
 * Resolves each SettingId to its row's group name and key and forwards reads and writes to a
 * SettingsBackend. Every forwarding call asserts in debug builds that the row's type matches the
 * integer or string call. The overloads without a default take the row's own default.
 * stringDefault fills in User_Path from a folder the caller supplies.
 */
#include "settings/SettingsRegistry.h"

#include "settings/SettingsBackend.h"

namespace SettingsRegistry {

QStringView groupName(SettingGroup group)
{
    switch (group) {
    case SettingGroup::Settings:
        return SettingsSection::Settings;
    case SettingGroup::Workspace:
        return SettingsSection::Workspace;
    case SettingGroup::RecentFileList:
        return SettingsSection::RecentFileList;
    }
    // Reached only for a value outside the three enumerators; the return after it never runs.
    Q_UNREACHABLE();
    return SettingsSection::Settings;
}

std::optional<SettingId> toolbarSetting(int toolbarId)
{
    // Searches the four toolbar slots in turn; an id that is not a toolbar gives nothing.
    for (const ToolbarSlot &slot : ToolbarSlots) {
        if (slot.toolbarId == toolbarId)
            return slot.id;
    }
    return std::nullopt;
}

QString stringDefault(SettingId id, const QString &userFolder)
{
    const QStringView *text = std::get_if<QStringView>(&row(id).defaultValue);
    // User_Path's row holds UserFolderDefault, so get_if gives null and the caller's folder is
    // returned. With no folder passed, that is an empty string.
    return text ? text->toString() : userFolder;
}

qint32 readInt(const SettingsBackend &backend, SettingId id)
{
    // Uses std::get<qint32>, so it serves only integer, colour and switch rows.
    return readInt(backend, id, intDefault(id));
}

qint32 readInt(const SettingsBackend &backend, SettingId id, qint32 defaultValue)
{
    const SettingRow &r = row(id);
    Q_ASSERT(!isStringType(r.type));
    return backend.readInt(groupName(r.group), r.key, defaultValue);
}

QString readString(const SettingsBackend &backend, SettingId id)
{
    // For User_Path this default is empty, because no user folder is passed.
    return readString(backend, id, stringDefault(id));
}

QString readString(const SettingsBackend &backend, SettingId id, const QString &defaultValue)
{
    const SettingRow &r = row(id);
    Q_ASSERT(isStringType(r.type));
    return backend.readString(groupName(r.group), r.key, defaultValue);
}

void writeInt(SettingsBackend &backend, SettingId id, qint32 value)
{
    const SettingRow &r = row(id);
    Q_ASSERT(!isStringType(r.type));
    backend.writeInt(groupName(r.group), r.key, value);
}

void writeString(SettingsBackend &backend, SettingId id, const QString &value)
{
    const SettingRow &r = row(id);
    Q_ASSERT(isStringType(r.type));
    backend.writeString(groupName(r.group), r.key, value);
}

} // namespace SettingsRegistry
