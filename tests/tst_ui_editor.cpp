/*
 * Tests for the editor pane CQuilloryEdit. The widget keeps line breaks as blocks, while the
 * document's text uses CR LF, and the tests check how positions map between the two. They also
 * check that each user edit leaves the right records in the undo history, and that program-set
 * text leaves none. Harness builds a document with a fake tree pane, a PaneRecorder for the status
 * panes and a window holding the editor, then loads the given bodies as items. Tests drive it with
 * real key, mouse, input-method and drag events, using perform for typing. Then they compare the
 * CR LF text, the history as recordLines prints it, the modified flag, the tree pane's calls and
 * the pane texts.
 */
#include "DocumentFixture.h"
#include "HistoryRecords.h"

#include "CommandIds.h"
#include "editor/CQuilloryEdit.h"
#include "editor/FindReplaceDialog.h"
#include "text/StatusMetrics.h"
#include "editor/StatusPanes.h"
#include "document/CQuilloryDoc.h"
#include "settings/SettingsBackend.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the last text sent to panes 1 to 5; any other index is dropped, so texts[0] stays empty.
class PaneRecorder : public StatusPanes
{
public:
    QString texts[6];
    void setPaneText(int index, const QString &text) override
    {
        if (index >= 1 && index <= 5)
            texts[index] = text;
    }
};

// What the widget holds, written with CR LF: the pane's own copy must match.
QString widgetTextCrLf(const QPlainTextEdit &edit)
{
    // toPlainText gives a plain LF between blocks, so each LF becomes CR LF. "ab" and "cd" on two
    // lines become "ab\r\ncd".
    QString text = edit.toPlainText();
    text.replace(QLatin1Char('\n'), u"\r\n"_s);
    return text;
}

// A document with one editor pane in a window of its own, on a user folder of
// its own (the document empties the work folder). `bodies` are the texts the
// editor shows: in clear mode each item gets the label line ClearLabel above.
const QString ClearLabel = u"見出し"_s;

struct Harness : UserFolderFixture
{
    // The default settings show the label line and set the font size to 14. Any further settings
    // are appended after these.
    explicit Harness(const QStringList &bodies, int displayLable = 1, const SettingValues &settings = {})
        : UserFolderFixture(SettingValues{{u"Display_Lable"_s, displayLable}, {u"Edit_FontSize"_s, 14}}
                            + settings)
    {
        // The user folder is an empty string; the fixture provides the folder the document works
        // on.
        doc = std::make_unique<CQuilloryDoc>(backend, &prompter, [] { return QString(); });
        // The tree pane is set before the editor and the items, so renames from the first edit
        // already reach the fake pane.
        doc->setTreePane(&tree);

        window = std::make_unique<QWidget>();
        // The editor is parented to the window, which deletes it. The raw pointer is only valid
        // while window lives.
        edit = new CQuilloryEdit(*doc, &panes, window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit);
        doc->setEditorPane(edit);

        for (const QString &body : bodies)
            doc->store().appendItem(1, displayLable ? body : ClearLabel + u"\r\n"_s + body);
        doc->refreshViews();
        // Calls made while loading are dropped, so each test sees only the tree calls its own
        // actions cause.
        tree.calls.clear();
    }

    // Shown, active and focused, so that keys take the way they take for a user.
    bool show(int width = 480, int height = 320)
    {
        window->resize(width, height);
        window->show();
        window->activateWindow();
        // Returns false instead of failing, so callers wrap the call in QVERIFY.
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        edit->setFocus();
        return edit->hasFocus();
    }

    // from and to are CR LF text positions. They are mapped to widget positions, with the anchor
    // at from and the cursor at to.
    void select(qint32 from, qint32 to)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(edit->widgetPosition(from));
        c.setPosition(edit->widgetPosition(to), QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }

    // The label of the first item, read from the document's store and not from the editor.
    QString label() const { return doc->store().labelOf(doc->store().items().front()); }

    // The members are destroyed in reverse order, so the window and the editor inside it go before
    // the document and the panes the editor was given.
    FakeTreePane tree;
    PaneRecorder panes;
    std::unique_ptr<CQuilloryDoc> doc;
    std::unique_ptr<QWidget> window;
    CQuilloryEdit *edit = nullptr;
};

// One user action: "text:..." typed character by character (Japanese as the
// keyboard delivers it), or "key:Return" / "key:Backspace" / "key:Delete" /
// "key:Shift+Return" / "key:Shift+Enter".
void perform(QWidget *w, const QString &action)
{
    if (action.startsWith(u"text:")) {
        for (const QChar c : action.mid(5)) {
            // ASCII goes through keyClick with its key code. Any other character is sent as a key
            // event that carries only its text, the way a keyboard delivers kana.
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    } else if (action == u"key:Return") {
        QTest::keyClick(w, Qt::Key_Return);
    } else if (action == u"key:Backspace") {
        QTest::keyClick(w, Qt::Key_Backspace);
    } else if (action == u"key:Delete") {
        QTest::keyClick(w, Qt::Key_Delete);
    } else if (action == u"key:Shift+Return") {
        QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier);
    } else if (action == u"key:Shift+Enter") {
        // The keypad Enter key carries KeypadModifier as well as Shift. An action string matching
        // no branch sends nothing.
        QTest::keyClick(w, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    }
}

} // namespace

class TestEditorPane : public QObject
{
    Q_OBJECT

private slots:
    void positionsMapToCrLf_data();
    void positionsMapToCrLf();
    void typingRecordsOneChangePerKey_data();
    void typingRecordsOneChangePerKey();
    void undoGivesBackTheReplacedText_data();
    void undoGivesBackTheReplacedText();
    void undoKeysGoBeforeWindowShortcuts();
    void programTextIsNeverRecorded();
    void inputMethodCommitIsTyping();
    void inputMethodOverASelectionUndoesExactly();
    void compositionOverASelectionIsOneChange_data();
    void compositionOverASelectionIsOneChange();
    void compositionCutShortStillRecordsItsDeletion();
    void cutPasteAndDropAreRecorded();
    void pastedBreaksAndOddCharactersUndoExactly_data();
    void pastedBreaksAndOddCharactersUndoExactly();
    void labelModeRenamesFromTheLabelLine();
    void pasteTakesTheWholeLabelLine();
    void statusPanesAfterTypingJapanese();
    void statusPanesFollowEveryKindOfEdit();
    void pageFormatBelowOne_data();
    void pageFormatBelowOne();
    void cursorRowCountsWrappedRows();
    void settingsGiveFontColoursAndMargins();
    void replaceAllUndoesAtOnce();
    void replaceStepsThroughMatches();
    void findAndReplaceTakeLineBreaksAsCrLf();
    void findDialog_data();
    void findDialog();
    void contextMenuShowsOnce();
    void activationAndCommandState();
};

