#pragma once
#include "CommandIds.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <variant>

class SettingsBackend;

// Sections of the per-user store.
namespace SettingsSection {
inline constexpr QStringView Settings = u"Settings";
inline constexpr QStringView Workspace = u"Workspace";
inline constexpr QStringView RecentFileList = u"Recent File List";
}

enum class SettingGroup { Settings, Workspace, RecentFileList };

// What a value means; colours and switches are stored as integers.
enum class SettingType { Integer, Colour, Switch, String };

// Who reads and writes a value: the document's settings, the frame (its
// width, look, layout and toolbars), or the recent-file list.
enum class SettingOwner { Document, Frame, RecentFiles };

// Every value the program keeps in the store, in registry order. The
// document's settings come first, in their order of reading and writing.
enum class SettingId {
    Tree_FontSize,
    Edit_FontSize,
    Edit_Margin,
    Tree_FontColor,
    Tree_BackColor,
    Edit_FontColor,
    Edit_BackColor,
    Page_Row,
    Page_Col,
    EditEncode,
    Tree_FontName,
    Edit_FontName,
    User_Path,
    Editor_File,
    Appli_File,
    LabelTop,
    LabelEnd,
    TextPathName,
    Display_Lable,
    TreeExpand,
    TitleText,
    BackupFile,
    BLabelLine,
    LabelNameFlag,
    FileSaveMsg,
    TextPath,
    Pain_Width,
    ApplicationLook,
    MainWindowGeometry,
    MainWindowState,
    ToolbarMain,
    ToolbarTree,
    ToolbarEditor,
    ToolbarTools,
    RecentFile1,
    RecentFile2,
    RecentFile3,
    RecentFile4,
    Count
};

// The default of User_Path: the Documents folder + "/Quillory/User", which
// only QuillorySettings can work out.
struct UserFolderDefault
{
};

using SettingDefault = std::variant<qint32, QStringView, UserFolderDefault>;

struct SettingRow
{
    SettingId id;
    SettingGroup group;
    QStringView key;
    SettingType type;
    SettingOwner owner;
    SettingDefault defaultValue;
};

