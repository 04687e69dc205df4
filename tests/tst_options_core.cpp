/*
 * Exercises the settings apply, the text viewer's caption and content split, the shortcut-list
 * reader and the maintenance commands on a DocumentFixture whose tree pane, editor pane and
 * prompter are fakes that record their calls and messages. Each test builds its own fixture, and
 * most call startNew so that one item is current and the call logs start empty. The test then
 * drives the document and compares the settings in the backend's store, the editor text, the item
 * bodies and the recorded call lists. A setting counts as applied only once it reaches the store,
 * which is why the checks read the store through stored rather than the document's copy.
 */
#include "DocumentFixture.h"

#include "CommandIds.h"
#include "document/CQuilloryDoc.h"
#include "document/MaintenanceCommands.h"
#include "settings/HeadingEscape.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The texts the user must see, written out here so that a slip in the
// message table shows up.
const QString ShortcutCaption = u"ショートカットキー一覧"_s;
const QString DetectFailed = u"自動選択に失敗しました、手動で試して下さい。"_s;

// A new document whose one item is current, in the mode of the settings.
void startNew(DocumentFixture &f)
{
    // The new document must open, and refreshViews pushes its item into both panes. Clearing the
    // logs afterwards leaves later comparisons with only the calls the test step itself caused.
    QVERIFY(f.doc->onNewDocument());
    f.doc->refreshViews();
    f.tree.calls.clear();
    f.editor.calls.clear();
}

// Reads the raw value from the Settings section; an invalid QVariant means the key has not been
// written yet.
QVariant stored(const DocumentFixture &f, QStringView key)
{
    return f.backend.raw(SettingsSection::Settings, key);
}

// Writes the bytes as given, with no text conversion, so byte-order marks and line ends under test
// reach the reader unchanged. The write must report the full size.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs each private slot as a test case. A slot named with a _data suffix supplies the
// rows for the slot of the same name.
class TestOptionsCore : public QObject
{
    Q_OBJECT

private slots:
    void headingEscape_data();
    void headingEscape();

    void applyWritesEverySettingToTheStore();
    void applyKeepsWhatWasTypedSinceTheLastWriteBack();
    void applyMakesTheModeFollowTheLabelSwitch();
    void applyRebuildsTheTreeOnTheCurrentItem();
    void applyInSinglePageModeLeavesThePageAlone();

    void splitViewerText_data();
    void splitViewerText();
    void viewerOfTheCurrentItemTakesTheTypedText();
    void viewerInSinglePageModeShowsThePage();
    void shortcutListIsReadWithDetectionAndCrLf_data();
    void shortcutListIsReadWithDetectionAndCrLf();
    void missingShortcutListShowsTheReadersMessage();

    void itemListingsGoToAViewerNotTheItem();
    void listingsAndMessages();
    void clearingTheWorkFolderDeletesFilesOnly();
    void relocatingTheUserFolderWritesTheSettings();
    void unknownIdsAreNotMaintenance();
};

// The stored form holds real line feeds and the shown form holds a backslash followed by n. A
// backslash not followed by n is left alone both ways, and an empty string stays empty.
void TestOptionsCore::headingEscape_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("default top") << u"\n【 "_s << u"\\n【 "_s;
    QTest::newRow("default end") << u" 】\n"_s << u" 】\\n"_s;
    QTest::newRow("two line feeds") << u"\n\n"_s << u"\\n\\n"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("backslash alone stays") << u"a\\b"_s << u"a\\b"_s;
}

// Checking both directions makes escape and unescape inverses on every row. For example, two line
// feeds become the four characters \n\n and come back as two line feeds.
void TestOptionsCore::headingEscape()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(HeadingEscape::escape(stored), shown);
    QCOMPARE(HeadingEscape::unescape(shown), stored);
}

