/*
 * Drives the options sheet and the text viewers through the assembled window, as a user would, and
 * checks what reaches the settings store, the panes and the status bar. OptionsHarness builds on
 * AppFixture and opens the sheet with Alt+Shift+S. The sheet runs modally, so withSheet first
 * queues the test steps on a zero timer; they then run inside the sheet's own event loop, and any
 * sheet still open afterwards is cancelled. answerColourDialog answers nested colour dialogs the
 * same way. Values are read back raw from the settings backend, with colours packed by bgr, and
 * through the document's settings.
 */
#include "AppFixture.h"

#include "CommandIds.h"
#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "editor/CQuilloryEdit.h"
#include "settings/SettingsRegistry.h"
#include "shell/CMainFrame.h"
#include "shell/CTextView.h"
#include "shell/CPageSheet.h"
#include "shell/OptionPages.h"
#include "tree/CQuilloryTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The texts the user must see, written out here so that a slip in the
// message table shows up.
const QString SheetTitle = u"Quillory 設定"_s;
// Listed in tab order. keyOpensTheSheetWithItsPages compares the whole list, and
// everyPageFitsTheScreenWithNoTextCutOff uses its size as the page count.
const QStringList PageTitles = {u"フォルダ設定"_s, u"ツリー"_s, u"エディタ"_s, u"書式指定"_s, u"動作"_s};

// One key event with Key_unknown carries the whole string as its text, so Japanese input reaches
// the widget without a keyboard mapping for each character.
void typeText(QWidget *widget, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

// Replaces a line edit's text as the user would: select all, then type.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Delete removes the selection. With empty text nothing is typed after it, which leaves the
    // edit empty, as the "empty" row of formatBelowOneIsRefused needs.
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty())
        typeText(edit, text);
}

// Settings 0x00BBGGRR.
qint32 bgr(const QColor &c)
{
    // Red goes in the low byte, then green, then blue: QColor(200, 10, 20) gives 200 | 2560 |
    // 1310720 = 1313480.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Adds to the fixture the sheet helper and shortcuts to the stored settings and the open viewer
// windows.
struct OptionsHarness : AppFixture
{
    // A settings list given by a test replaces this default, which sets only TitleText to 0.
    explicit OptionsHarness(const SettingValues &settings = {{u"TitleText"_s, 0}})
        : AppFixture(settings)
    {
    }

    // Opens the dialog with its key and runs `steps` while it is up; a
    // dialog still open afterwards is cancelled, so a failed step cannot
    // leave the test waiting. False when the dialog never came up.
    bool withSheet(const std::function<void(CPageSheet *)> &steps)
    {
        bool opened = false;
        // Queued before the key press. The press does not return until the modal sheet closes, and
        // the sheet's event loop is what fires this timer, so the steps find the sheet as the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto *sheet = qobject_cast<CPageSheet *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            opened = true;
            steps(sheet);
            // A step that fails with QCOMPARE returns early and can leave the sheet up. Rejecting
            // it here ends the modal loop so that keyClick returns.
            if (sheet->isVisible())
                sheet->reject();
        });
        // Sent to the widget that has focus, or to the frame when none has it, so the shortcut is
        // handled as a user's key press would be.
        QTest::keyClick(frame()->focusWidget() ? frame()->focusWidget() : frame(), Qt::Key_S,
                        Qt::AltModifier | Qt::ShiftModifier);
        // Read only after keyClick has returned, that is, after the sheet closed and the timer
        // ran.
        return opened;
    }

    // Reads the raw backend value rather than the document's settings, so a test sees what was
    // written. An invalid QVariant means the key was never written, as formatBelowOneIsRefused
    // checks.
    QVariant stored(QStringView key) const { return backend.raw(SettingsSection::Settings, key); }

    // Viewer windows are children of the frame, and a viewer that has been deleted no longer
    // appears here.
    QList<CTextView *> viewers() const { return frame()->findChildren<CTextView *>(); }
};

