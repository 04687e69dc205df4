/*
 * Holds the document's settings as plain members and moves them to and from a SettingsBackend
 * through one table that pairs each registry key with its member pointer. Construction fills every
 * member with its registry default. exchangeSettings either writes all members and flushes, or
 * reads them back with each missing value falling to its default. After both, deriveFolders makes
 * the user folder absolute and derives the work folder from it. String defaults can depend on the
 * user folder, which is built from the documents-folder source given at construction.
 */
#include "settings/QuillorySettings.h"

#include "settings/SettingsBackend.h"
#include "settings/SettingsRegistry.h"

#include <QDir>

#include <array>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

using IntField = qint32 QuillorySettings::*;
using StringField = QString QuillorySettings::*;

// id names the registry row; field points at the member that holds its value, as an int or a
// string member pointer.
struct Field
{
    SettingId id;
    std::variant<IntField, StringField> field;
};

// Where each of the document's keys lives, in registry order.
constexpr auto Fields = std::to_array<Field>({
    {SettingId::Tree_FontSize, &QuillorySettings::Tree_FontSize},
    {SettingId::Edit_FontSize, &QuillorySettings::Edit_FontSize},
    {SettingId::Edit_Margin, &QuillorySettings::Edit_Margin},
    {SettingId::Tree_FontColor, &QuillorySettings::Tree_FontColor},
    {SettingId::Tree_BackColor, &QuillorySettings::Tree_BackColor},
    {SettingId::Edit_FontColor, &QuillorySettings::Edit_FontColor},
    {SettingId::Edit_BackColor, &QuillorySettings::Edit_BackColor},
    {SettingId::Page_Row, &QuillorySettings::Page_Row},
    {SettingId::Page_Col, &QuillorySettings::Page_Col},
    {SettingId::EditEncode, &QuillorySettings::EditEncode},
    {SettingId::Tree_FontName, &QuillorySettings::Tree_FontName},
    {SettingId::Edit_FontName, &QuillorySettings::Edit_FontName},
    {SettingId::User_Path, &QuillorySettings::User_Path},
    {SettingId::Editor_File, &QuillorySettings::Editor_File},
    {SettingId::Appli_File, &QuillorySettings::Appli_File},
    {SettingId::LabelTop, &QuillorySettings::LabelTop},
    {SettingId::LabelEnd, &QuillorySettings::LabelEnd},
    {SettingId::TextPathName, &QuillorySettings::TextPathName},
    {SettingId::Display_Lable, &QuillorySettings::Display_Lable},
    {SettingId::TreeExpand, &QuillorySettings::TreeExpand},
    {SettingId::TitleText, &QuillorySettings::TitleText},
    {SettingId::BackupFile, &QuillorySettings::BackupFile},
    {SettingId::BLabelLine, &QuillorySettings::BLabelLine},
    {SettingId::LabelNameFlag, &QuillorySettings::LabelNameFlag},
    {SettingId::FileSaveMsg, &QuillorySettings::FileSaveMsg},
    {SettingId::TextPath, &QuillorySettings::TextPath},
});

// One field for each of the document's rows, in the same order, and of the
// row's kind: a key added to the registry without its field, or the other
// way round, stops the build.
constexpr bool fieldsMatchTheRegistry()
{
    // The table must cover exactly the KeyCount document keys. Each key sits at the position of
    // its own id, is owned by the document and has a member of the row's kind.
    if (Fields.size() != std::size_t(QuillorySettings::KeyCount))
        return false;
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        const SettingRow &row = SettingsRegistry::row(Fields[i].id);
        if (Fields[i].id != SettingId(i) || row.owner != SettingOwner::Document)
            return false;
        if (SettingsRegistry::isStringType(row.type) != std::holds_alternative<StringField>(Fields[i].field))
            return false;
    }
    return true;
}
static_assert(fieldsMatchTheRegistry());

} // namespace

// A null source falls back to getDocumentsFolder.
QuillorySettings::QuillorySettings(DocumentsFolderSource documentsFolder)
    : m_documentsFolder(documentsFolder ? std::move(documentsFolder) : DocumentsFolderSource(getDocumentsFolder))
{
    // Defaults come first, so that deriveFolders sees the default User_Path.
    applyDefaults();
    deriveFolders();
}

QString QuillorySettings::defaultUserFolder() const
{
    const QChar sep = QDir::separator();
    // With a documents folder of /home/u/Documents this gives /home/u/Documents/Quillory/User,
    // joined with the native separator.
    return m_documentsFolder() + sep + u"Quillory"_s + sep + u"User"_s;
}

void QuillorySettings::applyDefaults()
{
    // Computed once and passed to every string default, since some defaults depend on it.
    const QString userDefault = defaultUserFolder();
    for (const Field &f : Fields) {
        if (const IntField *field = std::get_if<IntField>(&f.field))
            this->*(*field) = SettingsRegistry::intDefault(f.id);
        else
            this->*std::get<StringField>(f.field) = SettingsRegistry::stringDefault(f.id, userDefault);
    }
}

void QuillorySettings::exchangeSettings(bool store, SettingsBackend &backend)
{
    if (store) {
        for (const Field &f : Fields) {
            if (const IntField *field = std::get_if<IntField>(&f.field))
                SettingsRegistry::writeInt(backend, f.id, this->*(*field));
            else
                SettingsRegistry::writeString(backend, f.id, this->*std::get<StringField>(f.field));
        }
        // One flush after all the writes.
        backend.flush();
    } else {
        const QString userDefault = defaultUserFolder();
        for (const Field &f : Fields) {
            if (const IntField *field = std::get_if<IntField>(&f.field)) {
                this->*(*field) = SettingsRegistry::readInt(backend, f.id);
            } else {
                // A missing stored string takes its default, built with the user folder.
                this->*std::get<StringField>(f.field) =
                    SettingsRegistry::readString(backend, f.id, SettingsRegistry::stringDefault(f.id, userDefault));
            }
        }
    }
    // This runs after storing too: a relative User_Path is written as it stands and then replaced
    // in memory.
    deriveFolders();
}

void QuillorySettings::deriveFolders()
{
    // An empty or relative path would put the folders at the root or
    // wherever the program happened to be started.
    if (User_Path.isEmpty() || QDir::isRelativePath(User_Path))
        User_Path = defaultUserFolder();
    m_userFolder = User_Path;
    // With a User_Path of /d/User, the work folder is /d/User/Work.
    m_workFolder = User_Path + QDir::separator() + u"Work"_s;
}
