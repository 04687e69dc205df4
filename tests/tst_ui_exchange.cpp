// Text import, text export and the external application through the real
// window: commands from the toolbar, menu or keys, dialogs answered by the
// fake chooser, programs by the fake launcher (or a real one).
#include "AppFixture.h"
#include "FileBytes.h"

#include "CommandIds.h"
#include "io/CStringCode.h"
#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtLauncher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// (level, body): two level-2 items apart, an item without a line break.
const QList<std::pair<qint32, QString>> Story = {
    {1, u"第一章\r\n朝。\r\n"_s},
    {2, u"場面一\r\n雨が降る"_s},
    {1, u"第二章\r\n昼。\r\n"_s},
    {2, u"場面二\r\n晴れ\r\n"_s},
};

// Starts each test from the fixture with the TitleText setting at 0, unless a test passes its own
// settings, and adds helpers for the story outline, the Text folder, tree selection and toolbar
// clicks.
struct Harness : AppFixture
{
    explicit Harness(const SettingValues &settings = {{u"TitleText"_s, 0}})
        : AppFixture(settings)
    {
    }

    // Path of the outline written by startWithStory; a test can read this file back after a save,
    // as saveAfterExportKeepsTheDocumentsFile does.
    QString story;
    // Writes Story to 物語.qlo, keeps its path in story and opens it; the result is start's, so
    // callers wrap the call in QVERIFY.
    bool startWithStory()
    {
        story = writeOutline(u"物語.qlo"_s, Story);
        return start(story);
    }
    // Builds a path in the Text folder under the fixture's user directory, where the fake
    // chooser's answers point.
    QString text(const QString &name) const { return user + u"/Text/"_s + name; }

    // The number is the item's index in Story order, so 1 is 場面一 and 3 is 場面二; processing events
    // lets the new selection reach the editor before the test acts.
    void selectInTree(qint32 number)
    {
        tree()->selectItem(number);
        QCoreApplication::processEvents();
    }
    // A click on the command's button of the main toolbar.
    void clickToolbar(int id)
    {
        // A failed QVERIFY here returns only from this helper, but QTest still records the failure
        // for the test.
        QAction *action = frame()->action(id);
        QVERIFY(action && action->isEnabled());
        // Clicking the real toolbar widget sends the command through the button, not straight to
        // the action.
        QWidget *button = frame()->toolBar(Cmd::ToolbarMain)->widgetForAction(action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

// Turns any mix of line endings into CRLF by dropping every CR and then widening every LF, e.g.
// "雨が降る\n【 場面二 】\n晴れ\r\n" becomes "雨が降る\r\n【 場面二 】\r\n晴れ\r\n"; a lone CR is lost.
QString onDisk(const QString &text)
{
    QString lines = text;
    lines.remove(u'\r');
    lines.replace(u"\n"_s, u"\r\n"_s);
    return lines;
}

} // namespace

// Each private slot is a QTest case; exportEveryTargetAndEncoding_data supplies the rows for the
// test of the same name.
class TestUiExchange : public QObject
{
    Q_OBJECT

private slots:
    void importIntoItemAndUndo();
    void importOntoClipboard();
    void importAndExportOnlyFromTheTree();
    void exportEveryTargetAndEncoding_data();
    void exportEveryTargetAndEncoding();
    void saveAfterExportKeepsTheDocumentsFile();
    void externalAppByKey();

    void dialogsCarryTheirControls();
    void launcherWaitsBehindANote();
    void launcherRefusesWhatCannotStart();
};

// Imports into the selected item with the rename option on, so the file name without its
// extension, memo, replaces the label. The later undo must restore the body and the label in one
// step.
void TestUiExchange::importIntoItemAndUndo()
{
    Harness h;
    QVERIFY(h.startWithStory());
    h.selectInTree(1);
    const QString path = h.text(u"memo.txt"_s);
    // The UTF-8 byte order mark comes first and the lines end in LF, so Encoding::Auto must detect
    // the encoding, and the stored body must be widened to CRLF.
    QVERIFY(writeBytes(path, "\xEF\xBB\xBF" "新しい\n本文\n"));
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::Auto, true)};
    h.clickToolbar(Cmd::TextImport);