void TestEditorPane::positionsMapToCrLf_data()
{
    QTest::addColumn<int>("widget");
    QTest::addColumn<int>("text");

    // "ab" CR LF CR LF "cd": the widget has "ab", break, break, "cd".
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("end of first line") << 2 << 2;
    // Widget position 3 is the start of the empty line, which comes after "ab" CR LF, so it maps
    // to text position 4.
    QTest::newRow("empty line") << 3 << 4;
    QTest::newRow("third line") << 4 << 6;
    QTest::newRow("inside third line") << 5 << 7;
    QTest::newRow("end") << 6 << 8;
}

void TestEditorPane::positionsMapToCrLf()
{
    QFETCH(int, widget);
    QFETCH(int, text);
    Harness h({u"ab\r\n\r\ncd"_s}, 0);
    QCOMPARE(h.edit->text(), u"ab\r\n\r\ncd"_s);
    QCOMPARE(h.edit->textPosition(widget), text);
    QCOMPARE(h.edit->widgetPosition(text), widget);
    // Between CR and LF: the end of that line.
    QCOMPARE(h.edit->widgetPosition(3), 2);
    // A text position past the end clamps to the widget's end, 6.
    QCOMPARE(h.edit->widgetPosition(999), 6);
}

void TestEditorPane::typingRecordsOneChangePerKey_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("history");

    QTest::newRow("letter after a line break")
        << u"ab\r\ncd"_s << 4 << u"text:x"_s << u"ab\r\nxcd"_s << QStringList{u"1 4 5 1 x"_s};
    QTest::newRow("two letters, two records")
        << u"ab\r\ncd"_s << 6 << u"text:xy"_s << u"ab\r\ncdxy"_s
        << QStringList{u"1 6 7 1 x"_s, u"1 7 8 1 y"_s};
    QTest::newRow("Japanese on the second line")
        << u"題\r\n本文"_s << 5 << u"text:春の"_s << u"題\r\n本文春の"_s
        << QStringList{u"1 5 6 1 春"_s, u"1 6 7 1 の"_s};
    QTest::newRow("Enter makes CR LF")
        << u"ab\r\ncd"_s << 1 << u"key:Return"_s << u"a\r\nb\r\ncd"_s
        << QStringList{u"1 1 3 2 \\r\\n"_s};
    QTest::newRow("Backspace takes a whole line break")
        << u"ab\r\ncd"_s << 4 << u"key:Backspace"_s << u"abcd"_s << QStringList{u"2 4 2 2 \\r\\n"_s};
    QTest::newRow("Delete before a line break")
        << u"ab\r\ncd"_s << 2 << u"key:Delete"_s << u"abcd"_s << QStringList{u"2 2 2 2 \\r\\n"_s};
    QTest::newRow("Backspace after two breaks")
        << u"a\r\n\r\nb"_s << 5 << u"key:Backspace"_s << u"a\r\nb"_s << QStringList{u"2 5 3 2 \\r\\n"_s};
    // The widget would make a line separator of these: a break on screen
    // that is no line break in the text.
    QTest::newRow("Shift+Return makes CR LF")
        << u"ab\r\ncd"_s << 1 << u"key:Shift+Return"_s << u"a\r\nb\r\ncd"_s
        << QStringList{u"1 1 3 2 \\r\\n"_s};
    QTest::newRow("Shift+Enter makes CR LF")
        << u"ab"_s << 2 << u"key:Shift+Enter"_s << u"ab\r\n"_s << QStringList{u"1 2 4 2 \\r\\n"_s};
    // One character written as two UTF-16 units. Caret 3 is after "a" and both units, and one key
    // deletes both.
    const QString pair = u"\U0001F600"_s;
    QTest::newRow("Backspace takes a surrogate pair")
        << u"a"_s + pair + u"\r\nb"_s << 3 << u"key:Backspace"_s << u"a\r\nb"_s
        << QStringList{u"2 3 1 2 "_s + pair};
    QTest::newRow("Delete takes a surrogate pair")
        << u"a"_s + pair + u"\r\nb"_s << 1 << u"key:Delete"_s << u"a\r\nb"_s
        << QStringList{u"2 1 1 2 "_s + pair};
}

void TestEditorPane::typingRecordsOneChangePerKey()
{
    QFETCH(QString, body);
    QFETCH(int, caret);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    QFETCH(QStringList, history);

    Harness h({body}, 0);
    QVERIFY(h.show());
    // setCaret takes CR LF text positions, like select.
    h.edit->setCaret(caret);
    // Cleared so that the check below proves the key itself set the flag.
    h.doc->setModified(false);
    perform(h.edit, action);

    QCOMPARE(h.edit->text(), expected);
    QCOMPARE(widgetTextCrLf(*h.edit), expected);
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()), history);
    QVERIFY(h.doc->isModified());
    // The snapshots the history was given are CR LF texts too.
    QCOMPARE(h.doc->afterState().text, expected);
    QCOMPARE(h.doc->beforeState().text, expected);
}

void TestEditorPane::undoGivesBackTheReplacedText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("afterTyping");

    // Positions 5 to 8 are "567"; X replaces them.
    QTest::newRow("three by one") << u"0123456789"_s << 5 << 8 << u"X"_s << u"01234X89"_s;
    QTest::newRow("one by another") << u"0123456789"_s << 5 << 6 << u"X"_s << u"01234X6789"_s;
    QTest::newRow("across line breaks")
        << u"春の朝\r\n窓を\r\n開けた"_s << 2 << 6 << u"夜"_s << u"春の夜を\r\n開けた"_s;
    QTest::newRow("a whole line with its break")
        << u"一\r\n二\r\n三"_s << 3 << 6 << u"x"_s << u"一\r\nx三"_s;
}

void TestEditorPane::undoGivesBackTheReplacedText()
{
    QFETCH(QString, body);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, typed);
    QFETCH(QString, afterTyping);

    Harness h({body}, 0);
    QVERIFY(h.show());
    h.select(from, to);
    perform(h.edit, u"text:"_s + typed);
    QCOMPARE(h.edit->text(), afterTyping);

    h.doc->setModified(false);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);
    QCOMPARE(widgetTextCrLf(*h.edit), body);
    // After undo the caret goes back to where the replaced text began.
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), from);
    // What is shown differs from what was saved: the undo is a change.
    QVERIFY(h.doc->isModified());

    QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), afterTyping);
    // After redo the caret sits after the typed text: from + 1 here.
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), from + typed.size());

    // Shift does not matter.
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(h.edit->text(), body);
    // The replacement leaves two records, and one undo takes back both.
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    // Nothing left to undo: the key does nothing.
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);

    // The undos were not recorded as changes of their own.
    QCOMPARE(h.doc->undoRedo().redoList().size(), 2);
}