// Answers the colour dialog that `click` opens with `colour`; gives the
// colour the dialog started from.
QColor answerColourDialog(QAbstractButton *button, const QColor &colour, bool accept = true)
{
    QColor initial;
    // Works as withSheet does: the click below blocks in the colour dialog's loop, where this
    // timer runs.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Read before setCurrentColor, so the starting colour is what gets returned. It stays an
        // invalid QColor if no colour dialog came up.
        initial = dialog->currentColor();
        dialog->setCurrentColor(colour);
        // With accept false the chosen colour is dropped, as colourDialogCancelledKeepsTheColour
        // needs.
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return initial;
}

} // namespace

// Each slot except sizesAreKeptWithinTheSpinners starts its own harness and application; that slot
// tests the font pages alone.
class TestUiOptions : public QObject
{
    Q_OBJECT

private slots:
    void keyOpensTheSheetWithItsPages();
    void everyPageFitsTheScreenWithNoTextCutOff();
    void treePageChangesReachStoreAndPane();
    void editorPageChangesReachStorePaneAndStatusBar();
    void colourDialogCancelledKeepsTheColour();
    void sizesAreKeptWithinTheSpinners_data();
    void sizesAreKeptWithinTheSpinners();
    void tabOrderFollowsTheLayout();
    void formatBelowOneIsRefused_data();
    void formatBelowOneIsRefused();
    void headingsAreShownEscapedAndAppliedByTheSameApply();
    void cancelAfterApplyKeepsWhatWasApplied();
    void labelSwitchChangesTheModeAtOnce();
    void applyKeepsTheTypedText();
    void chosenUserFolderGetsItsLayout();
    void cancelledFolderBrowserSaysSo();
    void programChoosersFillTheirBoxes();

    void viewerShowsTheCurrentItemEachItsOwn();
    void viewerClosesByButtonAndEscape();
    void shortcutListShowsTheFile();
    void developerKeysAreOffUnlessAsked();
};

// Checks the sheet as it first opens: title, page order, first page shown, Apply disabled, default
// field values and spinner ranges.
void TestUiOptions::keyOpensTheSheetWithItsPages()
{
    OptionsHarness h;
    QVERIFY(h.start());
    const bool opened = h.withSheet([&](CPageSheet *sheet) {
        QCOMPARE(sheet->windowTitle(), SheetTitle);
        QStringList titles;
        for (int i = 0; i < sheet->tabs()->count(); ++i)
            titles.append(sheet->tabs()->tabText(i));
        QCOMPARE(titles, PageTitles);
        QCOMPARE(sheet->tabs()->currentIndex(), 0);
        QVERIFY(!sheet->applyButton()->isEnabled());
        QCOMPARE(sheet->dirPage()->userFolder()->text(), h.user);
        QVERIFY(sheet->dirPage()->userFolder()->isReadOnly());
        QCOMPARE(sheet->dirPage()->encoding()->currentText(), u"UTF-8"_s);
        QCOMPARE(sheet->treePage()->fontSize()->minimum(), 4);
        QCOMPARE(sheet->treePage()->fontSize()->maximum(), 32);
        QCOMPARE(sheet->editPage()->margin()->maximum(), 50);
        QCOMPARE(sheet->treePage()->sample()->text(), u"フォント色"_s);
        // The stored family is named even where it is not installed.
        QCOMPARE(sheet->treePage()->fontName()->currentIndex(), -1);
        // The placeholder carries the stored family while no item is selected, so the combo does
        // not swap in another family when it is shown.
        QCOMPARE(sheet->treePage()->fontName()->placeholderText(), u"メイリオ"_s);
        // Only Japanese-capable families are offered.
        for (int i = 0; i < sheet->treePage()->fontName()->count(); ++i) {
            const QString family = sheet->treePage()->fontName()->itemText(i);
            QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese), qPrintable(family));
        }
        // OK with nothing changed. The checks after the sheet prove that it still writes the
        // settings.
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        QVERIFY(!sheet->isVisible());
    });
    QVERIFY(opened);
    // OK without changes still writes every setting.
    QCOMPARE(h.stored(u"Tree_FontSize").toInt(), 20);
    QCOMPARE(h.stored(u"LabelTop").toString(), u"\n【 "_s);
}

