/*
 * Prepares a user folder: it creates the four subfolders, then writes three starter files into
 * them. Two of those files are outlines kept as hierarchical text in compiled-in resources, which
 * are parsed into a CTreeList and saved as native documents. The third is a list of keyboard
 * shortcuts built from CommandTable and written as UTF-8 text. Files that already exist are never
 * overwritten. ensure returns the paths it could not create or write.
 */
#include "shell/UserFolder.h"

#include "CommandTable.h"
#include "Messages.h"
#include "io/CStringCode.h"
#include "io/HierTextFile.h"
#include "io/NativeFile.h"
#include "model/CTreeList.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

// The resources live in a static library: without this their registration
// would be dropped by the linker.
static void initFirstRunResources()
{
    Q_INIT_RESOURCE(firstrun);
}

namespace {

// The sources are UTF-8 with LF; inside the program every line ends with CR LF.
QString resourceText(const QString &name)
{
    // A resource that is missing or cannot be opened gives an empty string.
    QFile file(u":/firstrun/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // CR LF is first reduced to LF so that the second step does not turn existing pairs into CR CR
    // LF; e.g. "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n".
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(QLatin1Char('\n'), u"\r\n"_s);
    return text;
}

// Notices are shown even when the operation succeeded; with no prompter they are dropped and only
// the result's ok flag is returned.
bool told(Prompter *prompter, const FileResult &result)
{
    if (prompter)
        prompter->showMessages(result.notices.texts());
    return result.ok;
}

// An outline written as hierarchical text becomes a native document.
bool installOutline(const QString &source, const QString &target, Prompter *prompter)
{
    CTreeList store;
    // A parse that succeeds but yields no items also counts as a failure, so no empty document is
    // written.
    if (!told(prompter, HierTextFile::parseHierText(store, resourceText(source))) || store.items().empty())
        return false;
    return told(prompter, NativeFile::write(target, store, NativeHeader(), store.items().front().number));
}

bool installText(const QString &text, const QString &target, Prompter *prompter)
{
    if (text.isEmpty())
        return false;
    return told(prompter, CStringCode().writeText(Encoding::Utf8, target, text));
}

// Linear search of the command table; nullptr when the id is not in it.
const CommandTable::Command *findCommand(int id)
{
    for (const CommandTable::Command &command : CommandTable::Commands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

// "上に追加(&U)" becomes "上に追加", "Visual Studio 200&8" "Visual Studio 2008".
QString withoutMnemonic(QString text)
{
    static const QRegularExpression mnemonic(u"\\(&.\\)"_s);
    text.remove(mnemonic);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The menu text without its key label after the tab; the tooltip for
// commands that have no menu entry.
QString plainName(const CommandTable::Command &command)
{
    // Only the text before the tab is kept, e.g. a menu text with "\t" and a key label keeps just
    // its first part.
    const QString name = withoutMnemonic(QString::fromUtf16(command.menuText).section(QLatin1Char('\t'), 0, 0));
    return name.isEmpty() ? QString::fromUtf16(command.toolTip) : name;
}

// The portable key text, with arrows as arrows.
QString keyText(const CommandTable::Command &command)
{
    QString key = QString::fromUtf16(command.key);
    static const std::pair<QString, QString> names[] = {
        {u"Up"_s, u"↑"_s}, {u"Down"_s, u"↓"_s}, {u"Left"_s, u"←"_s}, {u"Right"_s, u"→"_s}, {u"Del"_s, u"Delete"_s},
    };
    // Only the last key after a '+' is renamed, so "Ctrl+Up" becomes "Ctrl+↑" and "Ctrl+Del"
    // becomes "Ctrl+Delete", while a bare "Up" with no modifier stays as it is.
    for (const auto &[from, to] : names) {
        if (key.endsWith(u'+' + from))
            return key.left(key.size() - from.size()) + to;
    }
    return key;
}

// Negative ids are submenus, listed in place through recursion. listed is shared across the whole
// menu bar, so a command reachable from two menus is listed only under the first, and commands
// without a key are skipped.
void listMenu(std::span<const int> entries, QStringList &lines, QSet<int> &listed)
{
    for (int id : entries) {
        if (id < 0) {
            for (const CommandTable::Menu &sub : CommandTable::Submenus) {
                if (sub.id == id)
                    listMenu(sub.entries, lines, listed);
            }
            continue;
        }
        const CommandTable::Command *command = findCommand(id);
        if (!command || QStringView(command->key).isEmpty() || listed.contains(id))
            continue;
        listed.insert(id);
        lines.append(Msg::text(Msg::ShortcutListLine).arg(keyText(*command), plainName(*command)));
    }
}

} // namespace

QString UserFolder::shortcutListText()
{
    QStringList lines;
    QSet<int> listed;
    for (const CommandTable::Menu &menu : CommandTable::MenuBar) {
        QStringList group;
        listMenu(menu.entries, group, listed);
        // A menu with no keyed commands gets no heading; a blank line goes only between groups,
        // never before the first one.
        if (group.isEmpty())
            continue;
        const QString title = withoutMnemonic(QString::fromUtf16(menu.title));
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(Msg::text(Msg::ShortcutListGroup).arg(title));
        lines.append(group);
    }
    QStringList rest;
    // Keyed commands that no menu reaches are collected under a final "others" group, in command
    // table order.
    for (const CommandTable::Command &command : CommandTable::Commands) {
        if (!QStringView(command.key).isEmpty() && !listed.contains(command.id)) {
            listed.insert(command.id);
            rest.append(Msg::text(Msg::ShortcutListLine).arg(keyText(command), plainName(command)));
        }
    }
    if (!rest.isEmpty()) {
        lines.append(QString());
        lines.append(Msg::text(Msg::ShortcutListGroup).arg(Msg::text(Msg::ShortcutListOthers)));
        lines.append(rest);
    }
    // Lines are joined with CR LF and the text ends with one too, which matches the line ending
    // resourceText produces.
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

QStringList UserFolder::subfolderNames()
{
    return {u"Data"_s, u"Backup"_s, u"Text"_s, u"Work"_s};
}

QStringList UserFolder::ensure(const QString &userPath, Prompter *prompter)
{
    // The resources must be registered before installOutline reads them.
    initFirstRunResources();

    QStringList failed;
    const QString sep = QDir::separator();
    for (const QString &name : subfolderNames()) {
        const QString path = userPath + sep + name;
        // mkpath also succeeds when the folder already exists; a failure is recorded and the
        // remaining folders are still tried.
        if (!QDir().mkpath(path))
            failed.append(path);
    }

    struct Install
    {
        QString folder;
        QString fileName;
        QString source; // a resource outline, or "" for the shortcut list
    };
    const Install installs[] = {
        {u"Data"_s, Msg::text(Msg::WelcomeDocumentName), u"welcome.txt"_s},
        {u"Data"_s, Msg::text(Msg::UserFolderDocumentName), u"userfolder.txt"_s},
        {u"Text"_s, Msg::text(Msg::ShortcutListFileName), QString()},
    };
    for (const Install &install : installs) {
        const QString folder = userPath + sep + install.folder;
        const QString target = folder + sep + install.fileName;
        // A file the user has, even an edited or broken one, stays as it is.
        if (!QFileInfo(folder).isDir() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        const bool ok = install.source.isEmpty() ? installText(shortcutListText(), target, prompter)
                                                 : installOutline(install.source, target, prompter);
        if (!ok)
            failed.append(target);
    }
    // An empty list means every folder and file is present.
    return failed;
}
