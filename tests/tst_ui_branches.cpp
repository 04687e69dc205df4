// Branches, the external editor and the single page through the window's
// own menus and keys, with scripted dialogs and stand-in editor programs.
#include "AppFixture.h"
#include "FileBytes.h"
#include "OutlineText.h"

#include "CommandIds.h"
#include "Messages.h"
#include "exchange/ExternalEdit.h"
#include "tree/OutlineTreeModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Four nodes as level and body pairs; the expected outlines below print each body's first line as
// the label with its level appended, so the first node reads as 登場人物1.
const QList<std::pair<qint32, QString>> Story = {
    {1, u"登場人物\r\n一覧"_s},
    {2, u"主人公\r\n十七歳"_s},
    {2, u"友人\r\n同級生"_s},
    {1, u"第一章\r\nこれは draft の本文。"_s},
};

// The menu entry of a command, as the user reaches it from the menu bar.
QAction *menuEntry(CMainFrame &frame, int id)
{
    // Searches only the menus directly under the menu bar, matching the command id stored in each
    // action's data; deeper submenus are not walked.
    for (QAction *top : frame.menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction *a : top->menu()->actions()) {
            if (a->data().toInt() == id)
                return a;
        }
    }
    // No entry with that id gives null, which the tests check before triggering anything.
    return nullptr;
}

// Presses the note's button once it is up; gives up after `waitMs`.
// Returns the note's state when it pressed: visible or not.
struct NoteWatcher
{
    // Set only if the note was the active modal widget when the timer fired.
    bool seen = false;
    QString text;
    QImage shot;

    // The lambda captures this, so the watcher must still exist when the timer fires; if the note
    // has already closed by then, nothing is recorded and seen stays false.
    void pressAfter(int delayMs)
    {
        QTimer::singleShot(delayMs, [this] {
            QWidget *note = QApplication::activeModalWidget();
            if (!note || note->objectName() != u"externalEditorNote"_s)
                return;
            seen = true;
            if (auto *label = note->findChild<QLabel *>(u"note"_s))
                text = label->text();
            // Grabbed before the click, so the picture shows the note still open.
            shot = note->window()->grab().toImage();
            // Clicking the button ends the modal wait that the key click is blocked in.
            if (auto *button = note->findChild<QAbstractButton *>(u"takeBack"_s))
                button->click();
        });
    }
};

struct Harness : AppFixture
{
    explicit Harness(const SettingValues &settings)
        : AppFixture(settings)
    {
    }
    void select(const QString &label)
    {
        // Selects by the node number looked up from the label; processing events lets the
        // selection reach the frame before the next step.
        tree()->selectItem(numberOf(doc().store(), label));
        QCoreApplication::processEvents();
    }
    // Same label-and-level format as outlineOf, so tree rows and store can be compared with one
    // string.
    QString rows() const { return rowsOf(*tree()->model()); }
};

// Screenshots are written only when QUILLORY_SHOTS names a folder; otherwise the image is dropped.
void saveShot(const QImage &image, const char *name)
{
    const QByteArray folder = qgetenv("QUILLORY_SHOTS");
    if (!folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + u'/' + QLatin1String(name));
}

} // namespace

class TestUiBranches : public QObject
{
    Q_OBJECT

private slots:
    void branchExportAndImportThroughTheMenus();
    void externalEditorThatEditsAndExits();
    void externalEditorThatHandsTheFileOn();
    void singlePageThroughTheKeys();
    void closingAnUnsavedPageOffersTheTextSave();
};

void TestUiBranches::branchExportAndImportThroughTheMenus()
{
    Harness h({{u"TitleText"_s, 0}, {u"Display_Lable"_s, 1}, {u"TreeExpand"_s, 1}});
    QVERIFY(h.start(h.writeOutline(u"物語.qlo"_s, Story)));
    // Both commands are reached through the menu bar, as a user would, rather than by calling the
    // frame.
    QAction *exportEntry = menuEntry(*h.frame(), Cmd::NodeExport);
    QAction *importEntry = menuEntry(*h.frame(), Cmd::NodeImport);
    QVERIFY(exportEntry && importEntry);

    h.focusTree();
    h.select(u"登場人物"_s);
    // Enabled states are checked only after an explicit refresh following the selection change.
    h.frame()->refreshCommandStates();
    QVERIFY(exportEntry->isEnabled());
    QVERIFY(!importEntry->isEnabled());
    const QString branch = h.data(u"人物.qlo"_s);
    h.chooser.fileAnswers = {FakeFileChooser::choose(branch)};
    exportEntry->trigger();
    // Exporting 登場人物 takes the node and its two deeper children and stops at 第一章, the next node
    // back at level 1.
    QCOMPARE(nativeBodies(branch), (QStringList{u"登場人物\r\n一覧"_s, u"主人公\r\n十七歳"_s, u"友人\r\n同級生"_s}));
    QVERIFY(h.prompter.messages.first().startsWith(u"NO = 0    階層 = 1    ラベル = 登場人物\r\n"_s));
    // Exporting leaves the document unmodified.
    QVERIFY(!h.doc().isModified());

    h.select(u"第一章"_s);
    h.frame()->refreshCommandStates();
    QVERIFY(!exportEntry->isEnabled());
    // On 第一章 the two entries swap: export off, import on.
    QVERIFY(importEntry->isEnabled());
    h.chooser.fileAnswers = {FakeFileChooser::choose(branch)};
    importEntry->trigger();
    // The branch lands after 第一章 one level deeper than it was saved: levels 1, 2, 2 become 2, 3,
    // 3.
    const QString imported = u"登場人物1 主人公2 友人2 第一章1 登場人物2 主人公3 友人3"_s;
    QCOMPARE(outlineOf(h.doc().store()), imported);
    QCOMPARE(h.rows(), imported);
    // The selection stays on the node that received the import.
    QCOMPARE(h.tree()->currentIndex().data().toString(), u"第一章"_s);
    QCOMPARE(h.prompter.messages.last(), u"Qloe ファイルの読込です"_s);
    QVERIFY(h.doc().isModified());

    // Alt+Z takes exactly the branch away, Alt+Y brings it back.
    QTest::keyClick(h.tree(), Qt::Key_Z, Qt::AltModifier);
    // Undo removes the three imported rows and nothing else.
    QCOMPARE(h.rows(), u"登場人物1 主人公2 友人2 第一章1"_s);
    QTest::keyClick(h.tree(), Qt::Key_Y, Qt::AltModifier);
    QCOMPARE(h.rows(), imported);
}