void TestUiOptions::everyPageFitsTheScreenWithNoTextCutOff()
{
    OptionsHarness h;
    QVERIFY(h.start());
    // Set this variable to a folder to keep a picture of every page; when it is empty, no pictures
    // are taken.
    const QString shots = qEnvironmentVariable("QUILLORY_SHOTS_DIR");
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        QCOMPARE(sheet->tabs()->count(), PageTitles.size());
        for (int i = 0; i < sheet->tabs()->count(); ++i) {
            sheet->tabs()->setCurrentIndex(i);
            // Lets the newly shown page lay out before its sizes are measured.
            QTest::qWait(20);
            // The sheet must stay within 1024 by 740 on every page; the failure message gives the
            // actual size.
            QVERIFY2(sheet->width() <= 1024 && sheet->height() <= 740,
                     qPrintable(u"%1x%2"_s.arg(sheet->width()).arg(sheet->height())));
            QWidget *page = sheet->tabs()->currentWidget();
            const auto labels = page->findChildren<QLabel *>();
            for (const QLabel *label : labels)
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            const auto buttons = page->findChildren<QAbstractButton *>();
            for (const QAbstractButton *button : buttons)
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            if (!shots.isEmpty())
                sheet->grab().save(u"%1/options-%2.png"_s.arg(shots).arg(i + 1));
        }
    }));
}

void TestUiOptions::treePageChangesReachStoreAndPane()
{
    OptionsHarness h;
    QVERIFY(h.start());
    const QColor red(200, 10, 20);
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageFont *page = sheet->treePage();
        sheet->tabs()->setCurrentWidget(page);
        QSpinBox *size = page->fontSize();
        size->setFocus();
        // Two Down presses from the stored 20 give the 18 checked after Apply.
        QTest::keyClick(size, Qt::Key_Down);
        QTest::keyClick(size, Qt::Key_Down);
        QVERIFY(sheet->applyButton()->isEnabled());
        // The dialog starts from the current text colour, black.
        QCOMPARE(answerColourDialog(page->textColourButton(), red), QColor(Qt::black));
        QCOMPARE(page->sample()->palette().color(QPalette::Text), red);
        QComboBox *fonts = page->fontName();
        QVERIFY(fonts->count() > 0);
        // The last family in the list, which the Key_End below selects.
        const QString family = fonts->itemText(fonts->count() - 1);
        fonts->setFocus();
        QTest::keyClick(fonts, Qt::Key_End);

        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        // Apply disables itself once the changes are applied.
        QVERIFY(!sheet->applyButton()->isEnabled());
        // Applied and written before the dialog closes.
        QCOMPARE(h.stored(u"Tree_FontSize").toInt(), 18);
        QCOMPARE(h.stored(u"Tree_FontColor").toInt(), bgr(red));
        QCOMPARE(h.stored(u"Tree_FontName").toString(), family);
        QCOMPARE(h.tree()->font().pixelSize(), 18);
        QCOMPARE(h.tree()->font().family(), family);
        QCOMPARE(h.tree()->palette().color(QPalette::Text), red);
        // Cancel after Apply: the document still holds 18, because Cancel drops only changes made
        // after the last Apply.
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    }));
    QCOMPARE(h.doc().settings().Tree_FontSize, 18);
}

