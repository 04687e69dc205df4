/*
 * Tests the settings layer: QuillorySettings exchanged with a store in both directions,
 * FrameSettings for the pane width and application look, the SettingsRegistry table, and the
 * OptionPage load, modify and apply contract. Most tests build a QuillorySettings with a fixed
 * Documents-folder source, so the derived User_Path default is predictable. They then call
 * exchangeSettings(false, ...) to read or exchangeSettings(true, ...) to write, against either
 * MemorySettingsBackend or a QSettings INI file in a temporary directory. The memory backend logs
 * each read and write with its section, key and value, so tests can check order and defaults.
 * Hand-written tables of keys, types and defaults are the reference the production code is
 * compared with.
 */
#include "FileBytes.h"
#include "MemorySettingsBackend.h"

#include "settings/FrameSettings.h"
#include "settings/OptionPage.h"
#include "settings/QuillorySettings.h"
#include "settings/SettingsBackend.h"
#include "settings/SettingsRegistry.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every key with its field, written out by hand in the documented order, so
// that the production table is checked against an independent list.
QList<std::pair<QString, QVariant>> fieldsOf(const QuillorySettings &s)
{
    // The order of this list is the reference order: writesAndReadsFollowTheKeyOrder compares the
    // exchange order with it, and roundTrip and optionPageContract pair entries of two lists by
    // index, so moving an entry here changes what those tests check.
    return {
        {u"Tree_FontSize"_s, s.Tree_FontSize},
        {u"Edit_FontSize"_s, s.Edit_FontSize},
        {u"Edit_Margin"_s, s.Edit_Margin},
        {u"Tree_FontColor"_s, s.Tree_FontColor},
        {u"Tree_BackColor"_s, s.Tree_BackColor},
        {u"Edit_FontColor"_s, s.Edit_FontColor},
        {u"Edit_BackColor"_s, s.Edit_BackColor},
        {u"Page_Row"_s, s.Page_Row},
        {u"Page_Col"_s, s.Page_Col},
        {u"EditEncode"_s, s.EditEncode},
        {u"Tree_FontName"_s, s.Tree_FontName},
        {u"Edit_FontName"_s, s.Edit_FontName},
        {u"User_Path"_s, s.User_Path},
        {u"Editor_File"_s, s.Editor_File},
        {u"Appli_File"_s, s.Appli_File},
        {u"LabelTop"_s, s.LabelTop},
        {u"LabelEnd"_s, s.LabelEnd},
        {u"TextPathName"_s, s.TextPathName},
        {u"Display_Lable"_s, s.Display_Lable},
        {u"TreeExpand"_s, s.TreeExpand},
        {u"TitleText"_s, s.TitleText},
        {u"BackupFile"_s, s.BackupFile},
        {u"BLabelLine"_s, s.BLabelLine},
        {u"LabelNameFlag"_s, s.LabelNameFlag},
        {u"FileSaveMsg"_s, s.FileSaveMsg},
        {u"TextPath"_s, s.TextPath},
    };
}

// Only the keys are used. The settings object exists because fieldsOf needs one, and its folder
// source returning an empty QString only satisfies the constructor.
QStringList keysInOrder()
{
    QStringList keys;
    for (const auto &[key, value] : fieldsOf(QuillorySettings([] { return QString(); })))
        keys.append(key);
    return keys;
}

// Linear search through fieldsOf. An unknown key gives an invalid QVariant, which fails any
// QCOMPARE against a valid expected value rather than passing silently.
QVariant fieldByKey(const QuillorySettings &s, const QString &key)
{
    for (const auto &[k, value] : fieldsOf(s)) {
        if (k == key)
            return value;
    }
    return {};
}

// Non-ASCII Documents folder shared by most tests; every hand-written User_Path default below is
// this folder followed by "/Quillory/User".
const QString TestDocuments = u"/home/試験/文書"_s;

// The lambda captures the folder by value, so the returned source keeps its own copy and gives the
// same folder on every call, however often the settings ask.
QuillorySettings::DocumentsFolderSource fixedDocuments(const QString &folder)
{
    return [folder] { return folder; };
}