// The window holds an action with the same three shortcuts. The editor must take those keys
// itself, so the action never fires.
void TestEditorPane::undoKeysGoBeforeWindowShortcuts()
{
    Harness h({u"abc"_s}, 0);
    auto *undoAction = new QAction(h.window.get());
    undoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    h.window->addAction(undoAction);
    QSignalSpy triggered(undoAction, &QAction::triggered);
    QVERIFY(h.show());

    h.edit->setCaret(3);
    perform(h.edit, u"text:d"_s);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"abc"_s);
    QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"abcd"_s);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(h.edit->text(), u"abc"_s);
    QCOMPARE(triggered.count(), 0);

    // With Alt it is another key, left to the window.
    auto *other = new QAction(h.window.get());
    // Ctrl+Alt+Z is another key. The window's action fires, and the text and the redo list stay as
    // they were.
    other->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    h.window->addAction(other);
    QSignalSpy otherTriggered(other, &QAction::triggered);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(otherTriggered.count(), 1);
    QCOMPARE(h.edit->text(), u"abc"_s);
    QCOMPARE(h.doc->undoRedo().redoList().size(), 1);

    // Alt with a letter belongs to the window even when it has no action
    // there: no letter in the text.
    for (Qt::Key key : {Qt::Key_U, Qt::Key_D, Qt::Key_L})
        QTest::keyClick(h.edit, key, Qt::AltModifier);
    QCOMPARE(h.edit->text(), u"abc"_s);
    QCOMPARE(h.doc->undoRedo().redoList().size(), 1);
}

void TestEditorPane::programTextIsNeverRecorded()
{
    Harness h({u"first"_s, u"second"_s}, 0);
    QVERIFY(h.show());
    h.doc->setModified(false);

    // Text set by the program records nothing and leaves the modified flag as it was.
    h.edit->setText(u"a\r\nb"_s);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(!h.doc->isModified());

    // Line breaks of any kind come back as the CR LF the widget makes of them.
    h.edit->setText(u"a\nb\rc\u2029d\r\ne"_s);
    QCOMPARE(h.edit->text(), u"a\r\nb\r\nc\r\nd\r\ne"_s);
    QCOMPARE(widgetTextCrLf(*h.edit), h.edit->text());
    // Characters the widget keeps as they are.
    h.edit->setText(u"x\u00a0y\u2028z\r\n"_s);
    QCOMPARE(h.edit->text(), u"x\u00a0y\u2028z\r\n"_s);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(!h.doc->isModified());

    // Typing after a program text: positions from the new text, and the
    // before-text is the program's text.
    h.edit->setText(u"line1\r\nline2"_s);
    // Caret 12 is the end of "line1" CR LF "line2": 5 + 2 + 5.
    h.edit->setCaret(12);
    perform(h.edit, u"text:!"_s);
    // The record's positions count from the program's text, not from the text loaded at the start.
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()), QStringList{u"1 12 13 1 !"_s});
    QVERIFY(h.doc->isModified());
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"line1\r\nline2"_s);

    // Selecting another item loads its text without recording anything and
    // empties the history.
    h.doc->setModified(false);
    // The second item, "second".
    h.doc->selectItem(1);
    QCOMPARE(h.edit->text(), u"second"_s);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(h.doc->undoRedo().redoList().isEmpty());
    QVERIFY(!h.doc->isModified());
    QCOMPARE(h.edit->textCursor().position(), 0);
}

void TestEditorPane::inputMethodCommitIsTyping()
{
    Harness h({u"題\r\n"_s}, 0);
    QVERIFY(h.show());
    // Caret 3 is after "題" CR LF.
    h.edit->setCaret(3);
    h.doc->setModified(false);

    // Composing shows text that is not yet the user's.
    QInputMethodEvent compose(u"かんじ"_s, {});
    QApplication::sendEvent(h.edit, &compose);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QCOMPARE(h.edit->text(), u"題\r\n"_s);
    QVERIFY(!h.doc->isModified());

    QInputMethodEvent commit;
    commit.setCommitString(u"漢字"_s);
    QApplication::sendEvent(h.edit, &commit);
    QCOMPARE(h.edit->text(), u"題\r\n漢字"_s);
    // Two characters are inserted at 3, ending at 5.
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()), QStringList{u"1 3 5 2 漢字"_s});
    QVERIFY(h.doc->isModified());
    QCOMPARE(h.panes.texts[5], u"    2 行 , 3 列"_s);
}

void TestEditorPane::inputMethodOverASelectionUndoesExactly()
{
    const QString body = u"春の\r\n朝です"_s;

    // A commit straight over a selection across a line break: one change.
    Harness h({body}, 0);
    QVERIFY(h.show());
    h.select(1, 5); // "の", CR LF, "朝"
    QInputMethodEvent commit;
    commit.setCommitString(u"夏"_s);
    QApplication::sendEvent(h.edit, &commit);
    QCOMPARE(h.edit->text(), u"春夏です"_s);
    // The caret is after "春夏" on the first line: column 3.
    QCOMPARE(h.panes.texts[5], u"    1 行 , 3 列"_s);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);
    QCOMPARE(widgetTextCrLf(*h.edit), body);
    QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"春夏です"_s);
    // After redo the caret stands after "夏", at text position 2.
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), 2);

    // Composing over a selection takes the selection away at once; the
    // commit replaces it, and one undo gives the text back.
    Harness c({body}, 0);
    QVERIFY(c.show());
    c.select(1, 5);
    QInputMethodEvent compose(u"なつ"_s, {});
    QApplication::sendEvent(c.edit, &compose);
    QInputMethodEvent converted(u"夏"_s, {});
    QApplication::sendEvent(c.edit, &converted);
    // As soon as composition starts, the selection is gone from the text, and the preedit is not
    // part of text().
    QCOMPARE(c.edit->text(), u"春です"_s);
    QInputMethodEvent done;
    done.setCommitString(u"夏"_s);
    QApplication::sendEvent(c.edit, &done);
    QCOMPARE(c.edit->text(), u"春夏です"_s);
    QTest::keyClick(c.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c.edit->text(), body);
    // A single undo restores the selection's text and leaves nothing more to undo.
    QVERIFY(c.doc->undoRedo().undoList().isEmpty());

    // A cancelled composition leaves no trace.
    c.edit->setCaret(4);
    const qsizetype records = c.doc->undoRedo().undoList().size();
    QInputMethodEvent again(u"あき"_s, {});
    QApplication::sendEvent(c.edit, &again);
    // An empty preedit with no commit ends the composition without inserting anything.
    QInputMethodEvent cancel(QString(), {});
    QApplication::sendEvent(c.edit, &cancel);
    QCOMPARE(c.edit->text(), body);
    QCOMPARE(c.doc->undoRedo().undoList().size(), records);

    // A commit that replaces characters before the caret (reconversion).
    c.edit->setCaret(6);
    QInputMethodEvent reconvert;
    reconvert.setCommitString(u"夜"_s, -1, 1);
    QApplication::sendEvent(c.edit, &reconvert);
    QCOMPARE(c.edit->text(), u"春の\r\n朝夜す"_s);
    QTest::keyClick(c.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c.edit->text(), body);
}

