/*
 * Drives the application end to end through its main window, and tests the Qt dialogs of the
 * platform layer directly. AppHarness starts the window over a user folder, writes outline
 * documents and selects tree items; its chooser and prompter stand in for file dialogs and message
 * boxes, taking answers queued before a command and recording the requests and texts they receive.
 * Each window test types into the editor or the tree with QTest key events, then compares the
 * document store, the tree model, the window title, the files written and the settings. The dialog
 * tests build QFileDialog and QMessageBox instances, and answer modal ones from a zero-delay
 * timer.
 */
#include "AppFixture.h"
#include "FileBytes.h"
#include "OutlineText.h"
#include "UserTexts.h"

#include "CommandIds.h"
#include "CommandTable.h"
#include "Messages.h"
#include "editor/CQuilloryEdit.h"
#include "io/CStringCode.h"
#include "document/FileCommands.h"
#include "io/NativeFile.h"
#include "document/CQuilloryDoc.h"
#include "settings/SettingsRegistry.h"
#include "settings/SettingsBackend.h"
#include "shell/CMainFrame.h"
#include "shell/CQuilloryApp.h"
#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtPrompter.h"
#include "shell/UserFolder.h"
#include "tree/CQuilloryTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Collects the text of every entry in the combo box, in order.
QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

// The patterns the file dialog lists the folder with.
QStringList activePatterns(const QFileDialog &dialog)
{
    // The non-native dialog lists the folder through a QFileSystemModel child, and that model's
    // name filters are the patterns in force. Without such a model a marker list comes back, so
    // the comparison fails instead of dereferencing a null pointer.
    const auto *model = dialog.findChild<QFileSystemModel *>();
    return model ? model->nameFilters() : QStringList{u"no model"_s};
}

// Text the way an input method or a Japanese keyboard delivers it: one key
// event carrying the characters (keyClicks cannot type them).
void typeText(QWidget *widget, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

// The outline the window tests edit: two chapters, the first with two scenes.
const QList<std::pair<qint32, QString>> Story = {
    {1, u"第一章\r\n春の朝、窓を開けた。"_s},
    {2, u"場面一\r\n「おはよう」"_s},
    {2, u"場面二\r\n夕方。"_s},
    {1, u"第二章\r\n夏の夜。"_s},
};
// The same story in outline notation: one word per item, the label followed by the level.
const QString StoryOutline = u"第一章1 場面一2 場面二2 第二章1"_s;

// The window over the story; settings default to no first-run notice.
struct AppHarness : AppFixture
{
    // The default settings set TitleText to 0; a test that wants the first-run notice passes other
    // settings.
    explicit AppHarness(const SettingValues &settings = {{u"TitleText"_s, 0}})
        : AppFixture(settings)
    {
    }

    // Writes Story as a document under the given name and returns its path; the tests treat an
    // empty path as failure.
    QString writeStory(const QString &name) { return writeOutline(name, Story); }

    void selectInTree(qint32 number)
    {
        tree()->selectItem(number);
        // Lets the window react to the selection change before the test looks at the editor or the
        // tree.
        QCoreApplication::processEvents();
    }
    // The display text of the tree's current row, which is the item's label.
    QString currentTreeLabel() const { return tree()->currentIndex().data().toString(); }
};

} // namespace

class TestUiApp : public QObject
{
    Q_OBJECT

private slots:
    // Start-up and the user folder.
    void startsWithNewDocument();
    void startsWithCommandLineDocument();
    void unreadableCommandLineDocumentLeavesNewDocument();
    void userFolderInstallsOnlyWhatIsMissing();
    void shortcutListCoversEveryKey();

    // Editing through the window.
    void labelModeTypingRenamesTreeItem();
    void treeCommandsAndTreeUndo();
    void treeCommandsIdleWhileEditorActive();
    void treeLetterKeysTypeNothingInEditor();
    void undoAfterTypingOverSelection();
    void switchingItemsWritesTextBack();
    void statusPanesAfterTypingJapanese();

    // File commands through the window.
    void ctrlSOnNewDocumentWritesFileAndBackup();
    void saveAsTextKindAsksForEncoding();
    void openAndRecentFiles();

    // Exit.
    void exitQuestion_data();
    void exitQuestion();

    void aboutBox();

    // The Qt side of the platform layer.
    void messageBoxes_data();
    void messageBoxes();
    void openDialogSetUp();
    void saveAsDialogSetUp();
    void titleMarksUnsavedChanges();
    void dialogExtrasAreLabelledAndColumnsReadable_data();
    void dialogExtrasAreLabelledAndColumnsReadable();
};

void TestUiApp::startsWithNewDocument()
{
    // An empty settings list leaves TitleText at its default, which is on.
    AppHarness h(QList<std::pair<QString, qint32>>{});
    QVERIFY(h.start());

    // Start-up creates every user subfolder and installs the welcome document.
    for (const QString &sub : UserFolder::subfolderNames())
        QVERIFY2(QFileInfo(h.user + QLatin1Char('/') + sub).isDir(), qPrintable(sub));
    QVERIFY(QFileInfo::exists(h.data(u"ようこそ.qlo"_s)));

    // A new document is a single item labelled タイトル at level 1, in both the store and the tree
    // model.
    QCOMPARE(outlineOf(h.doc().store()), u"タイトル1"_s);
    QCOMPARE(rowsOf(*h.tree()->model()), u"タイトル1"_s);
    QCOMPARE(h.currentTreeLabel(), u"タイトル"_s);
    // TitleText is on by default: the first-run notice follows the label.
    QCOMPARE(h.editor()->text(), u"タイトル"_s + QString::fromUtf16(Msg::FirstRunNotice));
    // remove strips Qt's [*] placeholder for the modified mark, so the title compares the same
    // whether or not the mark is showing.
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"タイトル - Quillory"_s);
    // The new document already has a path in the Data folder, written with native separators.
    QCOMPARE(h.doc().path(), QDir::toNativeSeparators(h.data(u"タイトル.qlo"_s)));
    QVERIFY(!h.doc().isModified());
    // The tree is the active pane, so its commands are offered.
    QVERIFY(h.tree()->hasFocus());
    QVERIFY(!h.doc().editorActive());
    QVERIFY(h.frame()->isCommandEnabled(Cmd::TreeAddBelow));
    // Nothing was reported during start-up.
    QVERIFY(h.prompter.messages.isEmpty());
}