void TestOptionsCore::applyWritesEverySettingToTheStore()
{
    DocumentFixture f;
    startNew(f);
    // The key is absent before the apply, so reading it later proves that the apply wrote it and
    // that no default was filled in.
    QVERIFY(!stored(f, u"Tree_FontSize").isValid());

    QuillorySettings values = f.doc->settings();
    values.Tree_FontSize = 14;
    values.Edit_FontColor = 0x0000FF;
    values.Page_Row = 25;
    values.Page_Col = 12;
    values.LabelTop = u"\n\n"_s;
    // The user folder is moved here so that the check of workFolder below can show that the work
    // folder is derived from it.
    values.User_Path = f.user + u"/別の場所"_s;
    f.doc->applySettings(values);

    // Written at the apply, not only at exit.
    QCOMPARE(stored(f, u"Tree_FontSize").toInt(), 14);
    QCOMPARE(stored(f, u"Edit_FontColor").toInt(), 0x0000FF);
    QCOMPARE(stored(f, u"Page_Row").toInt(), 25);
    QCOMPARE(stored(f, u"Page_Col").toInt(), 12);
    QCOMPARE(stored(f, u"LabelTop").toString(), u"\n\n"_s);
    QCOMPARE(stored(f, u"User_Path").toString(), values.User_Path);
    // Values the dialog does not show go back as they were.
    QCOMPARE(stored(f, u"TextPathName").toString(), u"c:\\"_s);
    // workFolder is derived as User_Path, the platform separator, then Work, so moving the user
    // folder moves the work folder with it.
    QCOMPARE(f.doc->settings().workFolder(), values.User_Path + QDir::separator() + u"Work"_s);
    QCOMPARE(f.doc->settings().Page_Col, 12);
}

// Text typed into the editor but not yet written to the store must survive an apply with unchanged
// settings. The apply first writes it into the current item's body, then shows the same text
// again.
void TestOptionsCore::applyKeepsWhatWasTypedSinceTheLastWriteBack()
{
    DocumentFixture f;
    startNew(f);
    f.editor.setText(u"タイトル\r\n書いたばかりの文"_s);

    f.doc->applySettings(f.doc->settings());

    QCOMPARE(f.doc->store().getBody(f.doc->currentNumber()), u"タイトル\r\n書いたばかりの文"_s);
    QCOMPARE(f.editor.text(), u"タイトル\r\n書いたばかりの文"_s);
}

// Display_Lable 0 switches to clear mode, where the editor shows the body without its label line;
// setting it to 1 brings label mode and the label line back.
void TestOptionsCore::applyMakesTheModeFollowTheLabelSwitch()
{
    DocumentFixture f;
    startNew(f);
    QCOMPARE(f.doc->displayMode(), DisplayMode::Label);
    // Typed in label mode, taken in label mode, then shown in clear mode.
    f.editor.setText(u"見出し\r\n本文"_s);

    QuillorySettings values = f.doc->settings();
    values.Display_Lable = 0;
    f.doc->applySettings(values);
    QCOMPARE(f.doc->displayMode(), DisplayMode::Clear);
    // In clear mode the label line and its CR LF are not shown: the body with the label line and
    // body text displays as the body text alone.
    QCOMPARE(f.editor.text(), u"本文"_s);
    // The store still holds the full body, label line included, because it was taken while the
    // document was in label mode.
    QCOMPARE(f.doc->store().getBody(f.doc->currentNumber()), u"見出し\r\n本文"_s);

    values.Display_Lable = 1;
    f.doc->applySettings(values);
    QCOMPARE(f.doc->displayMode(), DisplayMode::Label);
    QCOMPARE(f.editor.text(), u"見出し\r\n本文"_s);
}

void TestOptionsCore::applyRebuildsTheTreeOnTheCurrentItem()
{
    DocumentFixture f;
    startNew(f);
    // A second item is appended at level 1 and made current. The logs are cleared afterwards so
    // that only the apply's calls are compared.
    const qint32 second = f.doc->store().appendItem(1, u"二番目\r\n"_s);
    f.doc->selectItem(second);
    f.tree.calls.clear();
    f.editor.calls.clear();

    f.doc->applySettings(f.doc->settings());

    // The write-back names the current item first; then the panes follow.
    QCOMPARE(f.tree.calls.takeFirst(), u"setItemLabel %1 二番目"_s.arg(second));
    // After the write-back the tree gets the new settings, rebuilds, then selects the same item
    // number again. The editor gets the settings, then setText with that item's body, in that
    // order.
    QCOMPARE(f.tree.calls, (QStringList{u"applySettings"_s, u"rebuild"_s, u"selectItem %1"_s.arg(second)}));
    QCOMPARE(f.editor.calls, (QStringList{u"applySettings"_s, u"setText"_s}));
    QCOMPARE(f.editor.text(), u"二番目\r\n"_s);
}