void TestEditorPane::compositionOverASelectionIsOneChange_data()
{
    QTest::addColumn<int>("displayLable");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("expected");

    // いい天気 is selected in each: on the label line in label mode, in the
    // first line shown in clear mode, and after a line break.
    const QString line = u"今日はいい天気です"_s;
    QTest::newRow("clear mode, committed") << 0 << line << true << u"今日は雨です"_s;
    QTest::newRow("clear mode, cancelled") << 0 << line << false << line;
    QTest::newRow("label line, committed")
        << 1 << line + u"\r\n本文"_s << true << u"今日は雨です\r\n本文"_s;
    QTest::newRow("label line, cancelled") << 1 << line + u"\r\n本文"_s << false << line + u"\r\n本文"_s;
    QTest::newRow("below the label line, committed")
        << 1 << u"題\r\n"_s + line << true << u"題\r\n今日は雨です"_s;
}

// The editor shows the body as it is in both modes, so the index of いい天気 in the body is also its
// text position.
void TestEditorPane::compositionOverASelectionIsOneChange()
{
    QFETCH(int, displayLable);
    QFETCH(QString, body);
    QFETCH(bool, committed);
    QFETCH(QString, expected);

    Harness h({body}, displayLable);
    QVERIFY(h.show());
    const qint32 from = qint32(body.indexOf(u"いい天気"_s));
    const qint32 to = from + 4;
    const QString labelBefore = h.label();
    h.select(from, to);
    h.doc->setModified(false);

    // The composition shows in place of the selection; nothing of the
    // user's is changed before the commit.
    QInputMethodEvent first(u"あ"_s, {});
    QApplication::sendEvent(h.edit, &first);
    QInputMethodEvent second(u"あめ"_s, {});
    QApplication::sendEvent(h.edit, &second);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(!h.doc->isModified());
    // No rename reaches the tree pane while the composition is open.
    QVERIFY(h.tree.calls.isEmpty());
    QCOMPARE(h.label(), labelBefore);

    QInputMethodEvent last;
    if (committed)
        last.setCommitString(u"雨"_s);
    QApplication::sendEvent(h.edit, &last);
    QCOMPARE(h.edit->text(), expected);
    QCOMPARE(widgetTextCrLf(*h.edit), expected);

    if (!committed) {
        // The selection is back as it was, and nothing happened.
        QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionStart()), from);
        QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionEnd()), to);
        QVERIFY(h.doc->undoRedo().undoList().isEmpty());
        QVERIFY(!h.doc->isModified());
        QVERIFY(h.tree.calls.isEmpty());
        // Typing over it now is one change as ever.
        perform(h.edit, u"text:x"_s);
        QCOMPARE(h.edit->text(), QString(body).replace(from, 4, u"x"_s));
        QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.edit->text(), body);
        return;
    }

    // One replacement, the label renamed once, at the commit.
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()),
             (QStringList{u"2 %1 %1 4 いい天気"_s.arg(from), u"21 %1 %2 1 雨"_s.arg(from).arg(from + 1)}));
    QVERIFY(h.doc->isModified());
    // The label line is the text before the first CR, and only in label mode. In "今日はいい天気です" CR LF
    // "本文" the match starts at 5, before the CR at 9. In "題" CR LF followed by that line, it
    // starts at 5, after the CR at 1.
    const bool onLabelLine = displayLable != 0 && from < body.indexOf(u"\r"_s);
    QCOMPARE(h.tree.calls, onLabelLine ? QStringList{u"setSelectedLabel 今日は雨です"_s} : QStringList());
    QCOMPARE(h.label(), onLabelLine ? u"今日は雨です"_s : labelBefore);

    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);
    QCOMPARE(widgetTextCrLf(*h.edit), body);
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), from);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QCOMPARE(h.label(), labelBefore);
    QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), expected);
}

void TestEditorPane::compositionCutShortStillRecordsItsDeletion()
{
    // A composition the input method drops without a word (the user clicked
    // elsewhere): the deletion of the selection stands and is recorded, so
    // the document knows it has a change to save.
    Harness h({u"今日はいい天気です\r\n二行目"_s}, 0);
    QVERIFY(h.show());
    // Positions 3 to 7 are いい天気.
    h.select(3, 7);
    h.doc->setModified(false);
    QInputMethodEvent compose(u"あめ"_s, {});
    QApplication::sendEvent(h.edit, &compose);
    // A click on the second line ends the composition without a commit.
    const QRect second = h.edit->cursorRect(QTextCursor(h.edit->document()->findBlockByNumber(1)));
    QTest::mouseClick(h.edit->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(h.edit->text(), u"今日はです\r\n二行目"_s);
    QVERIFY(h.doc->isModified());
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()), QStringList{u"2 3 3 4 いい天気"_s});

    // The next key goes on from there as one change of its own.
    perform(h.edit, u"text:x"_s);
    // The typed x is a record of its own, so two undos are needed below.
    QCOMPARE(h.doc->undoRedo().undoList().size(), 2);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"今日はいい天気です\r\n二行目"_s);
}

void TestEditorPane::cutPasteAndDropAreRecorded()
{
    Harness h({u"ab\r\ncd\r\nef"_s}, 0);
    QVERIFY(h.show());

    h.select(1, 5); // "b", CR LF, "c"
    QTest::keyClick(h.edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"ad\r\nef"_s);
    // The clipboard gets the break as a plain LF, while the record keeps the CR LF.
    QCOMPARE(QApplication::clipboard()->text(), u"b\nc"_s);
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()), QStringList{u"2 1 1 4 b\\r\\nc"_s});

    // Caret 6 is the end of "ad" CR LF "ef".
    h.edit->setCaret(6);
    QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"ad\r\nefb\r\nc"_s);
    // The pasted "b" CR LF "c" is 4 units, from 6 to 10.
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()).last(), u"1 6 10 4 b\\r\\nc"_s);

    // Dropped text from elsewhere.
    h.edit->setCaret(0);
    QMimeData mime;
    mime.setText(u"新\n"_s);
    // The drop point is the centre of the caret's rectangle at the start of the text.
    const QPoint at = h.edit->cursorRect(h.edit->textCursor()).center();
    // Enter, move and drop are sent in the order a real drag delivers them.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.edit->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.edit->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.edit->viewport(), &drop);
    QCOMPARE(h.edit->text(), u"新\r\nad\r\nefb\r\nc"_s);
    // "新" with its LF arrives as "新" CR LF, 3 units at position 0.
    QCOMPARE(recordLines(h.doc->undoRedo().undoList()).last(), u"1 0 3 3 新\\r\\n"_s);

    // Three undos take back the drop, the paste and the cut.
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"ab\r\ncd\r\nef"_s);
}

void TestEditorPane::pastedBreaksAndOddCharactersUndoExactly_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("inText");

    // Every kind of break becomes CR LF. CR CR LF becomes two breaks, a trailing CR becomes CR LF,
    // and NUL and a surrogate pair are kept as they are.
    QTest::newRow("lone CR") << u"x\ry"_s << u"x\r\ny"_s;
    QTest::newRow("lone LF") << u"x\ny"_s << u"x\r\ny"_s;
    QTest::newRow("CR CR LF") << u"x\r\r\ny"_s << u"x\r\n\r\ny"_s;
    QTest::newRow("paragraph separator") << u"x\u2029y"_s << u"x\r\ny"_s;
    // Built with an explicit length because the literal holds a NUL.
    QTest::newRow("NUL") << QString::fromUtf16(u"x\0y", 3) << QString::fromUtf16(u"x\0y", 3);
    QTest::newRow("surrogate pair") << u"x\U0001F600y"_s << u"x\U0001F600y"_s;
    QTest::newRow("trailing CR") << u"xy\r"_s << u"xy\r\n"_s;
}