void TestUiOptions::editorPageChangesReachStorePaneAndStatusBar()
{
    OptionsHarness h;
    QVERIFY(h.start());
    const QColor paper(250, 240, 200);
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageFont *page = sheet->editPage();
        sheet->tabs()->setCurrentWidget(page);
        page->fontSize()->setFocus();
        // Up from 22 gives the 23 checked below, and the margin's Up from 10 gives 11.
        QTest::keyClick(page->fontSize(), Qt::Key_Up);
        page->margin()->setFocus();
        QTest::keyClick(page->margin(), Qt::Key_Up);
        // The background button starts from the background, white.
        QCOMPARE(answerColourDialog(page->backColourButton(), paper), QColor(Qt::white));

        CPageFormat *format = sheet->formatPage();
        sheet->tabs()->setCurrentWidget(format);
        // charsPerLine is stored as Page_Row and linesPerPage as Page_Col, as the checks below
        // show.
        retype(format->charsPerLine(), u"25"_s);
        retype(format->linesPerPage(), u"12"_s);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        QVERIFY(!sheet->isVisible());
    }));
    QCOMPARE(h.stored(u"Edit_FontSize").toInt(), 23);
    QCOMPARE(h.stored(u"Edit_Margin").toInt(), 11);
    QCOMPARE(h.stored(u"Edit_BackColor").toInt(), bgr(paper));
    QCOMPARE(h.stored(u"Page_Row").toInt(), 25);
    QCOMPARE(h.stored(u"Page_Col").toInt(), 12);
    QCOMPARE(h.editor()->font().pixelSize(), 23);
    QCOMPARE(h.editor()->palette().color(QPalette::Base), paper);
    // Status bar pane 4 shows the format as characters, then lines, from the values just entered.
    QVERIFY(h.frame()->paneText(4).startsWith(u" 書式（ 25 字 : 12 行 ）: "_s));
}

void TestUiOptions::colourDialogCancelledKeepsTheColour()
{
    OptionsHarness h;
    QVERIFY(h.start());
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageFont *page = sheet->editPage();
        sheet->tabs()->setCurrentWidget(page);
        // The dialog is cancelled, so the green asked for is never taken.
        answerColourDialog(page->textColourButton(), Qt::green, false);
        // Opening the dialog is enough to enable Apply, even though the colour was kept.
        QVERIFY(sheet->applyButton()->isEnabled());
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    }));
    // 0 is black in 0x00BBGGRR, so the colour is unchanged.
    QCOMPARE(h.stored(u"Edit_FontColor").toInt(), 0);
}

void TestUiOptions::sizesAreKeptWithinTheSpinners_data()
{
    QTest::addColumn<qint32>("storedTree");
    QTest::addColumn<qint32>("storedEdit");
    QTest::addColumn<qint32>("storedMargin");
    QTest::addColumn<qint32>("tree");
    QTest::addColumn<qint32>("edit");
    QTest::addColumn<qint32>("margin");
    // The rows show the clamping: tree and editor sizes fit 4 to 32 and the margin 0 to 50. A
    // negative stored tree size is the exception; it loads as 20, not 4.
    QTest::newRow("negative tree size") << -20 << 22 << 10 << 20 << 22 << 10;
    QTest::newRow("above the ranges") << 40 << 99 << 70 << 32 << 32 << 50;
    QTest::newRow("below the ranges") << 0 << 2 << -5 << 4 << 4 << 0;
}

void TestUiOptions::sizesAreKeptWithinTheSpinners()
{
    QFETCH(qint32, storedTree);
    QFETCH(qint32, storedEdit);
    QFETCH(qint32, storedMargin);
    QFETCH(qint32, tree);
    QFETCH(qint32, edit);
    QFETCH(qint32, margin);
    QuillorySettings settings([] { return QString(); });
    settings.Tree_FontSize = storedTree;
    settings.Edit_FontSize = storedEdit;
    settings.Edit_Margin = storedMargin;
    CPageFont treePage(CPageFont::Pane::Tree);
    CPageFont editPage(CPageFont::Pane::Editor);
    treePage.load(settings);
    editPage.load(settings);
    // Loading values out of range must not count as a change.
    QCOMPARE(treePage.fontSize()->value(), tree);
    QVERIFY(!treePage.isModified());

    // A copy, so that apply writes the clamped values into it while the source keeps the raw ones.
    QuillorySettings applied = settings;
    treePage.apply(applied);
    editPage.apply(applied);
    QCOMPARE(applied.Tree_FontSize, tree);
    QCOMPARE(applied.Edit_FontSize, edit);
    QCOMPARE(applied.Edit_Margin, margin);
}

