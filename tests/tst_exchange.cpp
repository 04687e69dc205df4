/*
 * Qt Test cases for moving outline text to and from plain text files, the clipboard and an
 * external program. Pure TextExchange functions (composing the export, counting pages, stripping
 * suffixes, unescaping headings) are checked with data rows. Command tests go through
 * ExchangeCommands with fake chooser, launcher and clipboard, plus the fixture's prompter, editor
 * and tree. Each test queues chooser and prompter answers before calling textImport, textExport,
 * externalApp or launchWithFile. It then checks the bytes on disk, the store, the editor text, the
 * recorded messages and the launcher runs. A call made after the queued answers run out behaves as
 * a cancelled dialog.
 */
#include "DocumentFixture.h"
#include "FakeFileChooser.h"
#include "FakeLauncher.h"
#include "FileBytes.h"

#include "exchange/ExchangeCommands.h"
#include "exchange/TextExchange.h"
#include "io/CStringCode.h"
#include "io/OutlineFileIo.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Each heading is Top, then the label, then End, so the label 小節 becomes "\n【 小節 】\n"; the export
// rows below expect exactly this shape.
const QString Top = u"\n【 "_s;
const QString End = u" 】\n"_s;

// Every line feed on disk ends up as CR LF, whatever the text held.
QByteArray diskUtf8(const QString &text)
{
    QString lines = text;
    // Carriage returns are stripped before line feeds are widened, so an existing CR LF does not
    // become CR CR LF: "あ\r\nい" goes to "あ\nい" and then back to "あ\r\nい".
    lines.remove(QLatin1Char('\r'));
    lines.replace(u"\n"_s, u"\r\n"_s);
    // The expected UTF-8 export starts with a byte-order mark, so a comparison against plain
    // toUtf8 bytes would fail.
    return QByteArray("\xEF\xBB\xBF") + lines.toUtf8();
}

// Five items over three levels; two texts end without a line break and the
// last body has no label line at all.
struct Outline : DocumentFixture
{
    // The fakes record every request and run and hand out queued answers; tests read and fill them
    // directly.
    FakeFileChooser chooser;
    FakeLauncher launcher;
    FakeClipboard clipboard;
    // commands is declared after the fakes it holds references to, so it is destroyed before them.
    std::unique_ptr<ExchangeCommands> commands;

    // The settings reach DocumentFixture, which lets rows switch keys such as Display_Lable,
    // BLabelLine or Page_Row per test.
    explicit Outline(const SettingValues &settings = {})
        : DocumentFixture(settings)
    {
        // Item numbers are 0 第一章, 1 節A, 2 小節, 3 節B, 4 終章. The first appendItem argument is the
        // level, so items 1 and 3 share level 2. Item 4's body is only 終章, and its label comes out
        // empty.
        doc->onNewDocument();
        CTreeList &store = doc->store();
        store.setBody(0, u"第一章\r\n一行目\r\n"_s);
        store.setLabel(0, u"第一章"_s);
        store.appendItem(2, u"節A\r\nあ\r\n"_s);
        store.appendItem(3, u"小節\r\nx"_s);
        store.appendItem(2, u"節B\r\nい"_s);
        store.appendItem(1, u"終章"_s);
        doc->refreshViews();
        commands = std::make_unique<ExchangeCommands>(*doc, chooser, launcher, clipboard);
    }

    // Selecting an item sets which item an import replaces and which label an export dialog
    // proposes.
    void select(qint32 number) { doc->selectItem(number); }
    // Text files live in the fixture user's Text folder, where the import dialog is expected to
    // open.
    QString file(const QString &name) const { return user + u"/Text/"_s + name; }
};

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    void composeExport_data();
    void composeExport();
    void labelFromFileName_data();
    void labelFromFileName();
    void countsNeverDivideByZero();
    void headingSettingsTakeEscapedLineFeeds();

    void importReplacesTheItem_data();
    void importReplacesTheItem();
    void importIsOneUndoableChange();
    void importOfNothingChangesNothing();
    void clipboardImportLeavesTheOutlineAlone();

    void exportWritesTheFileAndReports_data();
    void exportWritesTheFileAndReports();
    void exportLeavesTheDocumentOnItsOwnFile();
    void exportTakesTheEditorsText();
    void failedExportReportsNothingAndLaunchesNothing();
    void cancelledHeadingQuestionWritesNothing();
    void exportDialogPreselection_data();
    void exportDialogPreselection();
    void exportLaunchesOnTheWrittenFile();

    void launchNeedsAProgramThatStarts();
    void externalAppPassesThePathAsOneArgument();
};