void TestUiApp::startsWithCommandLineDocument()
{
    AppHarness h;
    const QString path = h.writeStory(u"物語.qlo"_s);
    QVERIFY(!path.isEmpty());
    // The path given at start-up is opened instead of a new document.
    QVERIFY(h.start(path));

    QCOMPARE(outlineOf(h.doc().store()), StoryOutline);
    QCOMPARE(rowsOf(*h.tree()->model()), StoryOutline);
    // The first item is selected, and its body, label line included, fills the editor.
    QCOMPARE(h.currentTreeLabel(), u"第一章"_s);
    QCOMPARE(h.editor()->text(), Story.first().second);
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"物語.qlo - Quillory"_s);
    // Opening a file adds it to the recent list, written with native separators.
    QCOMPARE(h.frame()->recentFiles(), QStringList{QDir::toNativeSeparators(path)});
    QVERIFY(!h.doc().isModified());
}

void TestUiApp::unreadableCommandLineDocumentLeavesNewDocument()
{
    AppHarness h;
    QDir().mkpath(h.user + u"/Data"_s);
    const QString path = h.data(u"壊れた.qlo"_s);
    // A few bytes that cannot be read as a document.
    QVERIFY(writeBytes(path, QByteArray("\x05\x00\x00\x00zz", 6)));
    QVERIFY(h.start(path));

    // Exactly one message reports the failure, and start-up goes on with a new document and a
    // visible window.
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(outlineOf(h.doc().store()), u"タイトル1"_s);
    QCOMPARE(rowsOf(*h.tree()->model()), u"タイトル1"_s);
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"タイトル - Quillory"_s);
    QVERIFY(h.frame()->isVisible());
}

void TestUiApp::userFolderInstallsOnlyWhatIsMissing()
{
    // A folder name with non-ASCII characters and a space tests the path handling.
    QTemporaryDir temp(QDir::tempPath() + u"/利用者_XXXXXX"_s);
    const QString user = temp.path() + u"/新しい フォルダ"_s;

    // ensure returns the list of what it failed to create, which is empty when everything worked.
    QCOMPARE(UserFolder::ensure(user), QStringList());
    for (const QString &sub : UserFolder::subfolderNames())
        QVERIFY(QFileInfo(user + QLatin1Char('/') + sub).isDir());
    const QString welcome = user + u"/Data/ようこそ.qlo"_s;
    const QString about = user + u"/Data/ユーザーフォルダについて.qlo"_s;
    const QString keylist = user + u"/Text/keylist.txt"_s;
    const QStringList welcomeBodies = nativeBodies(welcome);
    QVERIFY(welcomeBodies.size() > 3);
    // The installed documents are read back body by body, and each first body starts with its
    // label line.
    QVERIFY(welcomeBodies.first().startsWith(u"ようこそ Quillory へ\r\n"_s));
    QVERIFY(nativeBodies(about).value(0).startsWith(u"ユーザーフォルダについて\r\n"_s));
    // The list reads back, detected, as the text it was made from.
    const TextRead keys = CStringCode().readTextResult(Encoding::Auto, keylist);
    QVERIFY(keys.ok);
    QCOMPARE(keys.text, UserFolder::shortcutListText());
    // The notice of every new document names the two documents.
    const QString notice = QString::fromUtf16(Msg::FirstRunNotice);
    QVERIFY(notice.contains(QFileInfo(welcome).fileName()));
    QVERIFY(notice.contains(QFileInfo(about).fileName()));

    // The user's own files stay; what went missing comes back.
    const QByteArray mine = "my own welcome";
    // An edited welcome document, a removed document and two removed subfolders check that ensure
    // restores only what is missing and never overwrites the user's files.
    QVERIFY(writeBytes(welcome, mine));
    QVERIFY(QFile::remove(about));
    QVERIFY(QDir(user + u"/Text"_s).removeRecursively());
    QVERIFY(QDir(user + u"/Backup"_s).removeRecursively());

    QCOMPARE(UserFolder::ensure(user), QStringList());
    QCOMPARE(readBytes(welcome), mine);
    QVERIFY(nativeBodies(about).value(0).startsWith(u"ユーザーフォルダについて\r\n"_s));
    QVERIFY(QFileInfo::exists(keylist));
    QVERIFY(QFileInfo(user + u"/Backup"_s).isDir());

    // A folder that cannot be made is reported, not hidden.
    const QString blocked = temp.path() + u"/ファイル"_s;
    QVERIFY(writeBytes(blocked, "x"));
    // A regular file stands where the user folder should be, so nothing can be made under it; four
    // failures are reported.
    const QStringList failed = UserFolder::ensure(blocked);
    QCOMPARE(failed.size(), 4);
}