void TestEditorPane::pastedBreaksAndOddCharactersUndoExactly()
{
    QFETCH(QString, clip);
    QFETCH(QString, inText);
    const QString body = u"ab\r\n\r\ncd\r\nef"_s;
    // Start, inside a line, end of a line, an empty line, the very end.
    for (qint32 caret : {0, 1, 2, 4, 12}) {
        Harness h({body}, 0);
        QVERIFY(h.show());
        h.edit->setCaret(caret);
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);
        const QString after = body.left(caret) + inText + body.mid(caret);
        QCOMPARE(h.edit->text(), after);
        // The caret ends after the pasted text, measured in CR LF units.
        QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), caret + inText.size());

        QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.edit->text(), body);
        QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), caret);
        QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(h.edit->text(), after);
        QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), caret + inText.size());
        // Typing goes on from there as from any caret.
        perform(h.edit, u"text:Q"_s);
        QCOMPARE(h.edit->text(), body.left(caret) + inText + u"Q"_s + body.mid(caret));
        QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.edit->text(), after);
    }
}

void TestEditorPane::labelModeRenamesFromTheLabelLine()
{
    Harness h({u"Old\r\nbody\r\nmore"_s}, 1);
    QVERIFY(h.show());
    QCOMPARE(h.doc->displayMode(), int(DisplayMode::Label));

    // Caret 3 is the end of the label "Old".
    h.edit->setCaret(3);
    perform(h.edit, u"text:X"_s);
    QCOMPARE(h.tree.calls, QStringList{u"setSelectedLabel OldX"_s});
    QCOMPARE(h.label(), u"OldX"_s);

    // Below the label line nothing is renamed.
    h.tree.calls.clear();
    h.edit->setCaret(qint32(h.edit->text().size()));
    perform(h.edit, u"text:Y"_s);
    QVERIFY(h.tree.calls.isEmpty());

    // Joining the label line with the next: the label follows the first CR.
    h.edit->setCaret(6);
    perform(h.edit, u"key:Backspace"_s);
    QCOMPARE(h.edit->text(), u"OldXbody\r\nmoreY"_s);
    QCOMPARE(h.tree.calls, QStringList{u"setSelectedLabel OldXbody"_s});

    // An undo that changes the label line renames as well.
    h.tree.calls.clear();
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.tree.calls, QStringList{u"setSelectedLabel OldX"_s});
    QCOMPARE(h.label(), u"OldX"_s);

    // Clear mode shows no label line: typing at the top renames nothing.
    Harness clear({u"body"_s}, 0);
    QVERIFY(clear.show());
    QCOMPARE(clear.edit->text(), u"body"_s);
    clear.edit->setCaret(0);
    perform(clear.edit, u"text:Z"_s);
    QVERIFY(clear.tree.calls.isEmpty());
    // In clear mode the item keeps the label line Harness gave it.
    QCOMPARE(clear.label(), ClearLabel);
}

void TestEditorPane::pasteTakesTheWholeLabelLine()
{
    Harness h({u"Old\r\nbody"_s}, 1);
    // A narrow window, so the pasted label line must wrap.
    QVERIFY(h.show(160, 200));
    const QString longLabel = u"A label line far wider than this narrow pane can show in one row"_s;
    QApplication::clipboard()->setText(longLabel + u"\nsecond "_s);
    h.edit->setCaret(0);
    QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(h.edit->text(), longLabel + u"\r\nsecond Old\r\nbody"_s);
    // The label line wraps on screen ...
    QVERIFY(h.edit->document()->firstBlock().layout()->lineCount() > 1);
    // ... and the label is still all of it.
    QCOMPARE(h.label(), longLabel);
    // The tree pane receives the whole label, not only its first screen row.
    QCOMPARE(h.tree.calls.last(), u"setSelectedLabel "_s + longLabel);
}

void TestEditorPane::statusPanesAfterTypingJapanese()
{
    Harness h({u"題名\r\n"_s}, 1);
    QVERIFY(h.show());
    // Caret 4 is after "題名" CR LF.
    h.edit->setCaret(4);
    perform(h.edit, u"text:春の朝"_s);
    // Forces a paint at once before the panes are read; the other pane checks in this file do the
    // same.
    h.edit->viewport()->repaint();

    QCOMPARE(h.panes.texts[1], u"ラベルモード"_s);
    // Label mode counts only the text below the label line: the three typed characters.
    QCOMPARE(h.panes.texts[2], u" 文字数 : 3 字"_s);
    QCOMPARE(h.panes.texts[3], u" 原稿用紙換算 : 1 枚"_s);
    QCOMPARE(h.panes.texts[4], u" 書式（ 30 字 : 40 行 ）: 1 頁"_s);
    QCOMPARE(h.panes.texts[5], u"    2 行 , 4 列"_s);

    // 21 more characters on the line: 2 rows of 20, still one sheet; with
    // 20 such lines the sheet is full.
    perform(h.edit, u"text:"_s + QString(21, QChar(0x3042)));
    // 3 + 21 = 24 characters on the line, so the caret is in column 25.
    QCOMPARE(h.panes.texts[5], u"    2 行 , 25 列"_s);
    // Each pass adds a break and one character. That gives 24 + 19 = 43 characters over 2 + 19 =
    // 21 rows of 20, one more than a sheet holds, hence 2 sheets.
    for (int i = 0; i < 19; ++i) {
        perform(h.edit, u"key:Return"_s);
        perform(h.edit, u"text:x"_s);
    }
    h.edit->viewport()->repaint();
    QCOMPARE(h.panes.texts[2], u" 文字数 : 43 字"_s);
    QCOMPARE(h.panes.texts[3], u" 原稿用紙換算 : 2 枚"_s);

    // Clear mode counts the whole text; single-page mode names itself.
    h.doc->settings().Display_Lable = 0;
    h.doc->setDisplayMode(DisplayMode::SinglePage);
    h.edit->viewport()->repaint();
    QCOMPARE(h.panes.texts[1], u"シングルモード"_s);
    // Clear mode also counts "題名": 43 + 2 = 45. The line breaks are not counted.
    QCOMPARE(h.panes.texts[2], u" 文字数 : 45 字"_s);
    h.doc->setDisplayMode(DisplayMode::Clear);
    h.edit->viewport()->repaint();
    QCOMPARE(h.panes.texts[1], u"クリアモード"_s);
}