// target 0 is the selected item, 1 every item on its level, and 2 the whole outline. "plain" is
// the text whose page counts must match; for item rows it is empty, so an item export counts like
// empty text.
void TestExchange::composeExport_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("plain");

    // The bodies lose their label lines and are joined with nothing between them: "一行目\r\n" +
    // "あ\r\n" + "x" + "い" + "終章". A body without a trailing break therefore runs into the next
    // one, as in "xい終章".
    const QString allPlain = u"一行目\r\nあ\r\nxい終章"_s;
    QTest::newRow("item") << 2 << 0 << false << u"x"_s << QString();
    QTest::newRow("item, headings") << 2 << 0 << true << u"\n【 小節 】\nx"_s << QString();
    // Item 4 has no label line, so the heading is empty, and its one line 終章 stays as text rather
    // than being taken for a label.
    QTest::newRow("item without a label line") << 4 << 0 << true << u"\n【  】\n終章"_s << QString();
    // Every level-2 item of the outline, not only the selected one's siblings.
    QTest::newRow("level") << 3 << 1 << false << u"あ\r\nい"_s << u"あ\r\nい"_s;
    QTest::newRow("level, headings") << 1 << 1 << true << u"\n【 節A 】\nあ\r\n\n【 節B 】\nい"_s
                                     << u"あ\r\nい"_s;
    QTest::newRow("all") << 0 << 2 << false << allPlain << allPlain;
    QTest::newRow("all, headings")
        << 3 << 2 << true
        << u"\n【 第一章 】\n一行目\r\n\n【 節A 】\nあ\r\n\n【 小節 】\nx\n【 節B 】\nい\n【  】\n終章"_s << allPlain;
}

void TestExchange::composeExport()
{
    QFETCH(int, number);
    QFETCH(int, target);
    QFETCH(bool, headings);
    QFETCH(QString, file);
    QFETCH(QString, plain);
    Outline h;
    const TextExchange::ExportText text = TextExchange::composeExport(
        h.doc->store(), TextExchange::Target(target), number, headings, Top, End, 3, 2);
    QCOMPARE(text.file, file);
    // Counted on the way, the same as counting the joined texts.
    const TextExchange::PageCounts counts = TextExchange::countPages(plain, 3, 2);
    QCOMPARE(text.counts.sheets, counts.sheets);
    QCOMPARE(text.counts.pages, counts.pages);
}

void TestExchange::labelFromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::newRow("extension") << u"/home/作家/Text/memo.txt"_s << u"memo"_s;
    QTest::newRow("two dots") << u"/tmp/notes.2020.txt"_s << u"notes.2020"_s;
    QTest::newRow("no dot") << u"/tmp/第三章"_s << u"第三章"_s;
    QTest::newRow("dot in a folder only") << u"/tmp/v1.0/草稿"_s << u"草稿"_s;
    QTest::newRow("leading dot") << u"/tmp/.txt"_s << u".txt"_s;
}

void TestExchange::labelFromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    QCOMPARE(TextExchange::labelFromFileName(path), label);
}

// 401 characters cut into rows of 20 give 21 rows, which fill 2 sheets of 20 rows. Rows of 30 give
// 14 rows, which fit 1 page of 40. A format with a column or row count of zero or below gives 0
// pages.
void TestExchange::countsNeverDivideByZero()
{
    const QString text = QString(401, u'字');
    const TextExchange::PageCounts counts = TextExchange::countPages(text, 30, 40);
    QCOMPARE(counts.sheets, 2); // 21 rows of 20
    QCOMPARE(counts.pages, 1);  // 14 rows of 30
    QCOMPARE(TextExchange::countPages(text, 30, 0).pages, 0);
    QCOMPARE(TextExchange::countPages(text, 0, 40).pages, 0);
    QCOMPARE(TextExchange::countPages(text, -5, -1).pages, 0);
}