// There is no startNew here: the document is put straight into single-page mode with text in the
// editor.
void TestOptionsCore::applyInSinglePageModeLeavesThePageAlone()
{
    DocumentFixture f;
    f.doc->setDisplayMode(DisplayMode::SinglePage);
    f.editor.setText(u"一枚の原稿"_s);
    f.editor.calls.clear();

    QuillorySettings values = f.doc->settings();
    values.Display_Lable = 0;
    values.Edit_FontSize = 30;
    f.doc->applySettings(values);

    QCOMPARE(f.doc->displayMode(), DisplayMode::SinglePage);
    QCOMPARE(f.editor.text(), u"一枚の原稿"_s);
    // In single-page mode the label switch is ignored and the page is not reloaded: each pane gets
    // only applySettings. The new font size is still written to the store.
    QCOMPARE(f.editor.calls, QStringList{u"applySettings"_s});
    QCOMPARE(f.tree.calls, QStringList{u"applySettings"_s});
    QCOMPARE(stored(f, u"Edit_FontSize").toInt(), 30);
}

// The caption is the text before the first line break and the content is everything after it. With
// no break at all, the whole text is content and the caption is empty.
void TestOptionsCore::splitViewerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("content");
    QTest::newRow("label line only") << u"タイトル\r\n"_s << u"タイトル"_s << QString();
    QTest::newRow("label and a line") << u"章\r\n一行"_s << u"章"_s << u"一行"_s;
    QTest::newRow("more lines keep CR LF") << u"章\r\n一\r\n二"_s << u"章"_s << u"一\r\n二"_s;
    QTest::newRow("no line break: all content") << u"本文だけ"_s << QString() << u"本文だけ"_s;
    // A lone CR counts as a break, and only the CR itself is removed.
    QTest::newRow("lone CR drops no text") << u"章\rあ"_s << u"章"_s << u"あ"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestOptionsCore::splitViewerText()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, content);
    // The leading :: reaches the free function; inside the member of the same name, the
    // unqualified name would find this slot instead.
    const ViewerParts parts = ::splitViewerText(text);
    QCOMPARE(parts.caption, caption);
    QCOMPARE(parts.content, content);
}

void TestOptionsCore::viewerOfTheCurrentItemTakesTheTypedText()
{
    // The fixture's settings turn the label off, so the new document starts in clear mode and the
    // editor holds text with no label line.
    DocumentFixture f({{u"Display_Lable"_s, 0}});
    startNew(f);
    QCOMPARE(f.doc->displayMode(), DisplayMode::Clear);
    f.editor.setText(u"まだ書き戻していない"_s);

    f.doc->prepareViewerText(ViewerKind::CurrentText);

    // The whole body, label line included, whatever the mode.
    QCOMPARE(f.doc->viewerText(), u"タイトル\r\nまだ書き戻していない"_s);
    // The store now holds the same text, so preparing the viewer also wrote the editor back.
    QCOMPARE(f.doc->store().getBody(f.doc->currentNumber()), f.doc->viewerText());
}

// In single-page mode the viewer's caption is the file name of the page's path, and the content is
// the editor text as it stands.
void TestOptionsCore::viewerInSinglePageModeShowsThePage()
{
    DocumentFixture f;
    f.doc->setPathAndType(f.user + u"/Text/原稿.txt"_s);
    f.doc->setDisplayMode(DisplayMode::SinglePage);
    f.editor.setText(u"一行目\r\n二行目"_s);

    f.doc->prepareViewerText(ViewerKind::CurrentText);

    const ViewerParts parts = ::splitViewerText(f.doc->viewerText());
    QCOMPARE(parts.caption, u"原稿.txt"_s);
    QCOMPARE(parts.content, u"一行目\r\n二行目"_s);
}