void TestEditorPane::statusPanesFollowEveryKindOfEdit()
{
    // Counts kept change by change must equal counts over the whole text.
    Harness h({u"題\r\n"_s + QString(45, QChar(0x3042)) + u"\r\n\r\nshort\r\n"_s}, 1,
              {{u"Page_Row"_s, 7}, {u"Page_Col"_s, 3}});
    QVERIFY(h.show());
    // The panes as counted over the whole text, next to the panes shown.
    auto check = [&h](const char *step) {
        h.edit->viewport()->repaint();
        const QString text = h.edit->text();
        // The text from text() is paired with the widget's own text written with CR LF, so the two
        // copies are checked too.
        const QStringList expected{
            QString::fromLatin1(step), widgetTextCrLf(*h.edit),
            u" 文字数 : %1 字"_s.arg(StatusMetrics::countCharacters(text, true)),
            u" 原稿用紙換算 : %1 枚"_s.arg(StatusMetrics::countPages(text, 20, 20)),
            u" 書式（ 7 字 : 3 行 ）: %1 頁"_s.arg(StatusMetrics::countPages(text, 7, 3))};
        const QStringList shown{QString::fromLatin1(step), text, h.panes.texts[2], h.panes.texts[3],
                                h.panes.texts[4]};
        return shown == expected ? QString() : shown.join(u" | "_s) + u" != "_s + expected.join(u" | "_s);
    };

    QCOMPARE(check("loading"), QString());
    h.edit->setCaret(10);
    perform(h.edit, u"text:abc"_s);
    QCOMPARE(check("typing in a long line"), QString());
    perform(h.edit, u"key:Return"_s);
    QCOMPARE(check("breaking it"), QString());
    h.edit->setCaret(4);
    perform(h.edit, u"key:Backspace"_s);
    QCOMPARE(check("joining the label line"), QString());
    // Position 2 lies between the label line's CR and LF, which maps to the end of the label line,
    // so the deletion starts there.
    h.select(2, 20);
    perform(h.edit, u"key:Delete"_s);
    QCOMPARE(check("deleting across lines"), QString());
    QApplication::clipboard()->setText(u"x\n\nyyyyyyyyyyyyyyyyyyyyyyyyy\nz"_s);
    h.edit->setCaret(qint32(h.edit->text().size()));
    QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(check("pasting lines at the end"), QString());
    h.edit->replaceAll(u"y"_s, u"\u3044\u3044"_s, true);
    QCOMPARE(check("replacing all"), QString());
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(check("undo"), QString());
    h.edit->setText(u"\r\n\r\nab"_s);
    QCOMPARE(check("program text"), QString());
    QTest::keyClick(h.edit, Qt::Key_A, Qt::ControlModifier);
    perform(h.edit, u"key:Delete"_s);
    QCOMPARE(check("deleting everything"), QString());
    // With no text left the format pane shows 0 pages.
    QCOMPARE(h.panes.texts[4], u" 書式（ 7 字 : 3 行 ）: 0 頁"_s);
}

void TestEditorPane::pageFormatBelowOne_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("pane");

    // A format with zero or negative characters or lines gives 0 pages, and the pane still shows
    // the numbers as they were set.
    QTest::newRow("no lines per page") << 30 << 0 << u" 書式（ 30 字 : 0 行 ）: 0 頁"_s;
    QTest::newRow("no characters per line") << 0 << 40 << u" 書式（ 0 字 : 40 行 ）: 0 頁"_s;
    QTest::newRow("negative") << -5 << -1 << u" 書式（ -5 字 : -1 行 ）: 0 頁"_s;
    // At one character per line and one line per page each row is a page: 題, a, b, c, the empty
    // line, d, e and f make 8.
    QTest::newRow("one by one") << 1 << 1 << u" 書式（ 1 字 : 1 行 ）: 8 頁"_s;
}

void TestEditorPane::pageFormatBelowOne()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, pane);
    Harness h({u"題\r\nabc\r\n\r\nde"_s}, 1, {{u"Page_Row"_s, row}, {u"Page_Col"_s, col}});
    QVERIFY(h.show());
    h.edit->setCaret(qint32(h.edit->text().size()));
    perform(h.edit, u"text:f"_s);
    h.edit->viewport()->repaint();
    QCOMPARE(h.panes.texts[4], pane);

    // A new format through the options takes effect at once.
    h.doc->settings().Page_Row = 2;
    h.doc->settings().Page_Col = 2;
    // The settings are changed directly; applySettings makes the editor use them at once.
    h.edit->applySettings();
    h.edit->viewport()->repaint();
    // At 2 by 2 the same text takes 6 rows (題, "ab", "c", the empty line, "de", "f"), which is 3
    // pages of 2 rows.
    QCOMPARE(h.panes.texts[4], u" 書式（ 2 字 : 2 行 ）: 3 頁"_s);
}

void TestEditorPane::cursorRowCountsWrappedRows()
{
    // 120 wide characters in a window 200 pixels wide wrap into more than two rows.
    const QString longLine = QString(120, QChar(0x3042));
    Harness h({longLine + u"\r\nxy\r\n"_s}, 1);
    QVERIFY(h.show(200, 300));
    const int wrapped = h.edit->document()->firstBlock().layout()->lineCount();
    QVERIFY(wrapped > 2);

    // The key goes down at the start of the second line and comes up after
    // the typed letter there.
    h.edit->setCaret(122);
    perform(h.edit, u"text:z"_s);
    // cursorRow counts screen rows from 0, so the second line's row is the number of rows the
    // first one wraps into. The pane counts from 1: wrapped + 1, with column 2 after z.
    QCOMPARE(h.edit->cursorRow(), wrapped);
    QCOMPARE(h.edit->cursorColumn(), 1);
    QCOMPARE(h.panes.texts[5], u"    %1 行 , 2 列"_s.arg(wrapped + 1));

    // A click shows where it landed.
    h.edit->setCaret(0);
    const QRect second = h.edit->cursorRect(QTextCursor(h.edit->document()->findBlockByNumber(1)));
    // Clicks just right of the start of the second line.
    QTest::mouseClick(h.edit->viewport(), Qt::LeftButton, {}, second.center() + QPoint(1, 0));
    QCOMPARE(h.edit->cursorRow(), wrapped);
    QVERIFY(h.panes.texts[5].startsWith(u"    %1 行 , "_s.arg(wrapped + 1)));
}

void TestEditorPane::settingsGiveFontColoursAndMargins()
{
    Harness h({u"abc"_s}, 1,
              {{u"Edit_FontSize"_s, 23}, {u"Edit_Margin"_s, 17},
               {u"Edit_FontColor"_s, 0x00112233}, {u"Edit_BackColor"_s, 0x00C0D0E0}});
    // The font name is set on the settings directly, then applied together with the rest.
    h.doc->settings().Edit_FontName = u"Noto Sans CJK JP"_s;
    h.edit->applySettings();
    QVERIFY(h.show());

    QCOMPARE(h.edit->font().pixelSize(), 23);
    QCOMPARE(h.edit->font().family(), u"Noto Sans CJK JP"_s);
    // Colours are stored as 0x00BBGGRR.
    QCOMPARE(h.edit->palette().color(QPalette::Text), QColor(0x33, 0x22, 0x11));
    QCOMPARE(h.edit->palette().color(QPalette::Base), QColor(0xE0, 0xD0, 0xC0));
    // The margin on either side of the text.
    const QRect inside = h.edit->contentsRect();
    const QRect text = h.edit->viewport()->geometry();
    // The left margin is exactly 17 pixels. The right one is at least that, and the viewport may
    // end further in.
    QCOMPARE(text.left() - inside.left(), 17);
    QVERIFY(inside.right() - text.right() >= 17);
    // No margin above the text.
    QCOMPARE(text.top(), inside.top());
}