void TestExchange::headingSettingsTakeEscapedLineFeeds()
{
    QCOMPARE(TextExchange::unescapeHeading(u"\\n【 "_s), Top);
    QCOMPARE(TextExchange::unescapeHeading(u"★\\n\\n"_s), u"★\n\n"_s);
    QCOMPARE(TextExchange::unescapeHeading(u"n\\"_s), u"n\\"_s);
}

void TestExchange::importReplacesTheItem_data()
{
    QTest::addColumn<int>("displayLable");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("editorText");
    QTest::newRow("clear mode") << 0 << false << u"節A"_s << u"a\r\nb\r\n"_s;
    QTest::newRow("label mode") << 1 << false << u"節A"_s << u"節A\r\na\r\nb\r\n"_s;
    QTest::newRow("label mode, renamed") << 1 << true << u"memo.v2"_s << u"memo.v2\r\na\r\nb\r\n"_s;
    QTest::newRow("clear mode, renamed") << 0 << true << u"memo.v2"_s << u"a\r\nb\r\n"_s;
}

// The file holds "a\nb", which is stored as "a\r\nb\r\n". The body always gets the label line in
// front, whatever the mode. Only the editor's text depends on Display_Lable. With rename,
// "memo.v2.txt" gives the label memo.v2.
void TestExchange::importReplacesTheItem()
{
    QFETCH(int, displayLable);
    QFETCH(bool, rename);
    QFETCH(QString, label);
    QFETCH(QString, editorText);
    Outline h({{u"Display_Lable"_s, displayLable}});
    h.select(1);
    const QString path = h.file(u"memo.v2.txt"_s);
    QVERIFY(writeBytes(path, "a\nb"));
    // The modified flag and the recorded tree calls are reset first, so the checks below see only
    // what the import did.
    h.doc->setModified(false);
    h.tree.calls.clear();
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::Auto, rename)};

    h.commands->textImport();

    QCOMPARE(h.doc->store().getBody(1), label + u"\r\na\r\nb\r\n"_s);
    QCOMPARE(h.doc->store().labelOf(1), label);
    QVERIFY(h.tree.calls.contains(u"setItemLabel 1 "_s + label));
    QCOMPARE(h.editor.text(), editorText);
    QVERIFY(h.doc->isModified());
    QVERIFY(h.prompter.messages.isEmpty());
    // The dialog starts in the Text folder on the item's label.
    QCOMPARE(h.chooser.importRequests.size(), 1);
    QCOMPARE(h.chooser.importRequests.first().fileName, u"節A"_s);
    QCOMPARE(QFileInfo(h.chooser.importRequests.first().folder).canonicalFilePath(),
             QFileInfo(h.user + u"/Text"_s).canonicalFilePath());
}

// The undo must restore the editor exactly as it was, including the typed 追記 that the store never
// received. The redo then restores the imported text.
void TestExchange::importIsOneUndoableChange()
{
    Outline h({{u"Display_Lable"_s, 1}});
    h.select(1);
    // Typed and not yet written back: the import drops it, the undo brings it back.
    h.editor.typeAtEnd(u"追記"_s);
    const QString before = h.editor.text();
    const QString path = h.file(u"chapter.txt"_s);
    QVERIFY(writeBytes(path, "new\n"));
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::Utf8, true)};
    h.commands->textImport();
    QCOMPARE(h.editor.text(), u"chapter\r\nnew\r\n"_s);

    QVERIFY(h.doc->undoRedo().undoText(h.editor));
    QCOMPARE(h.editor.text(), before);
    QVERIFY(h.doc->undoRedo().redoText(h.editor));
    QCOMPARE(h.editor.text(), u"chapter\r\nnew\r\n"_s);
}