// Three encodings of the same list: UTF-8 with LF, UTF-8 with a BOM and CR LF, and UTF-16 with an
// FF FE mark.
void TestOptionsCore::shortcutListIsReadWithDetectionAndCrLf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8, LF") << u"Alt+K ： 一覧\nCtrl+S ： 保存\n"_s.toUtf8();
    QTest::newRow("UTF-8 BOM, CR LF") << QByteArray("\xEF\xBB\xBF") + u"Alt+K ： 一覧\r\nCtrl+S ： 保存\r\n"_s.toUtf8();
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = u"Alt+K ： 一覧\r\nCtrl+S ： 保存\r\n"_s;
    // Copies the raw UTF-16 code units, two bytes each, in the host's byte order, after the FF FE
    // mark.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16LE") << utf16;
}

void TestOptionsCore::shortcutListIsReadWithDetectionAndCrLf()
{
    QFETCH(QByteArray, bytes);
    DocumentFixture f;
    writeFile(f.user + u"/Text/keylist.txt"_s, bytes);

    f.doc->prepareViewerText(ViewerKind::ShortcutList);

    // Whatever encoding and line ends the file has, the viewer text is the caption, CR LF, then
    // the list with CR LF line ends. The LF row is converted.
    QCOMPARE(f.doc->viewerText(), ShortcutCaption + u"\r\nAlt+K ： 一覧\r\nCtrl+S ： 保存\r\n"_s);
    QVERIFY(f.prompter.messages.isEmpty());
}

// With no keylist file, the reader's message reaches the prompter once, and the viewer shows the
// caption with empty content.
void TestOptionsCore::missingShortcutListShowsTheReadersMessage()
{
    DocumentFixture f;
    f.doc->prepareViewerText(ViewerKind::ShortcutList);
    QCOMPARE(f.prompter.messages, QStringList{DetectFailed});
    QCOMPARE(f.doc->viewerText(), ShortcutCaption + u"\r\n"_s);
}

void TestOptionsCore::itemListingsGoToAViewerNotTheItem()
{
    // TitleText is set to 0 in the fixture's settings before the new document is made.
    DocumentFixture f({{u"TitleText"_s, 0}});
    startNew(f);
    f.editor.setText(u"タイトル\r\n"_s);
    f.editor.calls.clear();

    // The item listing opens the viewer and does not touch the editor. Each line gives the number,
    // the level and the label, and ends in CR LF.
    QCOMPARE(MaintenanceCommands::run(*f.doc, Cmd::MaintItemList, QString()),
             MaintenanceCommands::Outcome::ShowViewer);
    const ViewerParts items = ::splitViewerText(f.doc->viewerText());
    QCOMPARE(items.caption, u"ノード一覧"_s);
    QCOMPARE(items.content, u"番号 = 0 / 階層 = 1 / タイトル\r\n"_s);
    // The editor still holds the item's own text, so no write-back can spoil it.
    QCOMPARE(f.editor.calls.count(u"setText"_s), 0);
    // Writing back now stores the editor's own text, so the item's body is unchanged.
    f.doc->writeBack(true);
    QCOMPARE(f.doc->store().getBody(0), u"タイトル\r\n"_s);

    // Between edits the working list is empty.
    QCOMPARE(MaintenanceCommands::run(*f.doc, Cmd::MaintBufferList, QString()),
             MaintenanceCommands::Outcome::ShowViewer);
    QCOMPARE(::splitViewerText(f.doc->viewerText()).content, QString());

    // listItems lists the given items in the order given, one CR LF-ended line each. Numbers 3 and
    // 7 need not exist in the store.
    const QList<TREE_ITEM> two = {{3, 1, u"甲"_s}, {7, 2, u"乙"_s}};
    QCOMPARE(MaintenanceCommands::listItems(f.doc->store(), two), u"番号 = 3 / 階層 = 1 / 甲\r\n番号 = 7 / 階層 = 2 / 乙\r\n"_s);
}