    QCOMPARE(h.tree()->currentIndex().data().toString(), u"memo"_s);
    QCOMPARE(h.editor()->toPlainText(), u"memo\n新しい\n本文\n"_s); // label mode
    // The store keeps the label as the body's first line and uses CRLF, while the editor shows LF.
    QCOMPARE(h.doc().store().getBody(1), u"memo\r\n新しい\r\n本文\r\n"_s);
    QVERIFY(h.doc().isModified());
    // The title keeps the outline's name, not the imported file's; "[*]" is removed because the
    // document is now modified.
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"物語.qlo - Quillory"_s);

    // The editor's undo gives the old text, and with it the old label, back.
    h.focusEditor();
    QVERIFY(h.frame()->action(Cmd::EditUndo)->isEnabled());
    QTest::keyClick(h.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(h.editor()->toPlainText(), u"場面一\n雨が降る"_s);
    QCOMPARE(h.tree()->currentIndex().data().toString(), u"場面一"_s);
}

// Target 1 sends the text to the clipboard only: "a\nb" arrives as "a\r\nb\r\n", with CRLF and a
// closing line break, while the tree and the first body stay as loaded.
void TestUiExchange::importOntoClipboard()
{
    Harness h;
    QVERIFY(h.startWithStory());
    const QString path = h.text(u"clip.txt"_s);
    QVERIFY(writeBytes(path, "a\nb"));
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 1, Encoding::Utf8, true)};
    h.clickToolbar(Cmd::TextImport);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"a\r\nb\r\n"_s);
    QCOMPARE(h.tree()->currentIndex().data().toString(), u"第一章"_s);
    QCOMPARE(h.doc().store().getBody(0), u"第一章\r\n朝。\r\n"_s);
}

// Import and export are enabled only while the tree has focus; the external application is enabled
// with either focus. States are recomputed after each focus change before they are read.
void TestUiExchange::importAndExportOnlyFromTheTree()
{
    Harness h;
    QVERIFY(h.startWithStory());
    h.focusTree();
    h.frame()->refreshCommandStates();
    QVERIFY(h.frame()->action(Cmd::TextImport)->isEnabled());
    QVERIFY(h.frame()->action(Cmd::TextExport)->isEnabled());
    QVERIFY(h.frame()->action(Cmd::ExternalApp)->isEnabled());
    h.focusEditor();
    h.frame()->refreshCommandStates();
    QVERIFY(!h.frame()->action(Cmd::TextImport)->isEnabled());
    QVERIFY(!h.frame()->action(Cmd::TextExport)->isEnabled());
    QVERIFY(h.frame()->action(Cmd::ExternalApp)->isEnabled());
}