// An empty file and a missing file are imported, then the answers run out. None of the three calls
// may touch the body, the label, the modified flag or the undo list, yet each still opens the
// dialog.
void TestExchange::importOfNothingChangesNothing()
{
    Outline h;
    h.select(1);
    const QString empty = h.file(u"empty.txt"_s);
    QVERIFY(writeBytes(empty, QByteArray()));
    h.doc->setModified(false);
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(empty, 0, Encoding::Auto, true),
                                 FakeFileChooser::exchange(h.file(u"missing.txt"_s), 0, Encoding::Utf8, true)};
    h.commands->textImport();
    h.commands->textImport();
    h.commands->textImport(); // cancelled
    QCOMPARE(h.doc->store().getBody(1), u"節A\r\nあ\r\n"_s);
    QCOMPARE(h.doc->store().labelOf(1), u"節A"_s);
    QVERIFY(!h.doc->isModified());
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QCOMPARE(h.chooser.importRequests.size(), 3);
}

void TestExchange::clipboardImportLeavesTheOutlineAlone()
{
    Outline h;
    h.select(1);
    const QString path = h.file(u"memo.txt"_s);
    QVERIFY(writeBytes(path, "a\nb\n"));
    h.tree.calls.clear();
    h.editor.calls.clear();
    // The rename box is ignored for the clipboard.
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 1, Encoding::Auto, true)};
    h.commands->textImport();
    QCOMPARE(h.clipboard.texts, QStringList{u"a\r\nb\r\n"_s});
    QCOMPARE(h.doc->store().getBody(1), u"節A\r\nあ\r\n"_s);
    QCOMPARE(h.doc->store().labelOf(1), u"節A"_s);
    QVERIFY(h.tree.calls.isEmpty());
    QVERIFY(h.editor.calls.isEmpty());
}

void TestExchange::exportWritesTheFileAndReports_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");

    // 三 lines of 20 characters: sheets count rows of 20, pages rows of 30.
    const QString level = u"あ\r\nい"_s;
    QTest::newRow("item") << 0 << false << u"あ\r\n"_s << QString();
    QTest::newRow("item, headings") << 0 << true << u"\n【 節A 】\nあ\r\n"_s << QString();
    QTest::newRow("level") << 1 << false << level
                           << u"『 out.txt 』 は\r\n原稿用紙　1 枚\r\n所定書式用紙（30字 × 40行）　1 頁\r\nで出力されました。"_s;
    QTest::newRow("all, headings")
        << 2 << true
        << u"\n【 第一章 】\n一行目\r\n\n【 節A 】\nあ\r\n\n【 小節 】\nx\n【 節B 】\nい\n【  】\n終章"_s
        << u"『 out.txt 』 は\r\n■原稿用紙換算(20字×20行) --- 1 頁\r\n■所定書式用紙(30字×40行) --- 1 頁\r\nで出力されました。"_s;
}

void TestExchange::exportWritesTheFileAndReports()
{
    QFETCH(int, target);
    QFETCH(bool, headings);
    QFETCH(QString, text);
    QFETCH(QString, report);
    Outline h;
    h.select(1);
    // The Ok answers the heading question, which is only asked for an item export with headings;
    // the question count below checks exactly that case.
    h.prompter.answers = {Answer::Ok};
    const QString path = h.file(u"out.txt"_s);
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, target, Encoding::Utf8, headings)};
    QVERIFY(h.commands->textExport());
    QCOMPARE(readBytes(path), diskUtf8(text));
    QCOMPARE(h.prompter.messages, report.isEmpty() ? QStringList() : QStringList{report});
    QCOMPARE(h.prompter.questions.size(), target == 0 && headings ? 1 : 0);
    // No launch was requested in these answers, so a successful export must not start the external
    // program.
    QVERIFY(h.launcher.runs.isEmpty());
}

void TestExchange::exportLeavesTheDocumentOnItsOwnFile()
{
    Outline h;
    const QString own = h.data(u"原稿.qlo"_s);
    // Exporting must leave the document's own path, file type, encoding and window title
    // unchanged, even though the file is written in another encoding.
    h.doc->setPathAndType(own);
    h.doc->setFileEncoding(Encoding::Auto);
    h.frame.calls.clear();
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(h.file(u"a.txt"_s), 2, Encoding::ShiftJis, false)};
    QVERIFY(h.commands->textExport());
    QCOMPARE(h.doc->path(), own);
    QCOMPARE(h.doc->fileName(), u"原稿.qlo"_s);
    QCOMPARE(h.doc->fileType(), FileType::Native);
    QCOMPARE(h.doc->fileEncoding(), Encoding::Auto);
    QVERIFY(h.frame.calls.filter(u"setWindowTitle"_s).isEmpty());
    // Shift-JIS, no byte-order mark: 一行目 CR LF あ ...
    QVERIFY(readBytes(h.file(u"a.txt"_s)).startsWith("\x88\xEA\x8D\x73\x96\xDA\r\n\x82\xA0\r\n"));
}