void TestUiOptions::tabOrderFollowsTheLayout()
{
    OptionsHarness h;
    QVERIFY(h.start());
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageDir *page = sheet->dirPage();
        // Each field must be followed in Tab order by its own browse button, ending at the
        // encoding box.
        const QList<QWidget *> expected = {page->userFolder(), page->userBrowse(), page->editorFile(),
                                           page->editorBrowse(), page->appFile(), page->appBrowse(),
                                           page->encoding()};
        // The next widget Tab stops at; labels are in the chain but take no focus.
        const auto nextTabStop = [](QWidget *w) {
            // Steps through the focus chain until it reaches a widget that accepts Tab focus.
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
            return w;
        };
        // Checks each neighbouring pair: six comparisons for the seven widgets.
        for (qsizetype i = 0; i + 1 < expected.size(); ++i)
            QCOMPARE(nextTabStop(expected.at(i)), expected.at(i + 1));
    }));
}

void TestUiOptions::formatBelowOneIsRefused_data()
{
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("lines");
    // Each row leaves a field below 1. The empty row clears the characters field and types no
    // digits at all.
    QTest::newRow("no lines") << u"30"_s << u"0"_s;
    QTest::newRow("no characters") << u"0"_s << u"40"_s;
    QTest::newRow("empty") << QString() << u"40"_s;
}

void TestUiOptions::formatBelowOneIsRefused()
{
    QFETCH(QString, chars);
    QFETCH(QString, lines);
    OptionsHarness h;
    QVERIFY(h.start());
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageFormat *format = sheet->formatPage();
        sheet->tabs()->setCurrentWidget(format);
        retype(format->charsPerLine(), chars);
        retype(format->linesPerPage(), lines);
        // Letters never reach the box.
        typeText(format->linesPerPage(), u"x"_s);
        QCOMPARE(format->linesPerPage()->text(), lines);
        // Moves away from the format page, so the check below proves that the refusal brings it
        // back.
        sheet->tabs()->setCurrentIndex(0);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        // OK is refused: the sheet stays open with the format page shown, and exactly one message
        // appears.
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->tabs()->currentWidget(), format);
        QCOMPARE(h.prompter.messages, QStringList{u"指定書式の字数と行数には 1 以上の整数を入力してください。"_s});
    }));
    // Nothing was written, because withSheet cancelled the sheet after the refused OK. Page_Col
    // keeps its default of 40.
    QVERIFY(!h.stored(u"Page_Row").isValid());
    QCOMPARE(h.doc().settings().Page_Col, 40);
}

void TestUiOptions::headingsAreShownEscapedAndAppliedByTheSameApply()
{
    OptionsHarness h;
    QVERIFY(h.start());
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageAction *page = sheet->actionPage();
        sheet->tabs()->setCurrentWidget(page);
        // Line breaks are shown as backslash followed by n, so a single-line edit can hold them.
        QCOMPARE(page->headingTop()->text(), u"\\n【 "_s);
        QCOMPARE(page->headingEnd()->text(), u" 】\\n"_s);
        // Typed as escapes. Apply turns them back into real line breaks, both in the store and in
        // the document's settings.
        retype(page->headingEnd(), u"\\n\\n"_s);
        QVERIFY(sheet->applyButton()->isEnabled());
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        QCOMPARE(h.stored(u"LabelEnd").toString(), u"\n\n"_s);
        QCOMPARE(h.doc().settings().LabelEnd, u"\n\n"_s);
    }));
}