// 3 targets × 2 heading choices × 3 encodings give 18 rows; names is indexed by encoding value,
// and only values 1 to 3 are exported, so index 0 stays empty.
void TestUiExchange::exportEveryTargetAndEncoding_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    // The selected item is 場面二 (level 2).
    struct Part { int level; QString label; QString text; };
    // Each body is split into its label, which is its first line, and the rest; export writes only
    // the rest. 場面一's text has no closing line break.
    const QList<Part> parts = {{1, u"第一章"_s, u"朝。\r\n"_s},
                               {2, u"場面一"_s, u"雨が降る"_s},
                               {1, u"第二章"_s, u"昼。\r\n"_s},
                               {2, u"場面二"_s, u"晴れ\r\n"_s}};
    // Target 0 keeps only the selected item (index 3), target 1 only level-2 items, and target 2
    // everything. With headings, target 1 gives "\n【 場面一 】\n雨が降る\n【 場面二 】\n晴れ\r\n", where the next
    // heading's leading line break ends 雨が降る.
    const auto join = [&parts](int target, bool headings) {
        QString out;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if ((target == 0 && i != 3) || (target == 1 && parts[i].level != 2))
                continue;
            if (headings)
                out += u"\n【 "_s + parts[i].label + u" 】\n"_s;
            out += parts[i].text;
        }
        return out;
    };
    const QStringList names{QString(), u"sjis"_s, u"utf8"_s, u"utf16le"_s};
    for (int target : {0, 1, 2}) {
        for (bool headings : {false, true}) {
            for (int encoding : {1, 2, 3}) {
                QString message;
                // Target 0 reports nothing; targets 1 and 2 each report a page count in their own
                // format.
                if (target == 1)
                    message = u"『 出力.txt 』 は\r\n原稿用紙　1 枚\r\n所定書式用紙（30字 × 40行）　1 頁\r\nで出力されました。"_s;
                if (target == 2)
                    message = u"『 出力.txt 』 は\r\n■原稿用紙換算(20字×20行) --- 1 頁\r\n■所定書式用紙(30字×40行) --- 1 頁\r\nで出力されました。"_s;
                // Row names read like "target 1 headings utf8".
                QTest::addRow("target %d%s %s", target, headings ? " headings" : "", qPrintable(names[encoding]))
                    << target << headings << encoding << join(target, headings) << message;
            }
        }
    }
}

void TestUiExchange::exportEveryTargetAndEncoding()
{
    QFETCH(int, target);
    QFETCH(bool, headings);
    QFETCH(int, encoding);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    Harness h;
    QVERIFY(h.startWithStory());
    // Selecting 場面二 and focusing the tree enables export and sets the suggested file name checked
    // at the end.
    h.selectInTree(3);
    h.focusTree();
    const QString path = h.text(u"出力.txt"_s);
    // The one queued Ok answers the question asked only for target 0 with headings; other rows
    // leave it unused, as the check on questions shows.
    h.prompter.answers = {Answer::Ok};
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, target, encoding, headings)};
    h.clickToolbar(Cmd::TextExport);

    // Decodes the file with the same encoding value and then checks the raw bytes: UTF-8 carries
    // its byte order mark, UTF-16LE starts with FF FE, and Shift-JIS has neither mark.
    QCOMPARE(CStringCode().readText(encoding, path), onDisk(expected));
    const QByteArray bytes = readBytes(path);
    if (encoding == Encoding::Utf8)
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + onDisk(expected).toUtf8());
    if (encoding == Encoding::Utf16Le)
        QVERIFY(bytes.startsWith("\xFF\xFE"));
    if (encoding == Encoding::ShiftJis)
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE"));
    QCOMPARE(h.prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(h.prompter.questions.size(), target == 0 && headings ? 1 : 0);
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"物語.qlo - Quillory"_s);
    QCOMPARE(h.chooser.exportRequests.first().fileName, u"場面二"_s);
}