void TestExchange::exportTakesTheEditorsText()
{
    // In clear mode the editor holds the body without its label line. The export takes that
    // unsaved editor text, so the typed 書きかけ appears after あ.
    Outline h({{u"Display_Lable"_s, 0}});
    h.select(1);
    h.editor.typeAtEnd(u"書きかけ"_s);
    const QString path = h.file(u"b.txt"_s);
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::Utf8, false)};
    QVERIFY(h.commands->textExport());
    QCOMPARE(readBytes(path), diskUtf8(u"あ\r\n書きかけ"_s));
}

void TestExchange::failedExportReportsNothingAndLaunchesNothing()
{
    Outline h;
    h.doc->settings().Appli_File = u"/usr/bin/formatter"_s;
    const QString old = h.file(u"kept.txt"_s);
    QVERIFY(writeBytes(old, "old"));
    // The second export targets an existing file, which must keep its old bytes when the encoding
    // fails.
    const QStringList paths{h.user + u"/無い/out.txt"_s, old};
    // A folder that is not there; then a text Shift-JIS cannot hold.
    h.doc->store().setBody(4, u"終章 😀"_s);
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(paths[0], 2, Encoding::Utf8, false, true),
                                 FakeFileChooser::exchange(paths[1], 2, Encoding::ShiftJis, false, true)};
    // Both exports return false and ask for a launch, yet nothing is started and no file is
    // created.
    QVERIFY(!h.commands->textExport());
    QVERIFY(!h.commands->textExport());
    // The missing folder is named with its reason; the text the encoding
    // cannot hold gets the text-save message.
    QCOMPARE(h.prompter.messages,
             (QStringList{paths[0] + u" に正しくないパスが含まれています。"_s, u"ファイルの保存でエラーが生じました"_s}));
    QVERIFY(h.launcher.runs.isEmpty());
    QVERIFY(!QFileInfo::exists(paths[0]));
    QCOMPARE(readBytes(old), QByteArray("old"));
}

void TestExchange::cancelledHeadingQuestionWritesNothing()
{
    Outline h;
    // Utf16Le is set on the document so the test can show that the dialog's Shift-JIS choice does
    // not replace the document's encoding after a cancel.
    h.doc->setFileEncoding(Encoding::Utf16Le);
    const QString path = h.file(u"c.txt"_s);
    h.prompter.answers = {Answer::Cancel};
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::ShiftJis, true, true)};
    QVERIFY(!h.commands->textExport());
    QCOMPARE(h.prompter.questions, QStringList{u"テキストファイルは単ページですが、ラベルを挿入しますか？"_s});
    QCOMPARE(h.prompter.messages, QStringList{u"保存を中止しました"_s});
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(h.doc->fileEncoding(), Encoding::Utf16Le);
    QVERIFY(h.launcher.runs.isEmpty());
}

// The stored fileEncoding maps to the dialog's encoding index (0 to 2, 1 to 1, 3 to 3). The
// headings box is checked exactly when BLabelLine is nonzero.
void TestExchange::exportDialogPreselection_data()
{
    QTest::addColumn<int>("fileEncoding");
    QTest::addColumn<int>("bLabelLine");
    QTest::addColumn<int>("offered");
    QTest::newRow("detected on open") << 0 << 1 << 2;
    QTest::newRow("shift-jis") << 1 << 0 << 1;
    QTest::newRow("utf-16") << 3 << 1 << 3;
}