void TestOptionsCore::listingsAndMessages()
{
    DocumentFixture f;
    startNew(f);
    f.editor.setText(u"ab\r\ncd"_s);

    // Every listing is shown, an empty one too.
    for (int id : {Cmd::MaintTreeUndoList, Cmd::MaintTreeRedoList, Cmd::MaintTextUndoList,
                   Cmd::MaintTextRedoList, Cmd::MaintDocumentsFolder}) {
        f.prompter.messages.clear();
        // Each of these returns Done and shows exactly one message, which is an empty string in
        // this fixture.
        QCOMPARE(MaintenanceCommands::run(*f.doc, id, QString()), MaintenanceCommands::Outcome::Done);
        QCOMPARE(f.prompter.messages, QStringList{QString()});
    }

    f.prompter.messages.clear();
    MaintenanceCommands::run(*f.doc, Cmd::MaintEditorDump, QString());
    // The dump shows the text, a count line, then each UTF-16 unit as four hex digits and a space:
    // 6 units give 30 characters.
    QCOMPARE(f.prompter.messages, (QStringList{u"ab\r\ncd"_s, u"N = 4"_s, u"0061 0062 000D 000A 0063 0064 "_s}));
    // The input has 19 characters, but the hex line holds 16 units of 5 characters each, 80 in
    // all, so the dump stops after 16.
    QCOMPARE(MaintenanceCommands::editorDump(u"0123456789abcdefXYZ"_s).at(2).size(), 16 * 5);

    f.tree.calls.clear();
    // The tree-font command only applies the settings to the tree again.
    MaintenanceCommands::run(*f.doc, Cmd::MaintTreeFont, QString());
    QCOMPARE(f.tree.calls, QStringList{u"applySettings"_s});

    f.prompter.messages.clear();
    // MaintNothing is handled: it returns Done and shows nothing.
    QCOMPARE(MaintenanceCommands::run(*f.doc, Cmd::MaintNothing, QString()), MaintenanceCommands::Outcome::Done);
    QVERIFY(f.prompter.messages.isEmpty());
}

void TestOptionsCore::clearingTheWorkFolderDeletesFilesOnly()
{
    DocumentFixture f;
    writeFile(f.work() + u"/QLU0000.his"_s, "x");
    writeFile(f.work() + u"/QuilloryTempFile.txt"_s, "y");
    // A subfolder sits in the work folder next to the two files.
    QVERIFY(QDir().mkpath(f.work() + u"/中"_s));

    MaintenanceCommands::run(*f.doc, Cmd::MaintClearWork, QString());

    // Only the subfolder remains, so clearing deletes files and does not descend into or remove
    // folders.
    QCOMPARE(QDir(f.work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"中"_s});
}

void TestOptionsCore::relocatingTheUserFolderWritesTheSettings()
{
    DocumentFixture f;
    const QString program = u"/opt/書く/bin/quillory"_s;

    // The program's path is passed as the argument. The prompter shows it and then its folder, and
    // the user folder becomes that folder plus the separator and User.
    MaintenanceCommands::run(*f.doc, Cmd::MaintRelocateUser, program);

    QCOMPARE(f.prompter.messages, (QStringList{program, u"/opt/書く/bin"_s}));
    const QString user = u"/opt/書く/bin"_s + QDir::separator() + u"User"_s;
    QCOMPARE(f.doc->settings().User_Path, user);
    QCOMPARE(f.doc->settings().workFolder(), user + QDir::separator() + u"Work"_s);
    // The new user path is in the store at once, not only in the in-memory settings.
    QCOMPARE(stored(f, u"User_Path").toString(), user);
}

void TestOptionsCore::unknownIdsAreNotMaintenance()
{
    DocumentFixture f;
    QVERIFY(!MaintenanceCommands::isMaintenanceCommand(Cmd::FileSave));
    QVERIFY(MaintenanceCommands::isMaintenanceCommand(Cmd::MaintNothing));
    // For an id that is not a maintenance command, run returns NotHandled and leaves the id to
    // other handlers.
    QCOMPARE(MaintenanceCommands::run(*f.doc, Cmd::FileSave, QString()), MaintenanceCommands::Outcome::NotHandled);
}

// Creates a QCoreApplication without a GUI and runs the slots. The moc include is needed because a
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOptionsCore)
#include "tst_options_core.moc"