void TestUiApp::shortcutListCoversEveryKey()
{
    const QStringList lines = UserFolder::shortcutListText().split(u"\r\n"_s);
    int bound = 0;
    // Counts the commands that have a shortcut key.
    for (const CommandTable::Command &command : CommandTable::Commands) {
        if (!QStringView(command.key).isEmpty())
            ++bound;
    }
    // Shortcut lines are the ones with a full-width colon between spaces, and there must be
    // exactly one per bound key.
    const qsizetype listed = std::count_if(lines.cbegin(), lines.cend(),
                                           [](const QString &line) { return line.contains(u" ： "_s); });
    QCOMPARE(listed, qsizetype(bound));
    // The samples cover saving, tree moves and level changes, both undo keys, the external editor
    // and pane switching.
    for (const QString &line : {u"Ctrl+S ： 上書き保存"_s, u"Alt+↓ ： 下に移動"_s, u"Alt+← ： 階層を上げる"_s,
                                u"Alt+Delete ： 削除"_s, u"Ctrl+Z ： 元に戻す"_s, u"Alt+Z ： 元に戻す"_s,
                                u"Alt+Shift+E ： 外部エディタ起動"_s, u"F6 ： 次のペイン"_s}) {
        QVERIFY2(lines.contains(line), qPrintable(line));
    }
    QVERIFY(lines.contains(u"【ツリー】"_s));
    // Alt+Z must appear after the tree heading, inside the tree section.
    QVERIFY(lines.indexOf(u"Alt+Z ： 元に戻す"_s) > lines.indexOf(u"【ツリー】"_s));
}

void TestUiApp::labelModeTypingRenamesTreeItem()
{
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.focusEditor();
    // Ctrl+Home puts the cursor at the start of the label line.
    QTest::keyClick(h.editor(), Qt::Key_Home, Qt::ControlModifier);

    // Typing on the label line renames the item in the tree and in the store at once, and marks
    // the document modified.
    typeText(h.editor(), u"新"_s);

    QCOMPARE(h.currentTreeLabel(), u"新第一章"_s);
    QCOMPARE(h.doc().store().labelOf(h.doc().store().items().front()), u"新第一章"_s);
    QVERIFY(h.doc().isModified());

    // A change below the label line leaves the label alone.
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End moves below the label line, and typing there leaves the label as it was.
    typeText(h.editor(), u"第二"_s);
    QCOMPARE(h.currentTreeLabel(), u"新第一章"_s);
}