// Values far from the defaults, chosen to trip an INI file up: line feeds,
// CR LF, tabs, commas, quotes, ';', '=', '#', backslashes, a leading '@'
// (vertical font names start with it), an empty string where the default is
// not empty, and integers at the ends of the range.
void setUnusualValues(QuillorySettings &s)
{
    s.Tree_FontSize = 9;
    s.Edit_FontSize = 72;
    s.Edit_Margin = 0;
    s.Tree_FontColor = 0x00123456;
    s.Tree_BackColor = 0x00FEDCBA;
    // -1 and the qint32 maximum check that colour fields keep the full signed 32-bit range through
    // a store.
    s.Edit_FontColor = -1;
    s.Edit_BackColor = std::numeric_limits<qint32>::max();
    s.Page_Row = 0;
    s.Page_Col = -3;
    s.EditEncode = 7;
    s.Tree_FontName = u"@ＭＳ 明朝"_s;
    s.Edit_FontName = u"Noto Sans CJK JP"_s;
    s.User_Path = u"/home/利用者/書類/作品 保存, 先"_s;
    s.Editor_File = u"/usr/bin/エディタ \"x\"; #1=2"_s;
    s.Appli_File = u"C:\\Program Files\\アプリ\\app.exe"_s;
    s.LabelTop = u"\r\n■ 第一章\t"_s;
    s.LabelEnd = u"\n\n"_s;
    // An empty string where the default is not empty, so a reader that swaps empty for the default
    // fails the round trip.
    s.TextPathName = QString();
    s.Display_Lable = 0;
    s.TreeExpand = 0;
    s.TitleText = 5;
    s.BackupFile = 0;
    s.BLabelLine = 1;
    s.LabelNameFlag = 0;
    // The qint32 minimum in a switch field, which only ever holds 0 or 1 by default, checks that
    // switches are not narrowed to a boolean.
    s.FileSaveMsg = std::numeric_limits<qint32>::min();
    s.TextPath = 0;
}

// Every value the program keeps, as the stored files name it, with its
// type and first-run default, written out by hand. User_Path's default is
// the one for TestDocuments.
struct StoredKey
{
    // Group and key are UTF-16 literals turned into QString where used; type is a Latin-1 name in
    // the same spelling that typeName returns.
    const char16_t *group;
    const char16_t *key;
    const char *type;
    QVariant defaultValue;
};

// Thirty-eight rows: 27 in Settings, 7 in Workspace and 4 in Recent File List.
// storeHoldsNoOtherKey requires the file written from the registry to hold exactly these keys, so
// a new registry row needs a row here too.
QList<StoredKey> storedKeys()
{
    const QString none;
    return {
        {u"Settings", u"Tree_FontSize", "integer", 20},
        {u"Settings", u"Edit_FontSize", "integer", 22},
        {u"Settings", u"Edit_Margin", "integer", 10},
        {u"Settings", u"Tree_FontColor", "colour", 0},
        {u"Settings", u"Tree_BackColor", "colour", 16777215},
        {u"Settings", u"Edit_FontColor", "colour", 0},
        {u"Settings", u"Edit_BackColor", "colour", 16777215},
        {u"Settings", u"Page_Row", "integer", 30},
        {u"Settings", u"Page_Col", "integer", 40},
        {u"Settings", u"EditEncode", "integer", 2},
        {u"Settings", u"Tree_FontName", "string", u"メイリオ"_s},
        {u"Settings", u"Edit_FontName", "string", u"メイリオ"_s},
        {u"Settings", u"User_Path", "string", u"/home/試験/文書/Quillory/User"_s},
        {u"Settings", u"Editor_File", "string", none},
        {u"Settings", u"Appli_File", "string", none},
        {u"Settings", u"LabelTop", "string", QString::fromUtf16(u"\u000A\u3010\u0020")},
        {u"Settings", u"LabelEnd", "string", QString::fromUtf16(u"\u0020\u3011\u000A")},
        {u"Settings", u"TextPathName", "string", u"c:\\"_s},
        {u"Settings", u"Display_Lable", "switch", 1},
        {u"Settings", u"TreeExpand", "switch", 1},
        {u"Settings", u"TitleText", "switch", 1},
        {u"Settings", u"BackupFile", "switch", 1},
        {u"Settings", u"BLabelLine", "switch", 0},
        {u"Settings", u"LabelNameFlag", "switch", 1},
        {u"Settings", u"FileSaveMsg", "switch", 1},
        {u"Settings", u"TextPath", "switch", 1},
        {u"Settings", u"Pain_Width", "integer", 100},
        {u"Workspace", u"ApplicationLook", "integer", 210},
        {u"Workspace", u"MainWindowGeometry", "string", none},
        {u"Workspace", u"MainWindowState", "string", none},
        {u"Workspace", u"Toolbar128", "string", none},
        {u"Workspace", u"Toolbar342", "string", none},
        {u"Workspace", u"Toolbar344", "string", none},
        {u"Workspace", u"Toolbar346", "string", none},
        {u"Recent File List", u"File1", "string", none},
        {u"Recent File List", u"File2", "string", none},
        {u"Recent File List", u"File3", "string", none},
        {u"Recent File List", u"File4", "string", none},
    };
}