void TestUiOptions::cancelAfterApplyKeepsWhatWasApplied()
{
    OptionsHarness h;
    QVERIFY(h.start());
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageAction *page = sheet->actionPage();
        sheet->tabs()->setCurrentWidget(page);
        // This heading is applied, so it survives the Cancel below.
        retype(page->headingTop(), u"【"_s);
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        // Neither this heading nor the switch is applied, so Cancel drops both: LabelTop stays 【
        // and BackupFile stays 1.
        retype(page->headingTop(), u"《"_s);
        page->switchBox(CPageAction::BackupFile)->click();
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    }));
    QCOMPARE(h.doc().settings().LabelTop, u"【"_s);
    QCOMPARE(h.stored(u"LabelTop").toString(), u"【"_s);
    QCOMPARE(h.doc().settings().BackupFile, 1);
}

void TestUiOptions::labelSwitchChangesTheModeAtOnce()
{
    OptionsHarness h;
    QVERIFY(h.start());
    QCOMPARE(h.frame()->paneText(1), u"ラベルモード"_s);
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageAction *page = sheet->actionPage();
        sheet->tabs()->setCurrentWidget(page);
        QCheckBox *label = page->switchBox(CPageAction::DisplayLabel);
        QCOMPARE(label->text(), u" 編集画面の 『ラベルモード』 をONにする"_s);
        // The switch starts on, matching the label mode that pane 1 showed before the sheet
        // opened.
        QVERIFY(label->isChecked());
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    }));
    // OK with the switch off changes the display mode, pane 1, the stored Display_Lable and the
    // menu action's check, all without a restart.
    QCOMPARE(h.doc().displayMode(), DisplayMode::Clear);
    QCOMPARE(h.frame()->paneText(1), u"クリアモード"_s);
    QCOMPARE(h.stored(u"Display_Lable").toInt(), 0);
    QVERIFY(h.frame()->action(Cmd::LabelMode) && !h.frame()->action(Cmd::LabelMode)->isChecked());
    // Clear mode shows what follows the label line of "タイトル\r\n".
    QCOMPARE(h.editor()->text(), QString());
}

void TestUiOptions::applyKeepsTheTypedText()
{
    OptionsHarness h;
    QVERIFY(h.start());
    h.focusEditor();
    // Ctrl+End puts the cursor after the existing text before typing.
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    typeText(h.editor(), u"打ったばかり"_s);
    // OK alone must write the typing into the store for the current item and keep it in the
    // editor, rather than reload the editor from the older stored body.
    QVERIFY(h.withSheet([&](CPageSheet *sheet) { QTest::mouseClick(sheet->okButton(), Qt::LeftButton); }));
    const qint32 current = h.doc().currentNumber();
    QCOMPARE(h.doc().store().getBody(current), u"タイトル\r\n打ったばかり"_s);
    QCOMPARE(h.editor()->text(), u"タイトル\r\n打ったばかり"_s);
}

void TestUiOptions::chosenUserFolderGetsItsLayout()
{
    OptionsHarness h;
    QVERIFY(h.start());
    const QString chosen = h.temp.path() + u"/新しい場所"_s;
    QVERIFY(QDir().mkpath(chosen));
    // The fake chooser's next folder answer, which userBrowse takes.
    h.chooser.folderAnswers.append(FakeFileChooser::choose(chosen));
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        QTest::mouseClick(sheet->dirPage()->userBrowse(), Qt::LeftButton);
        QCOMPARE(sheet->dirPage()->userFolder()->text(), chosen);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    }));
    QCOMPARE(h.chooser.folderRequests.size(), 1);
    // Exactly one folder request was made, with this title.
    QCOMPARE(h.chooser.folderRequests.first().title, u"Userフォルダの選択"_s);
    QCOMPARE(h.stored(u"User_Path").toString(), chosen);
    // OK makes the chosen folder the user folder and creates its Data, Backup, Text and Work
    // subfolders; the work folder path uses the platform separator.
    QCOMPARE(h.doc().settings().workFolder(), chosen + QDir::separator() + u"Work"_s);
    for (const QString &sub : {u"Data"_s, u"Backup"_s, u"Text"_s, u"Work"_s})
        QVERIFY2(QFileInfo(chosen + u"/"_s + sub).isDir(), qPrintable(sub));
}