void TestExchange::exportDialogPreselection()
{
    QFETCH(int, fileEncoding);
    QFETCH(int, bLabelLine);
    QFETCH(int, offered);
    // With TextPath 0, the dialog folder is expected to come from TextPathName rather than the
    // Text folder.
    Outline h({{u"BLabelLine"_s, bLabelLine}, {u"TextPath"_s, 0}});
    h.doc->settings().TextPathName = h.user + u"/Data"_s;
    h.doc->setFileEncoding(fileEncoding);
    h.select(3);
    // No answer is queued, so the dialog acts as cancelled and only its request is inspected.
    h.commands->textExport();
    QCOMPARE(h.chooser.exportRequests.size(), 1);
    const TextExportRequest &request = h.chooser.exportRequests.first();
    QCOMPARE(request.encodingIndex, offered);
    QCOMPARE(request.headingsChecked, bLabelLine != 0);
    QCOMPARE(request.fileName, u"節B"_s);
    QCOMPARE(request.folder, h.user + u"/Data"_s);
}

void TestExchange::exportLaunchesOnTheWrittenFile()
{
    // Page_Row and Page_Col set to 0 make the page count fall to 0 without any division.
    Outline h({{u"Page_Row"_s, 0}, {u"Page_Col"_s, 0}});
    h.doc->settings().Appli_File = u"/opt/Typeset Tools/組版"_s;
    const QString path = h.file(u"全体 原稿.txt"_s);
    h.chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 2, Encoding::Utf8, false, true)};
    // The program sees the file complete, and the report came first.
    QByteArray seen;
    qsizetype messagesBefore = -1;
    // whileRunning runs during the launch, so it captures the file bytes and the message count as
    // the program would find them.
    h.launcher.whileRunning = [&] {
        seen = readBytes(path);
        messagesBefore = h.prompter.messages.size();
    };
    QVERIFY(h.commands->textExport());
    QCOMPARE(h.launcher.runs.size(), 1);
    QCOMPARE(h.launcher.runs.first().program, u"/opt/Typeset Tools/組版"_s);
    QCOMPARE(h.launcher.runs.first().arguments, QStringList{path});
    QCOMPARE(seen, diskUtf8(u"一行目\r\nあ\r\nxい終章"_s));
    QCOMPARE(messagesBefore, 1);
    // A page format below 1 reports 0 pages.
    QVERIFY(h.prompter.messages.first().contains(u"(0字×0行) --- 0 頁"_s));
}

void TestExchange::launchNeedsAProgramThatStarts()
{
    Outline h;
    // A program path of spaces only counts as unset and gets the settings message, not a start
    // failure.
    h.doc->settings().Appli_File = u"  "_s;
    QVERIFY(!h.commands->launchWithFile(u"/tmp/x.txt"_s));
    QCOMPARE(h.prompter.messages,
             QStringList{u"外部アプリケーションが設定されていません。環境設定で指定して下さい。"_s});
    QVERIFY(h.launcher.runs.isEmpty());

    h.prompter.messages.clear();
    h.doc->settings().Appli_File = u"/nowhere/tool"_s;
    // With starts false the launch fails, and the message names the configured program.
    h.launcher.starts = false;
    QVERIFY(!h.commands->launchWithFile(u"/tmp/x.txt"_s));
    QCOMPARE(h.prompter.messages, QStringList{u"外部アプリケーション /nowhere/tool を起動できませんでした。"_s});
}

void TestExchange::externalAppPassesThePathAsOneArgument()
{
    Outline h;
    h.doc->setPathAndType(h.data(u"長編.qlo"_s));
    h.doc->settings().Appli_File = u"/usr/bin/viewer"_s;
    // The space and the semicolon must reach the program inside one argument; they must not be
    // split or interpreted.
    const QString path = h.user + u"/Text/my notes; rm -rf.csv"_s;
    h.chooser.exchangeAnswers = {FakeFileChooser::choose(path)};
    h.commands->externalApp();
    h.commands->externalApp(); // cancelled: starts nothing
    QCOMPARE(h.chooser.appFileRequests.size(), 2);
    QCOMPARE(h.chooser.appFileRequests.first().fileName, u"長編.qlo"_s);
    // The app-file dialog proposes the document's file name in the Text folder, built with the
    // native separator.
    QCOMPARE(h.chooser.appFileRequests.first().folder, h.user + QDir::separator() + u"Text"_s);
    QCOMPARE(h.launcher.runs.size(), 1);
    QCOMPARE(h.launcher.runs.first().arguments, QStringList{path});
    QVERIFY(h.prompter.messages.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