// Turns a SettingType into the text used in storedKeys so the type column can be compared as a
// string; "?" comes back for any value outside the four cases and makes that comparison fail.
const char *typeName(SettingType type)
{
    switch (type) {
    case SettingType::Integer:
        return "integer";
    case SettingType::Colour:
        return "colour";
    case SettingType::Switch:
        return "switch";
    case SettingType::String:
        return "string";
    }
    return "?";
}

// Every row of the registry written with its default, as a first run
// that stored everything would leave the store.
void writeEveryDefault(SettingsBackend &backend)
{
    // The User_Path default is derived once from TestDocuments, so the stored value matches the
    // default written in storedKeys.
    const QString userFolder = QuillorySettings(fixedDocuments(TestDocuments)).defaultUserFolder();
    for (const SettingRow &row : SettingsRegistry::Rows) {
        // String rows go through writeString and every other type through writeInt, so colours and
        // switches reach the store as integers.
        if (SettingsRegistry::isStringType(row.type))
            SettingsRegistry::writeString(backend, row.id, SettingsRegistry::stringDefault(row.id, userFolder));
        else
            SettingsRegistry::writeInt(backend, row.id, SettingsRegistry::intDefault(row.id));
    }
    backend.flush();
}

// A page of four values of different kinds, including the one whose
// default is derived, as the options dialog's pages will hold them.
class SamplePage final : public OptionPage
{
public:
    // The page's own copies of four values; they differ from the settings until load copies them
    // in or apply copies them out.
    qint32 fontSize = 0;
    QString fontName;
    qint32 treeExpand = 0;
    QString userPath;

    // Stands in for an edit in the dialog. setModified(true) runs on every change;
    // optionPageContract checks that the modified-changed callback fires only when the state
    // actually changes.
    void userSetsFontSize(qint32 size)
    {
        fontSize = size;
        setModified(true);
    }
    void userSetsFontName(const QString &name)
    {
        fontName = name;
        setModified(true);
    }

protected:
    // Copies four fields from the settings. Through OptionPage::load, the page is expected to end
    // up unmodified afterwards.
    void loadValues(const QuillorySettings &s) override
    {
        fontSize = s.Tree_FontSize;
        fontName = s.Tree_FontName;
        treeExpand = s.TreeExpand;
        userPath = s.User_Path;
    }
    // Writes back exactly these four fields; optionPageContract checks that every other field
    // keeps its value.
    void applyValues(QuillorySettings &s) const override
    {
        s.Tree_FontSize = fontSize;
        s.Tree_FontName = fontName;
        s.TreeExpand = treeExpand;
        s.User_Path = userPath;
    }
};

} // namespace