void TestEditorPane::replaceAllUndoesAtOnce()
{
    const QString body = u"aXbxc\r\nX 置換"_s;
    Harness h({body}, 0);
    QVERIFY(h.show());

    // Ctrl+R opens the replace dialog with the selection to look for.
    h.select(1, 2);
    QTest::keyClick(h.edit, Qt::Key_R, Qt::ControlModifier);
    auto *dialog = h.edit->findChild<FindReplaceDialog *>(u"replaceDialog"_s);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"置換"_s);
    QCOMPARE(dialog->findWhat(), u"X"_s);
    QCOMPARE(h.doc->replaceFlag(), 1);

    // "[&]" is inserted literally for each match; & does not stand for the match.
    dialog->findChild<QLineEdit *>(u"replaceWith"_s)->setText(u"[&]"_s);
    dialog->findChild<QPushButton *>(u"replaceAll"_s)->click();
    // Not matching case: the small x goes too.
    QCOMPARE(h.edit->text(), u"a[&]b[&]c\r\n[&] 置換"_s);
    // Each record of the replacement has a kind above ReplaceCommand.
    for (const CMD_ITEM &r : h.doc->undoRedo().undoList())
        QVERIFY(r.kind > CMD_ITEM::ReplaceCommand);

    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);
    QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"a[&]b[&]c\r\n[&] 置換"_s);

    // Matching case, replacing by nothing.
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    // Case matters here, so only the two capital Xs go, and the call returns 2.
    QCOMPARE(h.edit->replaceAll(u"X"_s, QString(), true), 2);
    QCOMPARE(h.edit->text(), u"abxc\r\n 置換"_s);
    // A search with no match replaces nothing and returns 0. The next undo therefore reverts the
    // two-match replacement.
    QCOMPARE(h.edit->replaceAll(u"none"_s, u"-"_s, false), 0);
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);
}

void TestEditorPane::replaceStepsThroughMatches()
{
    Harness h({u"ab ab\r\nab"_s}, 0);
    QVERIFY(h.show());
    h.edit->setCaret(0);

    // Nothing selected: the first press only finds.
    QVERIFY(h.edit->replaceSelection(u"ab"_s, u"X"_s, true));
    QCOMPARE(h.edit->text(), u"ab ab\r\nab"_s);
    QCOMPARE(h.edit->textCursor().selectedText(), u"ab"_s);
    QVERIFY(h.edit->replaceSelection(u"ab"_s, u"X"_s, true));
    QCOMPARE(h.edit->text(), u"X ab\r\nab"_s);
    QVERIFY(h.edit->replaceSelection(u"ab"_s, u"X"_s, true));
    QCOMPARE(h.edit->text(), u"X X\r\nab"_s);
    // The found one is on the next line.
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionStart()), 5);

    // Two replacements in a row undo together; typing ends the run.
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), u"ab ab\r\nab"_s);
    h.edit->setCaret(0);
    perform(h.edit, u"text:q"_s);
    // After the typed q, the last record is a plain insertion, not part of the replacement run.
    QCOMPARE(h.doc->undoRedo().undoList().constLast().kind, qint32(CMD_ITEM::Inserted));
}

void TestEditorPane::findAndReplaceTakeLineBreaksAsCrLf()
{
    const QString body = u"春の\r\n朝 春の\r\n朝"_s;
    Harness h({body}, 0);
    QVERIFY(h.show());
    h.edit->setCaret(0);

    // A line break pasted into the field looks for the line break of the text.
    QTest::keyClick(h.edit, Qt::Key_R, Qt::ControlModifier);
    auto *dialog = h.edit->findChild<FindReplaceDialog *>(u"replaceDialog"_s);
    QVERIFY(dialog);
    auto *what = dialog->findChild<QLineEdit *>(u"findWhat"_s);
    QApplication::clipboard()->setText(u"の\n朝"_s);
    what->clear();
    QTest::keyClick(what, Qt::Key_V, Qt::ControlModifier);
    // The field keeps the pasted LF as it is.
    QCOMPARE(dialog->findWhat(), u"の\n朝"_s);
    dialog->findChild<QPushButton *>(u"findNext"_s)->click();
    // の, CR LF and 朝 are 4 units: 1 to 5.
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionStart()), 1);
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionEnd()), 5);
    QTest::keyClick(h.edit, Qt::Key_F3);
    // The second "の" CR LF "朝" starts at 7, after "春の" CR LF "朝" and a space, then "春".
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionStart()), 7);
    // F3 wraps round to the first one.
    QTest::keyClick(h.edit, Qt::Key_F3);
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().selectionStart()), 1);

    // A replacement holding the searched text and a line break: each match
    // once, the caret after the last one, one undo and one redo for all.
    QApplication::clipboard()->setText(u"の\n朝\n"_s);
    auto *with = dialog->findChild<QLineEdit *>(u"replaceWith"_s);
    with->setFocus();
    QTest::keyClick(with, Qt::Key_V, Qt::ControlModifier);
    dialog->findChild<QPushButton *>(u"replaceAll"_s)->click();
    const QString after = u"春の\r\n朝\r\n 春の\r\n朝\r\n"_s;
    // Matches inside the inserted text are not replaced again, so each original match appears once
    // with the extra break.
    QCOMPARE(h.edit->text(), after);
    QCOMPARE(widgetTextCrLf(*h.edit), after);
    // The caret ends after the last replacement, here the very end of the text.
    QCOMPARE(h.edit->textPosition(h.edit->textCursor().position()), qint32(after.size()));

    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), body);
    QTest::keyClick(h.edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h.edit->text(), after);
    QCOMPARE(widgetTextCrLf(*h.edit), after);

    // One replacement: the selection is the match with its line break.
    QTest::keyClick(h.edit, Qt::Key_Z, Qt::ControlModifier);
    h.edit->setCaret(0);
    // A lone CR in the search string matches the text's CR LF. The first call selects "の" CR LF
    // "朝" and the second replaces it.
    QVERIFY(h.edit->replaceSelection(u"の\r朝"_s, u"-"_s, true));
    QVERIFY(h.edit->replaceSelection(u"の\r朝"_s, u"-"_s, true));
    QCOMPARE(h.edit->text(), u"春- 春の\r\n朝"_s);
}