void TestUiApp::treeCommandsAndTreeUndo()
{
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.focusTree();
    h.selectInTree(1); // 場面一
    QWidget *tree = h.tree();
    // Prints the store and the tree model side by side, so one comparison shows that both agree.
    const auto both = [&h] {
        return outlineOf(h.doc().store()) + u" | "_s + rowsOf(*h.tree()->model());
    };
    const auto same = [](const QString &outline) { return outline + u" | "_s + outline; };

    // Alt+Down moves 場面一 below 場面二, and the selection follows the moved item.
    QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(both(), same(u"第一章1 場面二2 場面一2 第二章1"_s));
    QCOMPARE(h.currentTreeLabel(), u"場面一"_s);
    QVERIFY(h.doc().isModified());

    // Alt+Left raises the item to level 1.
    QTest::keyClick(tree, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(both(), same(u"第一章1 場面二2 場面一1 第二章1"_s));

    // Alt+Delete removes the item.
    QTest::keyClick(tree, Qt::Key_Delete, Qt::AltModifier);
    QCOMPARE(both(), same(u"第一章1 場面二2 第二章1"_s));

    // Alt+Z undoes one tree step at a time: first the delete, then the raise and the move.
    QTest::keyClick(tree, Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(both(), same(u"第一章1 場面二2 場面一1 第二章1"_s));
    QTest::keyClick(tree, Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(tree, Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(both(), same(StoryOutline));
    // Alt+Y redoes the move.
    QTest::keyClick(tree, Qt::Key_Y, Qt::AltModifier);
    QCOMPARE(both(), same(u"第一章1 場面二2 場面一2 第二章1"_s));
    // The bodies travelled with their items.
    QCOMPARE(h.doc().store().getBody(1), Story.at(1).second);
}

void TestUiApp::treeCommandsIdleWhileEditorActive()
{
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.selectInTree(1);
    h.focusEditor();
    // While the editor is active, the tree commands are disabled.
    QVERIFY(h.doc().editorActive());
    QVERIFY(!h.frame()->isCommandEnabled(Cmd::TreeMoveDown));
    const QString text = h.editor()->text();

    // Neither the Alt keys pressed in the editor nor the command run directly may change the
    // outline, the tree history or the text.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete})
        QTest::keyClick(h.editor(), key, Qt::AltModifier);
    h.frame()->runCommand(Cmd::TreeAddChild);

    QCOMPARE(outlineOf(h.doc().store()), StoryOutline);
    QCOMPARE(rowsOf(*h.tree()->model()), StoryOutline);
    QVERIFY(h.doc().store().undoSteps().isEmpty());
    QCOMPARE(h.editor()->text(), text);

    // Back in the tree, the same key works.
    h.focusTree();
    // Once the tree has focus, the same key moves the item again.
    QTest::keyClick(h.tree(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(outlineOf(h.doc().store()), u"第一章1 場面二2 場面一2 第二章1"_s);
}

void TestUiApp::treeLetterKeysTypeNothingInEditor()
{
    // Alt+U, Alt+Z and the other tree keys with letters are the tree's, even
    // while they are disabled: pressed in the editor they must not end up
    // as letters in the text (or, on the label line, in the item's label).
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.selectInTree(1);
    h.focusEditor();
    const QString text = h.editor()->text();

    // Alt with each of the tree's letter keys; the text and the outline must stay as they were,
    // and the document must stay unmodified.
    for (Qt::Key key : {Qt::Key_U, Qt::Key_D, Qt::Key_C, Qt::Key_O, Qt::Key_X, Qt::Key_Z, Qt::Key_Y})
        QTest::keyClick(h.editor(), key, Qt::AltModifier);

    QCOMPARE(h.editor()->text(), text);
    QCOMPARE(outlineOf(h.doc().store()), StoryOutline);
    QVERIFY(!h.doc().isModified());
}

void TestUiApp::undoAfterTypingOverSelection()
{
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.focusEditor();
    const QString before = h.editor()->text();
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    // Four Shift+Left presses from the end select the last four characters.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(h.editor(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(h.editor()->textCursor().selectedText(), u"開けた。"_s);

    // Typing replaces the selection with the new text.
    typeText(h.editor(), u"閉じた。"_s);
    QCOMPARE(h.editor()->text(), u"第一章\r\n春の朝、窓を閉じた。"_s);

    // Ctrl+Z undoes the replacement in one step, back to the text before the selection, and Ctrl+Y
    // redoes it.
    QTest::keyClick(h.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.editor()->text(), before);
    QTest::keyClick(h.editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.editor()->text(), u"第一章\r\n春の朝、窓を閉じた。"_s);
}

void TestUiApp::switchingItemsWritesTextBack()
{
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    // Return inserts a CR LF line break, the line ending the stored bodies use.
    QTest::keyClick(h.editor(), Qt::Key_Return);
    typeText(h.editor(), u"雨。"_s);
    const QString typed = h.editor()->text();
    QCOMPARE(typed, Story.first().second + u"\r\n雨。"_s);

    h.focusTree();
    // Moving to the next item writes the edited text back to item 0 in the store, and the editor
    // then shows item 1.
    QTest::keyClick(h.tree(), Qt::Key_Down);
    QCOMPARE(h.currentTreeLabel(), u"場面一"_s);
    QCOMPARE(h.editor()->text(), Story.at(1).second);
    QCOMPARE(h.doc().store().getBody(0), typed);

    // Back on the first item, the editor shows the text that was written back.
    QTest::keyClick(h.tree(), Qt::Key_Up);
    QCOMPARE(h.editor()->text(), typed);
}

void TestUiApp::statusPanesAfterTypingJapanese()
{
    AppHarness h; // TitleText off: the body is "タイトル" CR LF
    QVERIFY(h.start());
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);

    typeText(h.editor(), u"春はあけぼの。やうやう白くなりゆく山ぎは、"_s);
    // Forces the editor to paint before the panes are read.
    h.editor()->viewport()->repaint();

    QCOMPARE(h.frame()->paneText(1), u"ラベルモード"_s);
    // The character count is 21: the typed text, without the label line.
    QCOMPARE(h.frame()->paneText(2), u" 文字数 : 21 字"_s);
    QCOMPARE(h.frame()->paneText(3), u" 原稿用紙換算 : 1 枚"_s);
    QCOMPARE(h.frame()->paneText(4), u" 書式（ 30 字 : 40 行 ）: 1 頁"_s);
    QCOMPARE(h.frame()->paneText(5), u"    2 行 , 22 列"_s);
}

void TestUiApp::ctrlSOnNewDocumentWritesFileAndBackup()
{
    AppHarness h;
    QVERIFY(h.start());
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    typeText(h.editor(), u"書き出し"_s);
    const QString text = h.editor()->text();

    // Ctrl+S on the new document saves to its preset path in Data without asking for a name,
    // writes a backup with the same bytes and reports completion.
    QTest::keyClick(h.editor(), Qt::Key_S, Qt::ControlModifier);

    QVERIFY(h.chooser.saveRequests.isEmpty());
    QCOMPARE(nativeBodies(h.data(u"タイトル.qlo"_s)), QStringList{text});
    QCOMPARE(readBytes(h.backup(u"タイトル.bak"_s)), readBytes(h.data(u"タイトル.qlo"_s)));
    QCOMPARE(h.prompter.messages, QStringList{u"『 タイトル 』の上書き保存、完了しました。 "_s});
    QVERIFY(!h.doc().isModified());

    // Another new document may not replace it without a name being asked.
    h.frame()->runCommand(Cmd::FileNew);
    h.focusEditor();
    typeText(h.editor(), u"別の"_s);
    // Ctrl+S must ask for a name here; with no save answer queued, the first file stays as it was.
    QTest::keyClick(h.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(h.chooser.saveRequests.size(), 1);
    QCOMPARE(nativeBodies(h.data(u"タイトル.qlo"_s)), QStringList{text});
}

void TestUiApp::saveAsTextKindAsksForEncoding()
{
    AppHarness h;
    QVERIFY(h.start(h.writeStory(u"物語.qlo"_s)));
    h.focusEditor();
    // Typing marks the document modified; the read-back below shows the character at the start of
    // the first label.
    typeText(h.editor(), u"序"_s);
    const QString path = h.data(u"メモ.txt"_s);
    // Two queued answers, both choosing the text kind (2) at the same path: the first with
    // encoding index 0, the second with index 3.
    h.chooser.saveAnswers = {FakeFileChooser::choose(path, 2, 0), FakeFileChooser::choose(path, 2, 3)};

    h.frame()->action(Cmd::FileSaveAs)->trigger();

    // The dialog was offered the document's name and encoding 0. Choosing the text kind with
    // encoding 0 is refused with a message, and nothing is written or renamed.
    QCOMPARE(h.chooser.saveRequests.size(), 1);
    QCOMPARE(h.chooser.saveRequests.first().fileName, u"物語.qlo"_s);
    QCOMPARE(h.chooser.saveRequests.first().encodingIndex, 0);
    QCOMPARE(h.prompter.messages, QStringList{NoEncodingMessage});
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"物語.qlo - Quillory"_s);

    h.frame()->action(Cmd::FileSaveAs)->trigger();

    // The second answer writes the file; its first bytes are compared raw, and then the file is
    // read back as UTF-16 little-endian.
    QVERIFY(readBytes(path).startsWith(QByteArray("\xFF\xFE.\x00", 4)));
    const TextRead back = CStringCode().readTextResult(Encoding::Utf16Le, path);
    // Text files mark the level with leading dots, one dot per level: .序第一章 at level 1 and ..場面一
    // at level 2.
    QVERIFY(back.text.startsWith(u".序第一章\r\n春の朝、窓を開けた。\r\n..場面一"_s));
    // The document now has the new name and encoding 3 and counts as saved, and no backup is made
    // for it.
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"メモ.txt - Quillory"_s);
    QCOMPARE(h.doc().fileEncoding(), 3);
    QVERIFY(!h.doc().isModified());
    QVERIFY(!QFileInfo::exists(h.backup(u"メモ.bak"_s)));
}

void TestUiApp::openAndRecentFiles()
{
    AppHarness h;
    QVERIFY(h.start());
    QDir().mkpath(h.user + u"/Data"_s);
    const QString text = QDir::toNativeSeparators(h.data(u"下書き.txt"_s));
    // A Shift-JIS text outline: .下書き at level 1, a body line, then ..細部 at level 2.
    QVERIFY(CStringCode().writeText(Encoding::ShiftJis, text, u".下書き\r\n本文\r\n..細部\r\n"_s));
    const QString story = QDir::toNativeSeparators(h.writeStory(u"物語.qlo"_s));
    // Queued answers for two Open dialogs: first the text file, then the story.
    h.chooser.openAnswers = {FakeFileChooser::choose(text, 1, Encoding::ShiftJis),
                             FakeFileChooser::choose(story, 1, Encoding::ShiftJis)};

    QTest::keyClick(h.frame(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(h.chooser.openRequests.size(), 1);
    // The Open dialog starts in the document's data folder.
    QCOMPARE(h.chooser.openRequests.first().folder, h.doc().dataFolder());
    QCOMPARE(outlineOf(h.doc().store()), u"下書き1 細部2"_s);
    QCOMPARE(rowsOf(*h.tree()->model()), u"下書き1 細部2"_s);
    QCOMPARE(h.doc().fileEncoding(), Encoding::ShiftJis);
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"下書き.txt - Quillory"_s);

    QTest::keyClick(h.frame(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(outlineOf(h.doc().store()), StoryOutline);
    // The recent list puts the latest file first, and the settings store it as File1.
    QCOMPARE(h.frame()->recentFiles(), (QStringList{story, text}));
    QCOMPARE(h.backend.raw(SettingsSection::RecentFileList, u"File1").toString(), story);

    // The second entry of the menu opens the text file again, the way the
    // last Open dialog read it.
    QAction *second = h.frame()->action(Cmd::RecentFile1 + 1);
    QVERIFY(second && second->isEnabled());
    // RecentFile1 + 1 is the second menu entry; opening from it shows no dialog, as the request
    // count stays at 2, and moves the file to the front of the list.
    second->trigger();
    QCOMPARE(h.doc().path(), text);
    QCOMPARE(h.doc().fileEncoding(), Encoding::ShiftJis);
    QCOMPARE(outlineOf(h.doc().store()), u"下書き1 細部2"_s);
    QCOMPARE(h.frame()->recentFiles(), (QStringList{text, story}));
    QCOMPARE(h.chooser.openRequests.size(), 2);
}

// Each row gives the answer to the save question, whether the Save As dialog then returns a path,
// whether exit comes from the command or from closing the window, and whether the window closes.
void TestUiApp::exitQuestion_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saveAsAnswered");
    QTest::addColumn<bool>("byCommand");
    QTest::addColumn<bool>("closes");

    QTest::newRow("yes, saved") << Answer::Yes << true << false << true;
    // Yes with Save As cancelled keeps the window open, and so does Cancel; No closes without
    // saving.
    QTest::newRow("yes, save cancelled") << Answer::Yes << false << false << false;
    QTest::newRow("no") << Answer::No << false << false << true;
    QTest::newRow("cancel") << Answer::Cancel << false << false << false;
    QTest::newRow("exit command, yes, saved") << Answer::Yes << true << true << true;
    QTest::newRow("exit command, cancel") << Answer::Cancel << false << true << false;
}

void TestUiApp::exitQuestion()
{
    QFETCH(Answer, answer);
    QFETCH(bool, saveAsAnswered);
    QFETCH(bool, byCommand);
    QFETCH(bool, closes);
    AppHarness h;
    QVERIFY(h.start());
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    typeText(h.editor(), u"大事な一文"_s);
    const QString text = h.editor()->text();
    const QString saved = h.data(u"大事.qlo"_s);
    if (saveAsAnswered)
        h.chooser.saveAnswers = {FakeFileChooser::choose(saved, 1, 0)};
    // A leftover file in the work folder, to see whether the end of the run empties that folder.
    const QString leftover = h.user + u"/Work/QLU0000.his"_s;
    QVERIFY(writeBytes(leftover, "history"));
    h.prompter.answers = {answer};

    if (byCommand)
        h.frame()->runCommand(Cmd::AppExit);
    else
        h.frame()->close();

    // The modified document brings up exactly one save question, and Save As is asked for only
    // after Yes.
    QCOMPARE(h.prompter.questions, QStringList{SaveQuestion});
    QCOMPARE(h.chooser.saveRequests.size(), answer == Answer::Yes ? 1 : 0);
    QCOMPARE(QFileInfo::exists(saved), saveAsAnswered);
    if (saveAsAnswered)
        QCOMPARE(nativeBodies(saved), QStringList{text});
    // Closing hides the window and ends the application.
    QCOMPARE(h.frame()->isVisible(), !closes);
    QCOMPARE(h.app->hasEnded(), closes);
    if (closes) {
        // The end of the run: work folder emptied, settings and layout written.
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(h.backend.contains(SettingsSection::Settings, u"Tree_FontSize"));
        QVERIFY(h.backend.contains(SettingsSection::Settings, u"Pain_Width"));
    } else {
        // Nothing lost, nothing written.
        QCOMPARE(h.editor()->text(), text);
        QVERIFY(h.doc().isModified());
        QVERIFY(QFileInfo::exists(leftover));
        QVERIFY(!h.backend.contains(SettingsSection::Settings, u"Tree_FontSize"));
        // A second try can still close.
        h.prompter.answers = {Answer::No};
        // The refused close left everything ready for another try, and with No the window closes.
        h.frame()->close();
        QVERIFY(!h.frame()->isVisible());
        QVERIFY(h.app->hasEnded());
    }
}

void TestUiApp::aboutBox()
{
    AppHarness h;
    QVERIFY(h.start());
    QString title;
    QStringList labels;
    // The About box is modal, so its contents are read from a zero-delay timer that fires inside
    // its event loop; Return then closes it, and the command returns.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        title = box->windowTitle();
        for (const QLabel *label : box->findChildren<QLabel *>())
            labels.append(label->text());
        QTest::keyClick(box, Qt::Key_Return);
    });

    // If no box was open, the timer did nothing and the title comparison fails.
    h.frame()->runCommand(Cmd::About);

    QCOMPARE(title, u"バージョン情報 Quillory"_s);
    QVERIFY2(labels.contains(u"Quillory, Version 1.20.02"_s), qPrintable(labels.join(u'|')));
    QVERIFY(h.frame()->isVisible());
}

void TestUiApp::messageBoxes_data()
{
    QTest::addColumn<int>("kind"); // 0 message, 1 OK/Cancel, 2 Yes/No/Cancel
    QTest::addColumn<QString>("click");
    QTest::addColumn<Answer>("expected");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("icon");

    // Icons are compared as ints: a plain message shows the Warning icon, and both kinds of
    // question show the Question icon.
    const int warning = int(QMessageBox::Warning);
    const int question = int(QMessageBox::Question);
    const QStringList okCancel{u"OK"_s, u"キャンセル"_s};
    const QStringList yesNoCancel{u"はい(&Y)"_s, u"いいえ(&N)"_s, u"キャンセル"_s};
    QTest::newRow("message") << 0 << u"OK"_s << Answer::Ok << QStringList{u"OK"_s} << warning;
    QTest::newRow("ok") << 1 << u"OK"_s << Answer::Ok << okCancel << question;
    QTest::newRow("ok/cancel: cancel") << 1 << u"キャンセル"_s << Answer::Cancel << okCancel << question;
    QTest::newRow("yes") << 2 << u"はい(&Y)"_s << Answer::Yes << yesNoCancel << question;
    QTest::newRow("no") << 2 << u"いいえ(&N)"_s << Answer::No << yesNoCancel << question;
    QTest::newRow("yes/no/cancel: cancel") << 2 << u"キャンセル"_s << Answer::Cancel << yesNoCancel << question;
    // An empty click string means pressing Escape, which must count as Cancel.
    QTest::newRow("yes/no/cancel: escape") << 2 << QString() << Answer::Cancel << yesNoCancel << question;
}

void TestUiApp::messageBoxes()
{
    QFETCH(int, kind);
    QFETCH(QString, click);
    QFETCH(Answer, expected);
    QFETCH(QStringList, buttons);
    QFETCH(int, icon);

    QString title;
    QString text;
    QStringList shown;
    int shownIcon = -1;
    bool seen = false;
    // Fires inside the modal box's event loop, records what the box shows, then clicks the button
    // with the row's text or presses Escape.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        title = box->windowTitle();
        text = box->text();
        shownIcon = int(box->icon());
        for (QAbstractButton *button : box->buttons())
            shown.append(button->text());
        if (click.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == click)
                button->click();
        }
    });

    // QtPrompter is used on its own, without the window.
    QtPrompter prompter;
    const QString message = u"文書ファイルが更新されています"_s;
    Answer answer = Answer::Ok;
    if (kind == 0)
        prompter.showMessage(message);
    else if (kind == 1)
        answer = prompter.askOkCancel(message);
    else
        answer = prompter.askYesNoCancel(message);

    // seen fails the row if no modal QMessageBox appeared.
    QVERIFY(seen);
    QCOMPARE(title, u"Quillory"_s);
    QCOMPARE(text, message);
    QCOMPARE(shownIcon, icon);
    // Button order depends on how the style lays out the buttons, so both lists are sorted before
    // they are compared.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    QCOMPARE(answer, expected);
}

void TestUiApp::openDialogSetUp()
{
    QTemporaryDir temp(QDir::tempPath() + u"/利用者_XXXXXX"_s);
    OpenDocumentRequest request;
    request.folder = temp.path();
    request.defaultExtension = u"qlo"_s;
    // The open dialog is built without being shown, so its setup can be read directly.
    const QtFileChooser::Dialog d = QtFileChooser::buildOpenDialog(request, nullptr);

    // The dialog is the non-native one, so the added drop-downs exist as child widgets.
    QVERIFY(d.dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(d.dialog->acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(d.kinds);
    QCOMPARE(itemsOf(*d.kinds), (QStringList{u"Quiloryドキュメンント　(*.qlo)"_s, u"階層付テキストファイル　(*.txt)"_s,
                                             u"階層付CSVファイル　(*.csv)"_s}));
    // The first kind is selected, and its pattern filters the folder.
    QCOMPARE(d.kinds->currentIndex(), 0);
    QCOMPARE(activePatterns(*d.dialog), QStringList{u"*.qlo"_s});
    QCOMPARE(QFileInfo(d.dialog->directory().absolutePath()), QFileInfo(temp.path()));
    QVERIFY(d.encoding);
    // The encoding drop-down sits inside the dialog's own window.
    QCOMPARE(d.encoding->window(), static_cast<QWidget *>(d.dialog.get()));
    QCOMPARE(itemsOf(*d.encoding), (QStringList{u"エンコード：自動選択"_s, u"エンコード：Shift-jis"_s, u"エンコード：UTF-8"_s,
                                 u"エンコード：UTF-16(LE)"_s}));
    QCOMPARE(d.encoding->currentIndex(), 0);

    // What the dialog answers: the chosen file, kind and encoding.
    const QString file = temp.path() + u"/物語.txt"_s;
    QVERIFY(writeBytes(file, "."));
    d.kinds->setCurrentIndex(1);
    d.dialog->selectFile(file);
    d.encoding->setCurrentIndex(2);
    // With kind row 1 chosen, the choice reports filterIndex 2, because filter indexes count from
    // 1 and combo rows from 0; the encoding index passes through unchanged.
    const FileChoice choice = QtFileChooser::choiceOf(d, true);
    QVERIFY(choice.accepted);
    QCOMPARE(QFileInfo(choice.path), QFileInfo(file));
    QCOMPARE(choice.filterIndex, 2);
    QCOMPARE(choice.encodingIndex, 2);
    // choiceOf with false gives a choice that is not accepted.
    QVERIFY(!QtFileChooser::choiceOf(d, false).accepted);
}

void TestUiApp::saveAsDialogSetUp()
{
    QTemporaryDir temp(QDir::tempPath() + u"/利用者_XXXXXX"_s);
    SaveDocumentRequest request;
    request.folder = temp.path();
    request.fileName = u"メモ.txt"_s;
    request.defaultExtension = u"txt"_s;
    // filterIndex counts from 1, so 2 selects combo row 1, the text kind.
    request.filterIndex = 2;
    request.encodingIndex = 3;
    const QtFileChooser::Dialog d = QtFileChooser::buildSaveAsDialog(request, nullptr);

    QVERIFY(d.dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Overwrite confirmation stays on.
    QVERIFY(!d.dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(d.dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(d.kinds);
    QCOMPARE(itemsOf(*d.kinds), (QStringList{u"Quilloryファイル"_s, u"階層付テキストファイル"_s, u"階層付CSVファイル"_s}));
    QCOMPARE(d.kinds->currentIndex(), 1);
    // The chosen kind filters the folder.
    QCOMPARE(activePatterns(*d.dialog), QStringList{u"*.txt"_s});
    // The default suffix follows the kind, so a bare file name gets .txt.
    QCOMPARE(d.dialog->defaultSuffix(), u"txt"_s);
    QCOMPARE(itemsOf(*d.encoding), (QStringList{u"qloファイル"_s, u"エンコード：Shift-JIS"_s, u"エンコード：UTF-8"_s,
                                                u"エンコード：UTF-16(LE)"_s}));
    QCOMPARE(d.encoding->currentIndex(), 3);

    const FileChoice choice = QtFileChooser::choiceOf(d, true);
    QVERIFY(choice.accepted);
    QCOMPARE(QFileInfo(choice.path).fileName(), u"メモ.txt"_s);
    QCOMPARE(choice.filterIndex, 2);
    QCOMPARE(choice.encodingIndex, 3);

    // The user picks the CSV kind: it filters, and a bare name gets ".csv".
    d.kinds->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt emits only for a choice the user makes, so
    // the signal is emitted here the way a user's pick would.
    emit d.kinds->activated(2);
    QCOMPARE(activePatterns(*d.dialog), QStringList{u"*.csv"_s});
    QCOMPARE(d.dialog->defaultSuffix(), u"csv"_s);
    // CSV is row 2, reported as filterIndex 3.
    QCOMPARE(QtFileChooser::choiceOf(d, true).filterIndex, 3);
}

// The title shows the mark exactly while the document has unsaved changes,
// whichever way they came and went.
void TestUiApp::titleMarksUnsavedChanges()
{
    // Empty settings, so TitleText keeps its default.
    AppFixture h({});
    QVERIFY(h.start());
    // The title carries Qt's [*] placeholder, so the mark shows exactly while the window is marked
    // modified.
    QVERIFY(h.frame()->windowTitle().contains(u"[*]"_s));
    QVERIFY(!h.frame()->isWindowModified());

    h.focusEditor();
    QTest::keyClicks(h.editor(), u"abc"_s);
    QVERIFY(h.doc().isModified());
    QVERIFY(h.frame()->isWindowModified());

    // Ctrl+S saves the new document under its preset name and clears the mark.
    QTest::keyClick(h.editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!h.doc().isModified());
    QVERIFY(!h.frame()->isWindowModified());

    // Typing again after the save: the text history is not empty this
    // time, so nothing but the change itself can bring the mark back.
    QTest::keyClicks(h.editor(), u"d"_s);
    QVERIFY(h.frame()->isWindowModified());
    // FileSave run as a command clears the mark as well.
    h.frame()->runCommand(Cmd::FileSave);
    QVERIFY(!h.frame()->isWindowModified());

    // A tree edit marks the window too.
    h.focusTree();
    h.frame()->runCommand(Cmd::TreeAddBelow);
    QVERIFY(h.doc().isModified());
    QVERIFY(h.frame()->isWindowModified());
}

void TestUiApp::dialogExtrasAreLabelledAndColumnsReadable_data()
{
    // Each kind builds one of the five dialogs that have drop-downs added by the program.
    QTest::addColumn<int>("kind");
    QTest::newRow("open") << 0;
    QTest::newRow("save as") << 1;
    QTest::newRow("text import") << 2;
    QTest::newRow("text export") << 3;
    QTest::newRow("other file with encodings") << 4;
}

void TestUiApp::dialogExtrasAreLabelledAndColumnsReadable()
{
    QFETCH(int, kind);
    QTemporaryDir temp(QDir::tempPath() + u"/利用者_XXXXXX"_s);
    // Files whose size and type texts need their columns' room.
    for (const QString &name : {u"とても長い名前の原稿ファイル.qlo"_s, u"覚え書き.txt"_s, u"一覧.csv"_s})
        QVERIFY(writeBytes(temp.path() + u'/' + name, QByteArray(123456, 'x')));

    QtFileChooser::Dialog d;
    switch (kind) {
    case 0:
        d = QtFileChooser::buildOpenDialog({temp.path(), u"qlo"_s, 1, 0}, nullptr);
        break;
    case 1:
        d = QtFileChooser::buildSaveAsDialog({temp.path(), u"物語.qlo"_s, u"qlo"_s, 1, 0}, nullptr);
        break;
    case 2:
        d = QtFileChooser::buildTextImportDialog({temp.path(), QString(), false}, nullptr);
        break;
    case 3:
        d = QtFileChooser::buildTextExportDialog({temp.path(), QString(), 2, false}, nullptr);
        break;
    default: {
        // A generic save dialog with one filter and an encoding drop-down.
        FileRequest request;
        request.save = true;
        request.filter = u"テキストファイル"_s;
        request.pattern = u"*.txt"_s;
        request.folder = temp.path();
        request.dropDown = QStringList{u"エンコード：Shift-JIS"_s, u"エンコード：UTF-8"_s};
        d = QtFileChooser::buildFileDialog(request, nullptr);
        break;
    }
    }
    QFileDialog &dialog = *d.dialog;
    // Detail view shows the size, type and date columns checked below.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // Widget geometry settles only once the dialog is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Every drop-down the program added has a label of its own, shown.
    QList<QComboBox *> added;
    // Only the drop-downs this dialog has, encoding, target or both, are checked, and there must
    // be at least one.
    for (QComboBox *combo : {d.encoding, d.target}) {
        if (combo)
            added.append(combo);
    }
    QVERIFY(!added.isEmpty());
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    for (QComboBox *combo : std::as_const(added)) {
        // A label belongs to a drop-down when the drop-down is its buddy.
        const auto it = std::find_if(labels.begin(), labels.end(), [combo](QLabel *l) { return l->buddy() == combo; });
        QVERIFY2(it != labels.end(), qPrintable(combo->currentText()));
        QVERIFY((*it)->isVisible());
        // The text must contain more than its mnemonic marker and spaces.
        QVERIFY(!(*it)->text().remove(u'&').trimmed().isEmpty());
        // Beside its drop-down, on the same row.
        QVERIFY(qAbs((*it)->geometry().center().y() - combo->geometry().center().y()) < combo->height());
        QVERIFY((*it)->geometry().right() < combo->geometry().left());
    }

    // Once the folder is listed, the size, type and date columns are as
    // wide as their texts.
    auto *list = dialog.findChild<QTreeView *>(u"treeView"_s);
    // The non-native dialog's detail list is a QTreeView named treeView.
    QVERIFY(list);
    // The file system model fills in the background, so the test waits until the folder has a row
    // and then a little longer for the columns to resize.
    QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) >= 1);
    QTest::qWait(50);
    QHeaderView *header = list->header();
    const QAbstractItemView *view = list;
    // Column 0 is the name; every visible column after it must be at least as wide as its widest
    // content.
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        QTRY_VERIFY2(header->sectionSize(column) >= view->sizeHintForColumn(column),
                     qPrintable(u"column %1: %2 < %3"_s.arg(column).arg(header->sectionSize(column))
                                    .arg(view->sizeHintForColumn(column))));
    }
    // The name column keeps more than 150 pixels.
    QVERIFY(header->sectionSize(0) > 150);
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestUiApp)
#include "tst_ui_app.moc"