void TestUiBranches::externalEditorThatEditsAndExits()
{
    Harness h({{u"TitleText"_s, 0}, {u"Display_Lable"_s, 1}, {u"EditEncode"_s, 2}});
    h.backend.setRaw(SettingsSection::Settings, u"Editor_File", QStringLiteral(QUILLORY_FAKE_EDITOR));
    QVERIFY(h.start(h.writeOutline(u"物語.qlo"_s, Story)));
    h.focusTree();
    h.select(u"第一章"_s);
    NoteWatcher watcher;
    // The clock check below expects the wait to end well before this fallback press.
    watcher.pressAfter(15000); // only if the wait failed to end by itself
    QElapsedTimer clock;
    clock.start();
    // The key click returns only once the editor's wait is over.
    QTest::keyClick(h.tree(), Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY2(!watcher.seen, "the note should close when the editor exits");
    QVERIFY(clock.elapsed() < 10000);

    // Read back line by line, every line ends in CR LF.
    QCOMPARE(h.editor()->text(), u"第一章\r\nこれは final の本文。\r\n"_s);
    QVERIFY(h.doc().isModified());
    // The exchange file holds a UTF-8 byte order mark and the body without its label line and
    // without a trailing line break.
    QCOMPARE(readBytes(ExternalEdit::exchangePath(h.doc())),
             QByteArray("\xEF\xBB\xBF") + u"これは final の本文。"_s.toUtf8());
    // One Ctrl+Z gives the text from before the round trip.
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.editor()->text(), u"第一章\r\nこれは draft の本文。"_s);
}