void TestEditorPane::findDialog_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("found");

    // "aBc" CR LF "abC" CR LF "b"
    QTest::newRow("down, any case") << 0 << u"b"_s << false << true << 1;
    QTest::newRow("down, case") << 0 << u"b"_s << true << true << 6;
    // Caret 9 lies between the second line's CR and LF, which maps to the end of that line.
    // Nothing below matches "abc", so the search wraps to 0.
    QTest::newRow("down wraps") << 9 << u"abc"_s << false << true << 0;
    // Searching up from 9, B without case is the b at 6. With case it is the B at 1.
    QTest::newRow("up") << 9 << u"B"_s << false << false << 6;
    QTest::newRow("up, case") << 9 << u"B"_s << true << false << 1;
    // Searching up from 0 wraps to the last b, at 10.
    QTest::newRow("up wraps") << 0 << u"b"_s << true << false << 10;
    QTest::newRow("none") << 0 << u"z"_s << false << true << -1;
}

void TestEditorPane::findDialog()
{
    QFETCH(int, caret);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, down);
    QFETCH(int, found);

    Harness h({u"aBc\r\nabC\r\nb"_s}, 0);
    QVERIFY(h.show());
    h.edit->setCaret(caret);
    QTest::keyClick(h.edit, Qt::Key_F, Qt::ControlModifier);
    auto *dialog = h.edit->findChild<FindReplaceDialog *>(u"findDialog"_s);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), u"検索"_s);

    dialog->findChild<QLineEdit *>(u"findWhat"_s)->setText(what);
    dialog->findChild<QCheckBox *>(u"matchCase"_s)->setChecked(matchCase);
    dialog->findChild<QRadioButton *>(down ? u"searchDown"_s : u"searchUp"_s)->setChecked(true);
    dialog->findChild<QPushButton *>(u"findNext"_s)->click();

    const QTextCursor c = h.edit->textCursor();
    if (found < 0) {
        // When nothing matches, the selection is left empty.
        QVERIFY(!c.hasSelection());
        return;
    }
    QCOMPARE(h.edit->textPosition(c.selectionStart()), found);
    QCOMPARE(h.edit->textPosition(c.selectionEnd()), found + what.size());

    // F3 goes on from there the same way, and finds the same one again when
    // it is the only one.
    QTest::keyClick(h.edit, Qt::Key_F3);
    const qint32 next = h.edit->textPosition(h.edit->textCursor().selectionStart());
    // F3 lands on a match of the same text under the same case rule.
    QVERIFY(h.edit->text().mid(next, what.size()).compare(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0);
    if (h.edit->text().count(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) > 1)
        QVERIFY(next != found);
    // Searching records nothing.
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
}

void TestEditorPane::contextMenuShowsOnce()
{
    Harness h({u"abc"_s}, 0);
    QVERIFY(h.show());
    h.select(0, 2);

    int shown = 0;
    QStringList texts;
    QTimer closer;
    // Polls every 10 ms for an open popup, records its items with " (off)" on disabled ones, then
    // closes it so the click returns.
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            ++shown;
            texts.clear();
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    texts.append(action->text() + (action->isEnabled() ? u""_s : u" (off)"_s));
            }
            menu->close();
        }
    });
    closer.start();
    // An empty clipboard, so Paste shows as disabled.
    QApplication::clipboard()->clear();
    // Through the window, as the platform delivers a click.
    const QPoint at = h.edit->viewport()->mapTo(h.window.get(), QPoint(20, 10));
    // Sent to the window handle, so the click goes through the window as a platform click would.
    QTest::mouseClick(h.window->windowHandle(), Qt::RightButton, {}, at);
    QTest::qWait(100);
    closer.stop();

    // Exactly one menu: a second popup for the same click would raise the count.
    QCOMPARE(shown, 1);
    QCOMPARE(texts, (QStringList{u"切り取り(&T)\tCtrl+X"_s, u"コピー(&C)\tCtrl+C"_s,
                                 u"貼り付け(&P)\tCtrl+V (off)"_s, u"すべて選択(&L)\tCtrl+A"_s}));
}

void TestEditorPane::activationAndCommandState()
{
    Harness h({u"abc"_s}, 0);
    QSignalSpy state(h.edit, &CQuilloryEdit::commandStateChanged);
    // While inactive, commands are disabled, and runCommand returns false without selecting
    // anything.
    h.doc->setEditorActive(false);
    QVERIFY(!h.edit->isCommandEnabled(Cmd::FilePrint));
    QVERIFY(!h.edit->runCommand(Cmd::EditSelectAll));
    QVERIFY(!h.edit->textCursor().hasSelection());

    QVERIFY(h.show());
    QVERIFY(h.doc->editorActive());
    // Showing the window activates the editor, and the state signal fires at least once.
    QVERIFY(state.count() >= 1);
    QVERIFY(h.edit->isCommandEnabled(Cmd::FilePrint));
    QVERIFY(!h.edit->isCommandEnabled(Cmd::EditUndo));
    // Copy needs a selection and undo needs a record, so both start disabled.
    QVERIFY(!h.edit->isCommandEnabled(Cmd::EditCopy));

    // Undo becomes possible with the first key, not again with the second.
    h.edit->setCaret(3);
    state.clear();
    perform(h.edit, u"text:d"_s);
    // Only the first key changes whether undo is possible, so only it emits the signal.
    QCOMPARE(state.count(), 1);
    perform(h.edit, u"text:d"_s);
    QCOMPARE(state.count(), 1);
    // Two letters and a Backspace leave three records, so three undos bring back "abc" and a
    // fourth returns false.
    perform(h.edit, u"key:Backspace"_s);
    QVERIFY(h.edit->isCommandEnabled(Cmd::EditUndo));
    QVERIFY(!h.edit->isCommandEnabled(Cmd::EditRedo));
    QVERIFY(h.edit->runCommand(Cmd::EditUndo));
    QVERIFY(h.edit->runCommand(Cmd::EditUndo));
    QVERIFY(h.edit->runCommand(Cmd::EditUndo));
    QCOMPARE(h.edit->text(), u"abc"_s);
    QVERIFY(!h.edit->isCommandEnabled(Cmd::EditUndo));
    QVERIFY(!h.edit->runCommand(Cmd::EditUndo));
    QVERIFY(h.edit->isCommandEnabled(Cmd::EditRedo));

    QVERIFY(h.edit->runCommand(Cmd::EditSelectAll));
    QVERIFY(h.edit->isCommandEnabled(Cmd::EditCut));
    QVERIFY(h.edit->runCommand(Cmd::EditCut));
    QCOMPARE(h.edit->text(), QString());
    // Find is disabled on empty text.
    QVERIFY(!h.edit->isCommandEnabled(Cmd::EditFind));
    // Pasting puts back the "abc" the cut placed on the clipboard.
    QVERIFY(h.edit->runCommand(Cmd::EditPaste));
    QCOMPARE(h.edit->text(), u"abc"_s);
    // Two records are left: the cut and the paste.
    QCOMPARE(h.doc->undoRedo().undoList().size(), 2);

    // handlesCommand is static and needs no editor. The print command belongs to it, and the
    // tree's undo does not.
    QVERIFY(CQuilloryEdit::handlesCommand(Cmd::FilePrint));
    QVERIFY(!CQuilloryEdit::handlesCommand(Cmd::TreeUndo));
}

QTEST_MAIN(TestEditorPane)
#include "tst_ui_editor.moc"