void TestUiOptions::cancelledFolderBrowserSaysSo()
{
    OptionsHarness h;
    QVERIFY(h.start());
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        // No folder answer is queued, and the browse must end with this single message and the
        // field unchanged.
        QTest::mouseClick(sheet->dirPage()->userBrowse(), Qt::LeftButton);
        QCOMPARE(h.prompter.messages, QStringList{u"フォルダは選択されませんでした"_s});
        QCOMPARE(sheet->dirPage()->userFolder()->text(), h.user);
    }));
}

void TestUiOptions::programChoosersFillTheirBoxes()
{
    OptionsHarness h;
    QVERIFY(h.start());
    // Two answers for three clicks. The third click finds none and must leave appFile as the
    // second answer set it.
    h.chooser.executableAnswers = {FakeFileChooser::choose(u"/usr/bin/編集"_s), FakeFileChooser::choose(u"/usr/bin/app"_s)};
    QVERIFY(h.withSheet([&](CPageSheet *sheet) {
        CPageDir *page = sheet->dirPage();
        QTest::mouseClick(page->editorBrowse(), Qt::LeftButton);
        QTest::mouseClick(page->appBrowse(), Qt::LeftButton);
        // A cancelled chooser leaves the box alone.
        QTest::mouseClick(page->appBrowse(), Qt::LeftButton);
        QCOMPARE(page->editorFile()->text(), u"/usr/bin/編集"_s);
        QCOMPARE(page->appFile()->text(), u"/usr/bin/app"_s);
        page->encoding()->setFocus();
        // One step down from UTF-8, which is stored as EditEncode 3.
        QTest::keyClick(page->encoding(), Qt::Key_Down);
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    }));
    // All three clicks asked the chooser, in order; the first two titles are checked.
    QCOMPARE(h.chooser.executableRequests.size(), 3);
    QCOMPARE(h.chooser.executableRequests.at(0).title, u"外部エディタの指定"_s);
    QCOMPARE(h.chooser.executableRequests.at(1).title, u"外部アプリケーションの指定"_s);
    QCOMPARE(h.stored(u"Editor_File").toString(), u"/usr/bin/編集"_s);
    QCOMPARE(h.stored(u"Appli_File").toString(), u"/usr/bin/app"_s);
    QCOMPARE(h.stored(u"EditEncode").toInt(), 3);
}

void TestUiOptions::viewerShowsTheCurrentItemEachItsOwn()
{
    OptionsHarness h;
    QVERIFY(h.start());
    // Typed, not yet written back: the viewer shows it all the same.
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_End, Qt::ControlModifier);
    typeText(h.editor(), u"最初の本文"_s);
    // Alt+Shift+V opens a viewer for the current item, giving a count of one.
    QTest::keyClick(h.editor(), Qt::Key_V, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(h.viewers().size(), 1);

    // Back to the main window, which the viewer left as it was.
    h.frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.frame()));
    h.focusTree();
    QTest::keyClick(h.tree(), Qt::Key_D, Qt::AltModifier);
    h.focusEditor();
    QTest::keyClick(h.editor(), Qt::Key_V, Qt::AltModifier | Qt::ShiftModifier);
    // A second viewer opens beside the first rather than replacing it.
    QCOMPARE(h.viewers().size(), 2);

    // Gathered into lists because findChildren gives the two viewers in no fixed order.
    QStringList captions;
    QStringList contents;
    for (const CTextView *viewer : h.viewers()) {
        captions.append(viewer->windowTitle());
        contents.append(viewer->content()->toPlainText());
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->content()->isReadOnly());
        // Viewers use pixel size 18 together with the editor's font family.
        QCOMPARE(viewer->content()->font().pixelSize(), 18);
        QCOMPARE(viewer->content()->font().families().value(0), h.doc().settings().Edit_FontName);
        QCOMPARE(viewer->closeButton()->text(), u"閉じる"_s);
    }
    captions.sort();
    QVERIFY(captions.contains(u"タイトル"_s));
    const QString shots = qEnvironmentVariable("QUILLORY_SHOTS_DIR");
    if (!shots.isEmpty())
        h.viewers().first()->grab().save(shots + u"/viewer.png"_s);
    // One of the two viewers holds exactly the typed text.
    QVERIFY(contents.contains(u"最初の本文"_s));
}