void TestUiBranches::externalEditorThatHandsTheFileOn()
{
    // Display_Lable 0 hides the label line in the editor, as the expected text shows.
    Harness h({{u"TitleText"_s, 0}, {u"Display_Lable"_s, 0}, {u"EditEncode"_s, 2}});
    h.backend.setRaw(SettingsSection::Settings, u"Editor_File", QStringLiteral(QUILLORY_FAKE_EDITOR_HANDS_OFF));
    QVERIFY(h.start(h.writeOutline(u"物語.qlo"_s, Story)));
    h.focusTree();
    h.select(u"第一章"_s);
    // The program is gone at once, the edit lands 600 ms later: the note
    // must still be up after that, and the button takes the text.
    NoteWatcher watcher;
    // Two seconds leaves room for the edit that lands at 600 ms, so the note must still be open
    // when pressed.
    watcher.pressAfter(2000);
    QTest::keyClick(h.tree(), Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(watcher.seen);
    QVERIFY(watcher.text.contains(u"で編集中です"_s));
    saveShot(watcher.shot, "external-editor-note.png");
    // The taken-back text carries no label line, matching the label-free display.
    QCOMPARE(h.editor()->text(), u"これは final の本文。\r\n"_s);
    QVERIFY(h.doc().isModified());

    // The store gets it at the next write-back.
    h.select(u"登場人物"_s);
    // Moving the selection writes the editor back, and the store's body regains the label line in
    // front of the text.
    QCOMPARE(h.doc().store().getBody(numberOf(h.doc().store(), u"第一章"_s)), u"第一章\r\nこれは final の本文。\r\n"_s);
}

void TestUiBranches::singlePageThroughTheKeys()
{
    Harness h({{u"TitleText"_s, 0}, {u"Display_Lable"_s, 1}, {u"FileSaveMsg"_s, 0}});
    QVERIFY(h.start(h.writeOutline(u"物語.qlo"_s, Story)));
    h.focusTree();
    // The tree pane has width in outline mode; single page collapses it to zero.
    QVERIFY(h.frame()->treeColumnWidth() > 0);

    // Ctrl+E opens the text-load dialog; with no scripted answer it is cancelled, yet the window
    // still switches to single page with an empty editor.
    QTest::keyClick(h.tree(), Qt::Key_E, Qt::ControlModifier); // dialog cancelled
    QCoreApplication::processEvents();
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"Noame.txt - Quillory"_s);
    QCOMPARE(h.frame()->treeColumnWidth(), 0);
    QCOMPARE(h.frame()->paneText(1), u"シングルモード"_s);
    QCOMPARE(h.editor()->text(), QString());
    QCOMPARE(h.chooser.fileRequests.last().title, u"テキストファイル読込"_s);
    h.frame()->refreshCommandStates();
    // Outline-only commands are all off; the id is printed on failure to name the one left on.
    for (int id : {Cmd::FileSave, Cmd::FileSaveAs, Cmd::ViewChange, Cmd::ExternalEditor, Cmd::NodeImport,
                   Cmd::NodeExport, Cmd::TreeAddBelow})
        QVERIFY2(!h.frame()->isCommandEnabled(id), qPrintable(QString::number(id)));
    QVERIFY(h.frame()->isCommandEnabled(Cmd::TextSave));

    // Typed text counts whole, its first line included.
    h.focusEditor();
    QTest::keyClicks(h.editor(), u"abc"_s);
    QTest::keyClick(h.editor(), Qt::Key_Return);
    QTest::keyClicks(h.editor(), u"de"_s);
    h.editor()->viewport()->repaint(); // the panes follow the painted text
    // Five characters counted: abc and de, the line break not counted.
    QCOMPARE(h.frame()->paneText(2), u" 文字数 : 5 字"_s);
    QVERIFY(h.doc().isModified());
    saveShot(h.frame()->grab().toImage(), "single-page.png");

    const QString target = h.user + u"/Text/頁.txt"_s;
    h.chooser.fileAnswers = {FakeFileChooser::choose(target, 1, 2)};
    QTest::keyClick(h.editor(), Qt::Key_W, Qt::ControlModifier);
    // Fourteen bytes after the UTF-16 little-endian byte order mark: seven characters of two bytes
    // each, CR and LF included.
    QCOMPARE(readBytes(target), QByteArray::fromHex("FFFE") + QByteArray("a\0b\0c\0\r\0\n\0d\0e\0", 14));
    QVERIFY(!h.doc().isModified());
    // Saving the page to 頁.txt leaves the window title on Noame.txt.
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"Noame.txt - Quillory"_s);

    // Loading it back with detection, then leaving through New.
    h.chooser.fileAnswers = {FakeFileChooser::choose(target, 1, 0)};
    QTest::keyClick(h.editor(), Qt::Key_E, Qt::ControlModifier);
    // Loading back adds a CR LF after the last line.
    QCOMPARE(h.editor()->text(), u"abc\r\nde\r\n"_s);
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"頁.txt - Quillory"_s);
    // Ctrl+N leaves single page and restores the tree and label mode.
    QTest::keyClick(h.editor(), Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(h.frame()->treeColumnWidth() > 0);
    QCOMPARE(h.frame()->paneText(1), u"ラベルモード"_s);
    QCOMPARE(h.frame()->windowTitle().remove(u"[*]"_s), u"タイトル - Quillory"_s);
}

void TestUiBranches::closingAnUnsavedPageOffersTheTextSave()
{
    Harness h({{u"TitleText"_s, 0}});
    // Started without an outline file.
    QVERIFY(h.start());
    h.focusTree();
    // No file answer is scripted, so the load dialog is cancelled and an empty page opens.
    QTest::keyClick(h.tree(), Qt::Key_E, Qt::ControlModifier);
    h.focusEditor();
    QTest::keyClicks(h.editor(), u"page"_s);
    // Yes, then the save dialog is called off: the window stays.
    h.prompter.answers = {Prompter::Answer::Yes};
    // Counted first so that exactly one new dialog can be checked after the close attempt.
    const qsizetype dialogs = h.chooser.fileRequests.size();
    // Close returns false because the save dialog after Yes got no file.
    QVERIFY(!h.frame()->close());
    QCOMPARE(h.prompter.questions.last(), Msg::text(Msg::SaveChangesQuestion));
    QCOMPARE(h.chooser.fileRequests.size(), dialogs + 1);
    QCOMPARE(h.chooser.fileRequests.last().title, u"テキストファイル保存"_s);
    // Nothing went through the save-request list; the page's save asks for a file through the
    // file-request list instead.
    QVERIFY(h.chooser.saveRequests.isEmpty());
    // Yes and a file: written, and the window closes.
    const QString target = h.user + u"/Text/閉.txt"_s;
    h.prompter.answers = {Prompter::Answer::Yes};
    h.chooser.fileAnswers = {FakeFileChooser::choose(target, 1, 1)};
    QVERIFY(h.frame()->close());
    // The closed page is written as a UTF-8 byte order mark plus the typed text, with no line
    // break appended.
    QCOMPARE(readBytes(target), QByteArray("\xEF\xBB\xBFpage"));
}

QTEST_MAIN(TestUiBranches)
#include "tst_ui_branches.moc"