// By default item 0 is selected, so a target-0 export without headings writes only "朝。\r\n" after
// the byte order mark. Saving afterwards must go to the outline and leave the exported file
// untouched.
void TestUiExchange::saveAfterExportKeepsTheDocumentsFile()
{
    Harness h;
    QVERIFY(h.startWithStory());
    const QString path = h.text(u"a.txt"_s);
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::Utf8, false)};
    h.clickToolbar(Cmd::TextExport);
    const QByteArray exported = readBytes(path);
    QCOMPARE(exported, QByteArray("\xEF\xBB\xBF" "朝。\r\n"));

    h.focusEditor();
    // A key event with Key_unknown and text types 追 straight into the editor, so the document
    // becomes modified before Ctrl+S.
    QTest::sendKeyEvent(QTest::Click, h.editor(), Qt::Key_unknown, u"追"_s, {});
    QTest::keyClick(h.frame(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(readBytes(path), exported);
    QVERIFY(!h.doc().isModified());
    // Reading the saved outline shows the typed character reached the first body, so the save went
    // to story.
    QVERIFY(nativeBodies(h.story).first().contains(u"追"_s));
}

// Shift+Alt+A starts the external application from the editor. The chooser suggests the outline's
// name, and the program and the chosen path, both containing spaces, reach the launcher unsplit;
// the path is the only argument.
void TestUiExchange::externalAppByKey()
{
    Harness h;
    QVERIFY(h.startWithStory());
    h.doc().settings().Appli_File = u"/opt/組版 ツール/run"_s;
    const QString path = h.text(u"原稿 最終.csv"_s);
    h.chooser.exchangeAnswers = {FakeFileChooser::choose(path)};
    h.focusEditor();
    QTest::keyClick(h.frame(), Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    QCOMPARE(h.chooser.appFileRequests.size(), 1);
    QCOMPARE(h.chooser.appFileRequests.first().fileName, u"物語.qlo"_s);
    QCOMPARE(h.launcher.runs.size(), 1);
    QCOMPARE(h.launcher.runs.first().program, u"/opt/組版 ツール/run"_s);
    QCOMPARE(h.launcher.runs.first().arguments, QStringList{path});
}

void TestUiExchange::dialogsCarryTheirControls()
{
    // A null combo gives an empty list, so a dialog without that control compares as empty.
    const auto texts = [](const QComboBox *combo) {
        QStringList list;
        for (int i = 0; combo && i < combo->count(); ++i)
            list.append(combo->itemText(i));
        return list;
    };
    // When set, names a folder where a picture of each dialog is saved.
    const QString shots = qEnvironmentVariable("QUILLORY_SHOTS");

    TextImportRequest import;
    import.folder = QDir::tempPath();
    import.fileName = u"第一章"_s;
    import.renameChecked = true;
    // Builds the real Qt dialog without a parent and without running it, so its controls can be
    // set and read directly.
    QtFileChooser::Dialog in = QtFileChooser::buildTextImportDialog(import, nullptr);
    QCOMPARE(in.dialog->windowTitle(), u"テキストインポート"_s);
    QCOMPARE(texts(in.kinds), QStringList{u"テキストファイル　(*.txt)"_s});
    QCOMPARE(texts(in.target), (QStringList{u"読込先：選択ノード"_s, u"読込先：クリップボード"_s}));
    // Import offers four encodings, with the first preselected; export offers three.
    QCOMPARE(texts(in.encoding).size(), 4);
    QCOMPARE(in.encoding->currentIndex(), 0);
    QCOMPARE(in.option->text(), u"ラベルをファイル名で置き換える"_s);
    QVERIFY(in.option->isChecked());
    in.target->setCurrentIndex(1);
    in.encoding->setCurrentIndex(3);
    in.dialog->selectFile(QDir::tempPath() + u"/x.txt"_s);
    // Reads back the indices and check state just set on the controls.
    FileChoice choice = QtFileChooser::choiceOf(in, true);
    QCOMPARE(choice.targetIndex, 1);
    QCOMPARE(choice.encodingIndex, 3);
    QVERIFY(choice.optionChecked);

    TextExportRequest request;
    request.folder = QDir::tempPath();
    request.fileName = u"場面"_s;
    // The export encoding combo is preselected from this value, and choiceOf maps the selection
    // back to the same Encoding value.
    request.encodingIndex = Encoding::ShiftJis;
    request.headingsChecked = true;
    QtFileChooser::Dialog out = QtFileChooser::buildTextExportDialog(request, nullptr);
    QCOMPARE(out.dialog->windowTitle(), u"テキストアウトポート"_s);
    QCOMPARE(out.dialog->acceptMode(), QFileDialog::AcceptSave);
    // Overwrite confirmation stays on for the save dialog.
    QVERIFY(!out.dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(texts(out.target),
             (QStringList{u"対象：選択ノード"_s, u"連結：指定階層ノード"_s, u"連結：全てのノード"_s}));
    QCOMPARE(texts(out.encoding),
             (QStringList{u"エンコード：Shift-JIS"_s, u"エンコード：UTF-8"_s, u"エンコード：UTF-16(LE)"_s}));
    out.dialog->selectFile(QDir::tempPath() + u"/y.txt"_s);
    choice = QtFileChooser::choiceOf(out, true);
    QCOMPARE(choice.encodingIndex, Encoding::ShiftJis);
    QVERIFY(choice.optionChecked);
    QVERIFY(!choice.launchChecked);
    QCOMPARE(out.launch->text(), u"外部アプリケーション起動"_s);

    AppFileRequest app;
    app.folder = QDir::tempPath();
    QtFileChooser::Dialog pick = QtFileChooser::buildAppFileDialog(app, nullptr);
    QCOMPARE(pick.dialog->windowTitle(), u"アプリケーションに渡すファイルの選択"_s);
    QCOMPARE(texts(pick.kinds), (QStringList{u"テキストファイル"_s, u"階層付ＣＳＶファイル"_s}));

    // Every extra control is shown whole at the dialog's own size.
    for (const QtFileChooser::Dialog *d : {&in, &out, &pick}) {
        d->dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(d->dialog.get()));
        for (QWidget *w : {static_cast<QWidget *>(d->target), static_cast<QWidget *>(d->encoding),
                           static_cast<QWidget *>(d->option), static_cast<QWidget *>(d->launch)}) {
            if (!w)
                continue;
            QVERIFY(w->isVisible());
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        }
        if (!shots.isEmpty())
            d->dialog->grab().save(shots + u'/' + d->dialog->windowTitle() + u".png"_s);
        d->dialog->hide();
    }
}

// Uses the real launcher with the system touch and sleep, skipping when either is missing.
// Touching a name with spaces must create exactly one file, which shows the path was passed as one
// argument.
void TestUiExchange::launcherWaitsBehindANote()
{
    const QString touch = QStandardPaths::findExecutable(u"touch"_s);
    const QString sleep = QStandardPaths::findExecutable(u"sleep"_s);
    if (touch.isEmpty() || sleep.isEmpty())
        QSKIP("touch and sleep are needed");
    QTemporaryDir dir;
    QtLauncher launcher;
    const QString path = dir.filePath(u"名前 に 空白.txt"_s);
    QCOMPARE(launcher.runAndWait(touch, {path}), Launcher::Result::Finished);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // While the program runs a modal note names it and takes no Escape.
    QString shown;
    bool modal = false;
    // This runs while runAndWait is still waiting, so the note must already be the active modal
    // widget; Escape is sent to it before its label is read.
    QTimer::singleShot(150, [&] {
        QWidget *note = QApplication::activeModalWidget();
        modal = note != nullptr;
        if (note) {
            QTest::keyClick(note, Qt::Key_Escape);
            if (auto *label = note->findChild<QLabel *>())
                shown = label->text();
        }
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(launcher.runAndWait(sleep, {u"0.6"_s}), Launcher::Result::Finished);
    // A 0.6 s sleep lasting at least 500 ms shows that the Escape at 150 ms did not end the wait.
    QVERIFY(clock.elapsed() >= 500);
    QVERIFY(modal);
    QVERIFY(shown.contains(sleep));
    // The note is gone once runAndWait returns.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestUiExchange::launcherRefusesWhatCannotStart()
{
    QtLauncher launcher;
    // A path that cannot start gives NotStarted and leaves no note open.
    QCOMPARE(launcher.runAndWait(u"/nowhere/no such program"_s, {u"a"_s}), Launcher::Result::NotStarted);
    QVERIFY(!QApplication::activeModalWidget());
}

// QTEST_MAIN creates the QApplication that the widgets and clipboard need.
QTEST_MAIN(TestUiExchange)
#include "tst_ui_exchange.moc"