void TestUiOptions::viewerClosesByButtonAndEscape()
{
    OptionsHarness h;
    QVERIFY(h.start());
    // runCommand opens the two viewers directly, without key presses.
    h.frame()->runCommand(Cmd::TextViewer);
    h.frame()->runCommand(Cmd::TextViewer);
    QCOMPARE(h.viewers().size(), 2);
    // A QPointer becomes null when its viewer is deleted. QTRY_VERIFY waits for that, since the
    // deletion may be deferred.
    QPointer<CTextView> first = h.viewers().at(0);
    QPointer<CTextView> second = h.viewers().at(1);
    QTest::mouseClick(first->closeButton(), Qt::LeftButton);
    QTest::keyClick(second, Qt::Key_Escape);
    QTRY_VERIFY(first.isNull() && second.isNull());
}

void TestUiOptions::shortcutListShowsTheFile()
{
    OptionsHarness h;
    QVERIFY(h.start());
    // Alt+K on the tree opens the shortcut list.
    QTest::keyClick(h.tree(), Qt::Key_K, Qt::AltModifier);
    QCOMPARE(h.viewers().size(), 1);
    const CTextView *viewer = h.viewers().first();
    QCOMPARE(viewer->windowTitle(), u"ショートカットキー一覧"_s);
    QVERIFY(viewer->content()->toPlainText().contains(u"Alt+Shift+S"_s));
    // No message means the list file was found and read.
    QVERIFY(h.prompter.messages.isEmpty());
}

void TestUiOptions::developerKeysAreOffUnlessAsked()
{
    {
        // Unset first, so the keys are tested off even if the variable came from outside. The
        // inner block destroys this harness before the second one starts.
        qunsetenv("QUILLORY_DEVELOPER_KEYS");
        OptionsHarness h;
        QVERIFY(h.start());
        // With the keys off, Ctrl+Alt+Shift+F6 opens nothing.
        QTest::keyClick(h.tree(), Qt::Key_F6, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(h.viewers().isEmpty());
    }
    // The variable is read when the application starts. It is set only around start and removed at
    // once, before any check can fail and leave it set.
    qputenv("QUILLORY_DEVELOPER_KEYS", "1");
    OptionsHarness h;
    const bool started = h.start();
    qunsetenv("QUILLORY_DEVELOPER_KEYS");
    QVERIFY(started);
    const QString body = h.doc().store().getBody(h.doc().currentNumber());
    QTest::keyClick(h.tree(), Qt::Key_F6, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(h.viewers().size(), 1);
    QCOMPARE(h.viewers().first()->windowTitle(), u"ノード一覧"_s);
    // One line per item, giving number, level and title; the harness starts with a single item.
    QCOMPARE(h.viewers().first()->content()->toPlainText(), u"番号 = 0 / 階層 = 1 / タイトル\n"_s);
    // The item keeps its own text.
    QCOMPARE(h.editor()->text(), body);
    // Ctrl+Alt+Shift+F11 must show exactly one message.
    QTest::keyClick(h.tree(), Qt::Key_F11, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(h.prompter.messages, QStringList{QString()});
}

// Expands to a main that runs each private slot of TestUiOptions.
QTEST_MAIN(TestUiOptions)
#include "tst_ui_options.moc"