// Each private slot is a test case; a slot named X_data supplies rows that X runs once each,
// taking the columns through QFETCH.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Expected first-run values, written out by hand with one row per Settings key. Each row is
    // named after its key, so a failure names the key.
    void firstRunDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const QString &key, const QVariant &value) {
            QTest::newRow(qPrintable(key)) << key << value;
        };
        row(u"Tree_FontSize"_s, 20);
        row(u"Edit_FontSize"_s, 22);
        row(u"Edit_Margin"_s, 10);
        row(u"Tree_FontColor"_s, 0);
        row(u"Tree_BackColor"_s, 16777215);
        row(u"Edit_FontColor"_s, 0);
        row(u"Edit_BackColor"_s, 16777215);
        row(u"Page_Row"_s, 30);
        row(u"Page_Col"_s, 40);
        row(u"EditEncode"_s, 2);
        row(u"Tree_FontName"_s, u"メイリオ"_s);
        row(u"Edit_FontName"_s, u"メイリオ"_s);
        row(u"User_Path"_s, u"/home/試験/文書/Quillory/User"_s);
        row(u"Editor_File"_s, QString());
        row(u"Appli_File"_s, QString());
        row(u"LabelTop"_s, QString::fromUtf16(u"\u000A\u3010\u0020"));
        row(u"LabelEnd"_s, QString::fromUtf16(u"\u0020\u3011\u000A"));
        row(u"TextPathName"_s, u"c:\\"_s);
        row(u"Display_Lable"_s, 1);
        row(u"TreeExpand"_s, 1);
        row(u"TitleText"_s, 1);
        row(u"BackupFile"_s, 1);
        row(u"BLabelLine"_s, 0);
        row(u"LabelNameFlag"_s, 1);
        row(u"FileSaveMsg"_s, 1);
        row(u"TextPath"_s, 1);
    }
    void firstRunDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);

        // A field that already holds something else must still get the
        // default when the store has no value.
        QuillorySettings fromEmptyStore(fixedDocuments(TestDocuments));
        // Unusual values go in first, so a field that the read never assigns keeps its unusual
        // value and fails, rather than passing by chance with a matching constructor default.
        setUnusualValues(fromEmptyStore);
        MemorySettingsBackend empty;
        fromEmptyStore.exchangeSettings(false, empty);
        QCOMPARE(fieldByKey(fromEmptyStore, key), expected);

        // The same defaults before anything is read.
        QCOMPARE(fieldByKey(QuillorySettings(fixedDocuments(TestDocuments)), key), expected);

        // And the default is what a read asks the store for.
        bool asked = false;
        // Each logged read carries the default handed to the store. It must equal the expected
        // value and be in the Settings section; asked checks that the key was read at all.
        for (const MemorySettingsBackend::Access &read : empty.reads()) {
            if (read.key == key) {
                QCOMPARE(read.section, u"Settings"_s);
                QCOMPARE(read.value, expected);
                asked = true;
            }
        }
        QVERIFY(asked);
    }

    void derivedFoldersOnFirstRun_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("userFolder");
        QTest::newRow("Documents folder") << TestDocuments << u"/home/試験/文書/Quillory/User"_s;
        // With no Documents folder the derived path is plain concatenation: an empty folder
        // followed by "/Quillory/User".
        QTest::newRow("no Documents folder") << QString() << u"/Quillory/User"_s;
    }
    void derivedFoldersOnFirstRun()
    {
        QFETCH(QString, documents);
        QFETCH(QString, userFolder);

        QuillorySettings s(fixedDocuments(documents));
        MemorySettingsBackend empty;
        s.exchangeSettings(false, empty);
        QCOMPARE(s.User_Path, userFolder);
        QCOMPARE(s.userFolder(), userFolder);
        // The work folder is the user folder followed by "/Work", with nothing else inserted.
        QCOMPARE(s.workFolder(), userFolder + u"/Work"_s);
    }

    void defaultUserFolderFollowsThePlatform()
    {
        // Uses the default constructor and the real platform Documents location, so the expected
        // path depends on the machine running the test.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QuillorySettings s;
        MemorySettingsBackend empty;
        s.exchangeSettings(false, empty);
        QCOMPARE(s.User_Path, documents + u"/Quillory/User"_s);
    }

    // The default is not remembered from an earlier exchange.
    void defaultUserFolderIsRecomputedOnEveryRead()
    {
        QString documents = u"/home/一/文書"_s;
        // The lambda captures documents by reference, so changing the local between exchanges
        // changes what the source returns.
        QuillorySettings s([&documents] { return documents; });
        MemorySettingsBackend empty;
        s.exchangeSettings(false, empty);
        QCOMPARE(s.User_Path, u"/home/一/文書/Quillory/User"_s);

        // Reading the same empty store again must use the new folder; a default kept from the
        // first exchange would still give the "一" path.
        documents = u"/home/二/文書"_s;
        s.exchangeSettings(false, empty);
        QCOMPARE(s.User_Path, u"/home/二/文書/Quillory/User"_s);
        QCOMPARE(s.workFolder(), u"/home/二/文書/Quillory/User/Work"_s);
    }

    // Four rows cover both stores, with both defaults and the values that are hard for an INI
    // file.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("ini");
        QTest::addColumn<bool>("unusual");
        QTest::newRow("memory, defaults") << false << false;
        QTest::newRow("memory, unusual values") << false << true;
        QTest::newRow("INI file, defaults") << true << false;
        QTest::newRow("INI file, unusual values") << true << true;
    }
    void roundTrip()
    {
        QFETCH(bool, ini);
        QFETCH(bool, unusual);

        QuillorySettings written(fixedDocuments(u"/home/書き手/文書"_s));
        if (unusual)
            setUnusualValues(written);
        // The reader has another Documents folder: a User_Path it gets
        // must come from the store, not from its own default.
        QuillorySettings read(fixedDocuments(u"/home/読み手/文書"_s));

        if (ini) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString path = dir.filePath(u"設定ファイル.ini"_s);
            {
                QSettings file(path, QSettings::IniFormat);
                QSettingsBackend backend(file);
                written.exchangeSettings(true, backend);
            }
            QVERIFY(QFile::exists(path));
            QSettings file(path, QSettings::IniFormat);
            // NoError shows that the file holding line feeds, quotes, ';', '=' and '#' parses back
            // without a format error.
            QCOMPARE(file.status(), QSettings::NoError);
            QSettingsBackend backend(file);
            read.exchangeSettings(false, backend);
        } else {
            MemorySettingsBackend backend;
            written.exchangeSettings(true, backend);
            read.exchangeSettings(false, backend);
        }

        // Compared entry by entry on key and value, so every field must survive the store,
        // including the empty TextPathName and the integers at the ends of the range.
        const auto expected = fieldsOf(written);
        const auto actual = fieldsOf(read);
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].first, expected[i].first);
            QCOMPARE(actual[i].second, expected[i].second);
        }
        // The reader's folders follow the writer's stored User_Path, not the reader's own "読み手"
        // default.
        QCOMPARE(read.userFolder(), written.User_Path);
        QCOMPARE(read.workFolder(), written.User_Path + u"/Work"_s);
    }

    void writesAndReadsFollowTheKeyOrder()
    {
        const QStringList order = keysInOrder();
        // The hand list must have as many keys as the production table claims; here that is 26.
        QCOMPARE(order.size(), QuillorySettings::KeyCount);

        QuillorySettings s(fixedDocuments(TestDocuments));
        setUnusualValues(s);
        MemorySettingsBackend backend;
        s.exchangeSettings(true, backend);
        // A write exchange must not read anything from the store.
        QCOMPARE(backend.reads().size(), 0);

        QStringList written;
        for (const MemorySettingsBackend::Access &w : backend.writes()) {
            QCOMPARE(w.section, u"Settings"_s);
            // Each write carries the field's current value, checked through the independent key
            // list.
            QCOMPARE(w.value, fieldByKey(s, w.key));
            written.append(w.key);
        }
        QCOMPARE(written, order);

        // Integers go in as integers, strings as strings.
        QCOMPARE(backend.raw(SettingsSection::Settings, u"Tree_BackColor").typeId(), int(QMetaType::Int));
        QCOMPARE(backend.raw(SettingsSection::Settings, u"TitleText").typeId(), int(QMetaType::Int));
        QCOMPARE(backend.raw(SettingsSection::Settings, u"TextPathName").typeId(), int(QMetaType::QString));

        QuillorySettings reader(fixedDocuments(TestDocuments));
        // Empties the log so only the reader's accesses are counted in the comparison below.
        backend.clearLog();
        reader.exchangeSettings(false, backend);
        QStringList readKeys;
        for (const MemorySettingsBackend::Access &r : backend.reads())
            readKeys.append(r.key);
        QCOMPARE(readKeys, order);
    }

    void readingWritesNothing()
    {
        MemorySettingsBackend memory;
        // setRaw seeds the store without being logged as a write; the empty writes() check below
        // depends on that.
        memory.setRaw(SettingsSection::Settings, u"Page_Row", 25);
        QuillorySettings s(fixedDocuments(TestDocuments));
        s.exchangeSettings(false, memory);
        QCOMPARE(s.Page_Row, 25);
        QVERIFY(memory.writes().isEmpty());
        // The store still holds only the seeded key, so reading with defaults added no entries.
        QCOMPARE(memory.size(), 1);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An empty store stays empty: no file appears.
        const QString missing = dir.filePath(u"まだない.ini"_s);
        {
            QSettings file(missing, QSettings::IniFormat);
            QSettingsBackend backend(file);
            // Page_Row was 25 from the memory store; reading the missing file resets it to the
            // default of 30, as the check after this block shows.
            s.exchangeSettings(false, backend);
        }
        QVERIFY(!QFile::exists(missing));
        QCOMPARE(s.Page_Row, 30);

        // A store with a few values is left byte for byte.
        const QString partial = dir.filePath(u"一部.ini"_s);
        // Two keys only; every other key must come back as its default, and the file must not
        // change.
        const QByteArray bytes = "[Settings]\nPage_Row=25\nTree_FontName=\xe6\x98\x8e\xe6\x9c\x9d\n";
        QVERIFY(writeBytes(partial, bytes));
        {
            QSettings file(partial, QSettings::IniFormat);
            QSettingsBackend backend(file);
            s.exchangeSettings(false, backend);
        }
        QCOMPARE(s.Page_Row, 25);
        QCOMPARE(s.Tree_FontName, u"明朝"_s);
        // Byte equality shows that the read exchange wrote nothing back, not even the defaults of
        // the keys that were absent.
        QCOMPARE(readBytes(partial), bytes);
    }

    void workFolderIsPlainConcatenation_data()
    {
        QTest::addColumn<QString>("userPath");
        QTest::addColumn<QString>("userFolder");
        QTest::addColumn<QString>("workFolder");
        QTest::newRow("no trailing separator")
            << u"/home/u/ユーザー"_s << u"/home/u/ユーザー"_s << u"/home/u/ユーザー/Work"_s;
        // "/home/u/ユーザー/" + "/Work" gives "//Work": the work folder is not normalised.
        QTest::newRow("trailing separator doubles")
            << u"/home/u/ユーザー/"_s << u"/home/u/ユーザー/"_s << u"/home/u/ユーザー//Work"_s;
        // Never the root or the folder the program was started in.
        const QString fallback = u"/home/試験/文書/Quillory/User"_s;
        QTest::newRow("empty falls back") << QString() << fallback << fallback + u"/Work"_s;
        // A relative path such as "User" is treated like an empty one and replaced by the folder
        // derived from TestDocuments.
        QTest::newRow("relative falls back") << u"User"_s << fallback << fallback + u"/Work"_s;
    }
    void workFolderIsPlainConcatenation()
    {
        QFETCH(QString, userPath);
        QFETCH(QString, userFolder);
        QFETCH(QString, workFolder);

        // Right after reading a stored value...
        MemorySettingsBackend backend;
        backend.setRaw(SettingsSection::Settings, u"User_Path", userPath);
        QuillorySettings s(fixedDocuments(TestDocuments));
        s.exchangeSettings(false, backend);
        QCOMPARE(s.userFolder(), userFolder);
        // The field itself takes the fallback, not just what userFolder() returns.
        QCOMPARE(s.User_Path, userFolder);
        QCOMPARE(s.workFolder(), workFolder);

        // ...and right after writing one changed in memory.
        QuillorySettings t(fixedDocuments(TestDocuments));
        t.User_Path = userPath;
        // Assigning User_Path in memory does not move the work folder; it still reports the
        // default until the next exchange.
        QCOMPARE(t.workFolder(), u"/home/試験/文書/Quillory/User/Work"_s);
        // The write exchange applies the same fallback, so an empty or relative User_Path in
        // memory ends up as the derived folder.
        t.exchangeSettings(true, backend);
        QCOMPARE(t.userFolder(), userFolder);
        QCOMPARE(t.workFolder(), workFolder);
    }

    void frameDefaults()
    {
        MemorySettingsBackend empty;
        FrameSettings frame;
        // Seeding both fields with 1 makes it visible if the read fails to assign the defaults.
        frame.Pain_Width = 1;
        frame.ApplicationLook = 1;
        frame.read(empty);
        QCOMPARE(frame.Pain_Width, 100);
        QCOMPARE(frame.ApplicationLook, 210);
        // Reading the frame values must not write to the store.
        QVERIFY(empty.writes().isEmpty());
    }

    void painWidthIsNeverStoredBelow80_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stored");
        QTest::newRow("default") << 100 << 100;
        QTest::newRow("wide") << 1200 << 1200;
        QTest::newRow("80") << 80 << 80;
        // Any width under 80 is stored as 80: 79, 0 and -20 all become 80, while 80 and above are
        // stored unchanged.
        QTest::newRow("79") << 79 << 80;
        QTest::newRow("0") << 0 << 80;
        QTest::newRow("negative") << -20 << 80;
    }
    void painWidthIsNeverStoredBelow80()
    {
        QFETCH(int, width);
        QFETCH(int, stored);

        // A narrow width read from the store is taken as it is...
        MemorySettingsBackend backend;
        backend.setRaw(SettingsSection::Settings, u"Pain_Width", width);
        FrameSettings frame;
        frame.read(backend);
        // The read does not apply the lower bound: -20 stays -20 in memory.
        QCOMPARE(frame.Pain_Width, width);

        // ...and raised when it goes back.
        frame.writePainWidth(backend);
        // Writing the width touches exactly one entry, Settings/Pain_Width.
        QCOMPARE(backend.writes().size(), 1);
        QCOMPARE(backend.writes().first().section, u"Settings"_s);
        QCOMPARE(backend.writes().first().key, u"Pain_Width"_s);
        QCOMPARE(backend.raw(SettingsSection::Settings, u"Pain_Width"), QVariant(stored));
        // The bound applies only to the stored copy; the field in memory keeps the narrow width.
        QCOMPARE(frame.Pain_Width, width);
    }

    void applicationLookLivesInWorkspace()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"外観.ini"_s);
        {
            QSettings file(path, QSettings::IniFormat);
            QSettingsBackend backend(file);
            FrameSettings frame;
            frame.ApplicationLook = 216;
            frame.writeApplicationLook(backend);
        }
        QSettings file(path, QSettings::IniFormat);
        // Workspace is the only group in the file, so writing the look puts nothing into Settings.
        QCOMPARE(file.childGroups(), QStringList{u"Workspace"_s});
        QSettingsBackend backend(file);
        FrameSettings frame;
        frame.read(backend);
        QCOMPARE(frame.ApplicationLook, 216);
        // Pain_Width was never written, so it comes back as its default of 100.
        QCOMPARE(frame.Pain_Width, 100);
    }

    // What a hand-edited or foreign INI file may hold in an integer key.
    void unreadableIntegerKeepsDefault_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("value"); // invalid: the default stays
        QTest::newRow("word") << QByteArray("abc") << QVariant();
        QTest::newRow("empty") << QByteArray("") << QVariant();
        QTest::newRow("trailing junk") << QByteArray("12abc") << QVariant();
        QTest::newRow("fraction") << QByteArray("1.5") << QVariant();
        // Eleven digits do not fit in qint32, so the value is rejected rather than truncated.
        QTest::newRow("too large") << QByteArray("99999999999") << QVariant();
        QTest::newRow("list") << QByteArray("1, 2") << QVariant();
        QTest::newRow("invalid marker") << QByteArray("@Invalid()") << QVariant();
        QTest::newRow("Japanese digits") << QByteArray("\xef\xbc\x91\xef\xbc\x92") << QVariant();
        QTest::newRow("negative") << QByteArray("-7") << QVariant(-7);
        // Text above the qint32 range that fits in 32 unsigned bits is taken as its signed 32-bit
        // value, so "4294967295" becomes -1.
        QTest::newRow("unsigned 32-bit wraps") << QByteArray("4294967295") << QVariant(-1);
        QTest::newRow("plain") << QByteArray("33") << QVariant(33);
    }
    void unreadableIntegerKeepsDefault()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariant, value);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"壊れた設定.ini"_s);
        // Edit_Margin is readable in every case, to show the file was read.
        QVERIFY(writeBytes(path, "[Settings]\nTree_FontSize=" + text + "\nEdit_Margin=4\nTree_BackColor="
                                    + text + "\nPain_Width=" + text + "\n[Workspace]\nApplicationLook="
                                    + text + "\n"));
        QSettings file(path, QSettings::IniFormat);
        QSettingsBackend backend(file);
        QuillorySettings s(fixedDocuments(TestDocuments));
        s.exchangeSettings(false, backend);
        FrameSettings frame;
        frame.read(backend);

        QCOMPARE(s.Edit_Margin, 4);
        // Invalid means the default stays: 20, 0xFFFFFF, 100 and 210 in turn.
        QCOMPARE(s.Tree_FontSize, value.isValid() ? value.toInt() : 20);
        QCOMPARE(s.Tree_BackColor, value.isValid() ? value.toInt() : 0xFFFFFF);
        QCOMPARE(frame.Pain_Width, value.isValid() ? value.toInt() : 100);
        QCOMPARE(frame.ApplicationLook, value.isValid() ? value.toInt() : 210);
    }

    void unreadableStringKeepsDefault_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value");
        // Unquoted "a, b" is read by QSettings as a list, and the string read rejects it and keeps
        // the default; the quoted form is one string and is accepted.
        QTest::newRow("unquoted list") << QByteArray("a, b") << u"メイリオ"_s;
        QTest::newRow("invalid marker") << QByteArray("@Invalid()") << u"メイリオ"_s;
        QTest::newRow("quoted comma") << QByteArray("\"a, b\"") << u"a, b"_s;
        QTest::newRow("number") << QByteArray("12") << u"12"_s;
        // An empty value in the file is a stored value: the result is an empty string, not the
        // default.
        QTest::newRow("empty") << QByteArray("") << QString();
    }
    void unreadableStringKeepsDefault()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, value);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"文字列.ini"_s);
        QVERIFY(writeBytes(path, "[Settings]\nTree_FontName=" + text + "\nEdit_Margin=4\n"));
        QSettings file(path, QSettings::IniFormat);
        QSettingsBackend backend(file);
        QuillorySettings s(fixedDocuments(TestDocuments));
        s.exchangeSettings(false, backend);
        QCOMPARE(s.Edit_Margin, 4);
        QCOMPARE(s.Tree_FontName, value);
    }

    // The registry against the names and defaults the stored files carry:
    // a key spelt another way, a wrong group, type or default fails here.
    void everyStoredKeyWithItsDefault_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("defaultValue");
        for (const StoredKey &k : storedKeys()) {
            const QString group = QString::fromUtf16(k.group);
            const QString key = QString::fromUtf16(k.key);
            QTest::newRow(qPrintable(group + u'/' + key))
                << group << key << QString::fromLatin1(k.type) << k.defaultValue;
        }
    }
    void everyStoredKeyWithItsDefault()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, type);
        QFETCH(QVariant, defaultValue);

        const SettingRow *row = nullptr;
        // The loop keeps the last match, so a duplicate group and key in the registry would not
        // fail here.
        for (const SettingRow &r : SettingsRegistry::Rows) {
            if (SettingsRegistry::groupName(r.group) == group && r.key == key)
                row = &r;
        }
        QVERIFY2(row, "no such row in the registry");
        QCOMPARE(QString::fromLatin1(typeName(row->type)), type);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"既定値.ini"_s);
        {
            QSettings file(path, QSettings::IniFormat);
            QSettingsBackend backend(file);
            // Every registry row is written, not just the one under test, so each data row
            // rebuilds the whole file.
            writeEveryDefault(backend);
        }
        QSettings file(path, QSettings::IniFormat);
        const QVariant stored = file.value(group + u'/' + key);
        QVERIFY2(stored.isValid(), "not in the stored file");
        if (type == u"string"_s) {
            QCOMPARE(stored.toString(), defaultValue.toString());
        } else {
            // Integers come back from the INI file as text; settingsIntFromVariant converts them,
            // and the result must be an engaged optional equal to the default.
            QCOMPARE(settingsIntFromVariant(stored), std::optional<qint32>(defaultValue.toInt()));
        }
    }

    void storeHoldsNoOtherKey()
    {
        QStringList expected;
        for (const StoredKey &k : storedKeys())
            expected.append(QString::fromUtf16(k.group) + u'/' + QString::fromUtf16(k.key));
        expected.sort();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"全部.ini"_s);
        {
            QSettings file(path, QSettings::IniFormat);
            QSettingsBackend backend(file);
            writeEveryDefault(backend);
        }
        QSettings file(path, QSettings::IniFormat);
        // allKeys gives "group/key" paths. Both lists are sorted, so order is ignored, but any key
        // missing or extra fails.
        QStringList stored = file.allKeys();
        stored.sort();
        QCOMPARE(stored, expected);
    }

    // Load, change, modified, apply writes, defaults come back.
    void optionPageContract()
    {
        QuillorySettings settings(fixedDocuments(TestDocuments));
        setUnusualValues(settings);
        // A copy kept to show that apply changes only the two fields edited on the page.
        const QuillorySettings before = settings;

        SamplePage page;
        QList<bool> notified;
        // Records every notification with its value, so the exact sequence of state changes can be
        // compared.
        page.setModifiedChanged([&notified](bool modified) { notified.append(modified); });

        page.load(settings);
        QCOMPARE(page.fontSize, 9);
        QCOMPARE(page.fontName, u"@ＭＳ 明朝"_s);
        QCOMPARE(page.treeExpand, 0);
        QCOMPARE(page.userPath, u"/home/利用者/書類/作品 保存, 先"_s);
        QVERIFY(!page.isModified());
        // Loading an unmodified page sends no notification.
        QVERIFY(notified.isEmpty());

        // One notice when the page becomes modified, not one per change.
        page.userSetsFontSize(14);
        page.userSetsFontName(u"游明朝"_s);
        QVERIFY(page.isModified());
        QCOMPARE(notified, QList<bool>{true});

        // Applying writes the page's values and nothing else.
        page.apply(settings);
        QVERIFY(!page.isModified());
        // Apply clears the modified state and sends one notification with false.
        QCOMPARE(notified, (QList<bool>{true, false}));
        QCOMPARE(settings.Tree_FontSize, 14);
        QCOMPARE(settings.Tree_FontName, u"游明朝"_s);
        QCOMPARE(settings.TreeExpand, 0);
        // User_Path is unchanged because apply writes back the same value that load copied in.
        QCOMPARE(settings.User_Path, before.User_Path);
        const auto after = fieldsOf(settings);
        const auto unchanged = fieldsOf(before);
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i].first != u"Tree_FontSize"_s && after[i].first != u"Tree_FontName"_s)
                QCOMPARE(after[i].second, unchanged[i].second);
        }

        // Defaults come back on the page, the user folder from the
        // Documents folder of the settings loaded, and reach the settings
        // only when applied.
        page.restoreDefaults();
        QVERIFY(page.isModified());
        QCOMPARE(notified, (QList<bool>{true, false, true}));
        QCOMPARE(page.fontSize, 20);
        QCOMPARE(page.fontName, u"メイリオ"_s);
        QCOMPARE(page.treeExpand, 1);
        // restoreDefaults derives the user folder from the TestDocuments source of the settings
        // loaded, not from the platform.
        QCOMPARE(page.userPath, u"/home/試験/文書/Quillory/User"_s);
        QCOMPARE(settings.Tree_FontSize, 14);
        page.apply(settings);
        QCOMPARE(settings.Tree_FontSize, 20);
        QCOMPARE(settings.Tree_FontName, u"メイリオ"_s);
        QCOMPARE(settings.TreeExpand, 1);
        QCOMPARE(settings.User_Path, u"/home/試験/文書/Quillory/User"_s);

        // Loading again, as a new opening of the dialog does, drops a
        // change not applied.
        page.userSetsFontSize(30);
        page.load(settings);
        QVERIFY(!page.isModified());
        QCOMPARE(page.fontSize, 20);
        // The full trace: true on the first edit, false on apply, true on restoreDefaults, false
        // on the second apply, true on the edit to 30, and false when load discards it.
        QCOMPARE(notified, (QList<bool>{true, false, true, false, true, false}));
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