namespace SettingsRegistry {

namespace detail {
using enum SettingGroup;
using enum SettingType;
using enum SettingOwner;

// One row per SettingId, in the same order. Empty strings for the layout
// and toolbar keys mean "nothing saved": the built-in layout stays.
inline constexpr auto Rows = std::to_array<SettingRow>({
    {SettingId::Tree_FontSize, Settings, u"Tree_FontSize", Integer, Document, 20},
    {SettingId::Edit_FontSize, Settings, u"Edit_FontSize", Integer, Document, 22},
    {SettingId::Edit_Margin, Settings, u"Edit_Margin", Integer, Document, 10},
    {SettingId::Tree_FontColor, Settings, u"Tree_FontColor", Colour, Document, 0x000000},
    {SettingId::Tree_BackColor, Settings, u"Tree_BackColor", Colour, Document, 0xFFFFFF},
    {SettingId::Edit_FontColor, Settings, u"Edit_FontColor", Colour, Document, 0x000000},
    {SettingId::Edit_BackColor, Settings, u"Edit_BackColor", Colour, Document, 0xFFFFFF},
    {SettingId::Page_Row, Settings, u"Page_Row", Integer, Document, 30},
    {SettingId::Page_Col, Settings, u"Page_Col", Integer, Document, 40},
    {SettingId::EditEncode, Settings, u"EditEncode", Integer, Document, 2},
    {SettingId::Tree_FontName, Settings, u"Tree_FontName", String, Document, QStringView(u"メイリオ")},
    {SettingId::Edit_FontName, Settings, u"Edit_FontName", String, Document, QStringView(u"メイリオ")},
    {SettingId::User_Path, Settings, u"User_Path", String, Document, UserFolderDefault{}},
    {SettingId::Editor_File, Settings, u"Editor_File", String, Document, QStringView(u"")},
    {SettingId::Appli_File, Settings, u"Appli_File", String, Document, QStringView(u"")},
    {SettingId::LabelTop, Settings, u"LabelTop", String, Document, QStringView(u"\n【 ")},
    {SettingId::LabelEnd, Settings, u"LabelEnd", String, Document, QStringView(u" 】\n")},
    {SettingId::TextPathName, Settings, u"TextPathName", String, Document, QStringView(u"c:\\")},
    {SettingId::Display_Lable, Settings, u"Display_Lable", Switch, Document, 1},
    {SettingId::TreeExpand, Settings, u"TreeExpand", Switch, Document, 1},
    {SettingId::TitleText, Settings, u"TitleText", Switch, Document, 1},
    {SettingId::BackupFile, Settings, u"BackupFile", Switch, Document, 1},
    {SettingId::BLabelLine, Settings, u"BLabelLine", Switch, Document, 0},
    {SettingId::LabelNameFlag, Settings, u"LabelNameFlag", Switch, Document, 1},
    {SettingId::FileSaveMsg, Settings, u"FileSaveMsg", Switch, Document, 1},
    {SettingId::TextPath, Settings, u"TextPath", Switch, Document, 1},
    {SettingId::Pain_Width, Settings, u"Pain_Width", Integer, Frame, 100},
    {SettingId::ApplicationLook, Workspace, u"ApplicationLook", Integer, Frame, 210},
    {SettingId::MainWindowGeometry, Workspace, u"MainWindowGeometry", String, Frame, QStringView(u"")},
    {SettingId::MainWindowState, Workspace, u"MainWindowState", String, Frame, QStringView(u"")},
    {SettingId::ToolbarMain, Workspace, u"Toolbar128", String, Frame, QStringView(u"")},
    {SettingId::ToolbarTree, Workspace, u"Toolbar342", String, Frame, QStringView(u"")},
    {SettingId::ToolbarEditor, Workspace, u"Toolbar344", String, Frame, QStringView(u"")},
    {SettingId::ToolbarTools, Workspace, u"Toolbar346", String, Frame, QStringView(u"")},
    {SettingId::RecentFile1, RecentFileList, u"File1", String, RecentFiles, QStringView(u"")},
    {SettingId::RecentFile2, RecentFileList, u"File2", String, RecentFiles, QStringView(u"")},
    {SettingId::RecentFile3, RecentFileList, u"File3", String, RecentFiles, QStringView(u"")},
    {SettingId::RecentFile4, RecentFileList, u"File4", String, RecentFiles, QStringView(u"")},
});
} // namespace detail
using detail::Rows;

// The recent files, newest first.
inline constexpr std::array RecentFileSlots = {
    SettingId::RecentFile1, SettingId::RecentFile2, SettingId::RecentFile3, SettingId::RecentFile4};

// Each toolbar's button choice, by the toolbar's command id.
struct ToolbarSlot
{
    int toolbarId;
    SettingId id;
};
inline constexpr std::array ToolbarSlots = {
    ToolbarSlot{Cmd::ToolbarMain, SettingId::ToolbarMain},
    ToolbarSlot{Cmd::ToolbarTree, SettingId::ToolbarTree},
    ToolbarSlot{Cmd::ToolbarEditor, SettingId::ToolbarEditor},
    ToolbarSlot{Cmd::ToolbarTools, SettingId::ToolbarTools},
};

constexpr const SettingRow &row(SettingId id)
{
    return Rows[std::size_t(id)];
}

constexpr bool isStringType(SettingType type)
{
    return type == SettingType::String;
}

constexpr qint32 intDefault(SettingId id)
{
    return std::get<qint32>(row(id).defaultValue);
}

constexpr std::size_t countOwnedBy(SettingOwner owner)
{
    std::size_t n = 0;
    for (const SettingRow &r : Rows)
        n += r.owner == owner ? 1 : 0;
    return n;
}

constexpr bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// A row left out or put in the wrong place, an empty key, a key used twice
// in one group, or a default of the wrong kind all stop the build.
constexpr bool rowsAreConsistent()
{
    if (Rows.size() != std::size_t(SettingId::Count))
        return false;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const SettingRow &r = Rows[i];
        if (r.id != SettingId(i) || r.key.isEmpty())
            return false;
        if (isStringType(r.type) == std::holds_alternative<qint32>(r.defaultValue))
            return false;
        if (std::holds_alternative<UserFolderDefault>(r.defaultValue) && r.id != SettingId::User_Path)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (Rows[j].group == r.group && sameText(Rows[j].key, r.key))
                return false;
        }
    }
    return true;
}
static_assert(rowsAreConsistent());

constexpr bool slotsAreConsistent()
{
    for (SettingId id : RecentFileSlots) {
        if (row(id).owner != SettingOwner::RecentFiles)
            return false;
    }
    for (const ToolbarSlot &slot : ToolbarSlots) {
        if (row(slot.id).owner != SettingOwner::Frame || row(slot.id).type != SettingType::String)
            return false;
    }
    return RecentFileSlots.size() == countOwnedBy(SettingOwner::RecentFiles);
}
static_assert(slotsAreConsistent());

QStringView groupName(SettingGroup group);

// The toolbar's row, or nothing for an id that is not a toolbar.
std::optional<SettingId> toolbarSetting(int toolbarId);

// The default of a string row; User_Path's is `userFolder`.
QString stringDefault(SettingId id, const QString &userFolder = QString());

// Reads and writes through the store under the row's group and key. A
// read with no explicit default takes the row's.
qint32 readInt(const SettingsBackend &backend, SettingId id);
qint32 readInt(const SettingsBackend &backend, SettingId id, qint32 defaultValue);
QString readString(const SettingsBackend &backend, SettingId id);
QString readString(const SettingsBackend &backend, SettingId id, const QString &defaultValue);
void writeInt(SettingsBackend &backend, SettingId id, qint32 value);
void writeString(SettingsBackend &backend, SettingId id, const QString &value);

} // namespace SettingsRegistry
