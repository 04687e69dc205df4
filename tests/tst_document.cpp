/*
 * Tests CQuilloryDoc wired through DocumentFixture to fakes for the tree, editor, frame, prompter
 * and settings backend. Each fake logs its calls, and the tests compare those logs with what the
 * document should have done. The helpers fill a CTreeList from level and body pairs and flatten it
 * back into readable strings, so whole outlines can be compared. The tests cover construction and
 * new documents, path and type rules, opening each file kind with and without unsaved changes,
 * failed and partly failed reads, write-back on selection, renames and label mode, the text
 * history, saving and the end of a run. Prompter answers are queued before the call that asks.
 */
#include "DocumentFixture.h"
#include "FileBytes.h"
#include "RealEncodings.h"
#include "UserTexts.h"

#include "Messages.h"
#include "io/ArchiveString.h"
#include "io/CStringCode.h"
#include "io/HierCsvFile.h"
#include "io/HierTextFile.h"
#include "io/NativeFile.h"
#include "io/OutlineFileIo.h"
#include "document/CQuilloryDoc.h"
#include "settings/SettingsBackend.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// The texts the user must see, written out here so that a slip in the
// message table shows up.
const QString TitleText = u"タイトル"_s;
// Expected whenever unsaved changes would be dropped: by fileNew, by an open after the answer No,
// and by a failed open.
const QString DiscardQuestion = u"文書が更新されていますが、保存せずに続行してよろしいですか？"_s;

// "level body" per item in outline order, readable in a failed comparison.
QStringList dump(const CTreeList &store)
{
    QStringList out;
    for (const TREE_ITEM &item : store.items())
        out.append(QString::number(item.level) + QLatin1Char(' ') + store.bodies().at(item.number));
    return out;
}

QStringList labels(const CTreeList &store)
{
    // labelOf decides each label, so the list shows what the store makes of each body rather than
    // a split done here.
    QStringList out;
    for (const TREE_ITEM &item : store.items())
        out.append(store.labelOf(item));
    return out;
}

void fill(CTreeList &store, const QList<std::pair<qint32, QString>> &items)
{
    // Clears first, so the store ends with exactly the given items, appended in order.
    store.clear();
    for (const auto &[level, body] : items)
        store.appendItem(level, body);
}

// Three items, two chapters with a scene between them. Each body is a label line and a text line,
// all ending in CR LF, so label mode and clear mode show different editor text.
const QList<std::pair<qint32, QString>> Story = {
    {1, u"第一章\r\n春の朝、窓を開けた。\r\n"_s},
    {2, u"場面\r\n「おはよう」と言った。\r\n"_s},
    {1, u"第二章\r\n夏の夜。\r\n"_s},
};

QList<Answer> script(const QString &text)
{
    // Turns a comma list such as "No,Ok" into queued answers. Empty pieces and unknown words are
    // dropped without notice, so an empty string gives no answers.
    QList<Answer> answers;
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (word == u"Ok")
            answers.append(Answer::Ok);
        else if (word == u"Cancel")
            answers.append(Answer::Cancel);
        else if (word == u"Yes")
            answers.append(Answer::Yes);
        else if (word == u"No")
            answers.append(Answer::No);
    }
    return answers;
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system files are listed too, so no leftover in the work folder escapes the
    // emptiness checks.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A document wired to fakes, with a user folder of its own.
struct Harness : DocumentFixture
{
    // Both settings default to 1. displayLable picks label or clear mode, and titleText, as
    // newDocument_data shows, decides whether a new document carries the first-run notice.
    explicit Harness(int displayLable = 1, int titleText = 1)
        : DocumentFixture({{u"Display_Lable"_s, displayLable}, {u"TitleText"_s, titleText}})
    {
    }

    // Puts an outline in place and shows it, the first item current.
    void show(const QList<std::pair<qint32, QString>> &items)
    {
        // refreshViews loads the views from the store, and clearLogs then drops that setup traffic
        // so a test sees only the calls it causes.
        fill(doc->store(), items);
        doc->refreshViews();
        clearLogs();
    }

    // Clears the fakes' logs and shown texts, but not queued answers or the backend's record of
    // reads and writes.
    void clearLogs()
    {
        tree.calls.clear();
        editor.calls.clear();
        frame.calls.clear();
        frame.titles.clear();
        prompter.messages.clear();
        prompter.questions.clear();
    }
};

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void newDocument_data();
    void newDocument();
    void firstRunNoticeIsExact();
    void fileNewAsksBeforeDroppingChanges();
    void setPathAndType_data();
    void setPathAndType();
    void openWithUnsavedChanges_data();
    void openWithUnsavedChanges();
    void openEachKind_data();
    void openEachKind();
    void autoDetectedTextSavesInItsOwnEncoding_data();
    void autoDetectedTextSavesInItsOwnEncoding();
    void failedReadLeavesNewDocument_data();
    void failedReadLeavesNewDocument();
    void openTellsEveryNoticeInOrder_data();
    void openTellsEveryNoticeInOrder();
    void unknownExtension();
    void refreshFillsEditorBeforeTreeSelects();
    void writeBackOnSelect_data();
    void writeBackOnSelect();
    void selectingCurrentItemChangesNothing();
    void selectLoadsTheItemsHistory();
    void renameCurrent_data();
    void renameCurrent();
    void setCurrentLabel();
    void toggleLabelMode();
    void textHistoryFollowsProgramChanges();
    void programTextChangesKeepModified();
    void renameThenSaveReachesFile_data();
    void renameThenSaveReachesFile();
    void saveModified_data();
    void saveModified();
    void endOfRunWritesSettings();
};

void TestDocument::construction()
{
    // Runs once for each label setting. The magic string, format number 12000 and the zero
    // encodings are what a fresh document starts with.
    for (const int lable : {0, 1}) {
        Harness h(lable);
        QCOMPARE(h.doc->displayMode(), lable ? DisplayMode::Label : DisplayMode::Clear);
        QCOMPARE(h.doc->header().magic, u"Quilolry DataFile"_s);
        QCOMPARE(h.doc->header().formatNumber, 12000);
        QCOMPARE(h.doc->fileEncoding(), 0);
        QCOMPARE(h.doc->openEncoding(), 0);
        QCOMPARE(h.doc->currentNumber(), 0);
        QVERIFY(h.doc->path().isEmpty());
        QVERIFY(!h.doc->isModified());
        // Each setting read once, and nothing written.
        QCOMPARE(h.backend.reads().size(), QuillorySettings::KeyCount);
        QVERIFY(h.backend.writes().isEmpty());
        // User_Path comes from the fixture's user folder, and the work folder is its Work
        // subfolder.
        QCOMPARE(h.doc->settings().User_Path, h.user);
        QCOMPARE(h.doc->settings().workFolder(), h.user + u"/Work"_s);
    }
}

void TestDocument::newDocument_data()
{
    // The expected body of the single item a new document holds is the title followed either by
    // the first-run notice or, when TitleText is 0, by a bare CR LF. The display mode does not
    // change it.
    QTest::addColumn<int>("titleText");
    QTest::addColumn<int>("displayLable");
    QTest::addColumn<QString>("body");

    const QString notice = QString::fromUtf16(Msg::FirstRunNotice);
    QTest::newRow("notice, label mode") << 1 << 1 << TitleText + notice;
    QTest::newRow("notice, clear mode") << 1 << 0 << TitleText + notice;
    QTest::newRow("no notice, label mode") << 0 << 1 << TitleText + u"\r\n"_s;
    QTest::newRow("no notice, clear mode") << 0 << 0 << TitleText + u"\r\n"_s;
}

void TestDocument::newDocument()
{
    QFETCH(int, titleText);
    QFETCH(int, displayLable);
    QFETCH(QString, body);

    Harness h(displayLable, titleText);
    // An earlier document with history and stray files in the work folder.
    h.show({{1, u"古い\r\n本文"_s}, {1, u"別\r\n"_s}});
    // Selecting item 1, switching to single page and recording a text change give fileNew state of
    // every kind to throw away.
    h.doc->selectItem(1);
    h.doc->setDisplayMode(DisplayMode::SinglePage);
    EditorState before{0, 0, 0, QString()};
    h.doc->undoRedo().recordChange(0, before, EditorState{1, 1, 1, u"a"_s});
    // A history file and the temp file in the work folder; the empty listing after fileNew shows
    // that both were removed.
    QVERIFY(writeBytes(h.work() + u"/QLU0001.his"_s, QByteArray(4, '\0')));
    QVERIFY(writeBytes(h.work() + u"/QuilloryTempFile.txt"_s, "x"));
    h.clearLogs();

    h.doc->fileNew();

    const CTreeList &store = h.doc->store();
    QCOMPARE(dump(store), QStringList{u"1 "_s + body});
    QCOMPARE(labels(store), QStringList{TitleText});
    QCOMPARE(store.items().front().number, 0);
    QCOMPARE(h.doc->currentNumber(), 0);
    // The path is the title under the user's Data folder with the qlo extension. The node file
    // takes the same name with txt.
    QCOMPARE(h.doc->path(), h.user + u"/Data/タイトル.qlo"_s);
    QCOMPARE(h.doc->fileName(), TitleText);
    QCOMPARE(h.doc->extension(), u"qlo"_s);
    QCOMPARE(h.doc->fileType(), FileType::Native);
    QCOMPARE(h.doc->defaultTitle(), TitleText);
    QCOMPARE(h.doc->nodeFile().name, TitleText);
    QCOMPARE(h.doc->nodeFile().extension, u"txt"_s);
    QCOMPARE(h.doc->nodeFile().path, h.user + u"/Data/タイトル.txt"_s);
    QCOMPARE(h.doc->displayMode(), displayLable ? DisplayMode::Label : DisplayMode::Clear);
    QVERIFY(!h.doc->isModified());
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(h.doc->undoRedo().redoList().isEmpty());
    QCOMPARE(filesIn(h.work()), QStringList());

    // The frame gets the title before the tree column is restored, and the tree is cleared before
    // it is rebuilt.
    QCOMPARE(h.frame.calls, (QStringList{u"setWindowTitle タイトル"_s, u"restoreTreeColumn"_s}));
    QCOMPARE(h.tree.calls, (QStringList{u"deleteAllItems"_s, u"rebuild"_s}));
    // In clear mode the editor leaves out the label line, which is the title plus its CR LF,
    // TitleText.size() + 2 characters. With no notice, nothing is left to show.
    const QString shown = displayLable ? body : body.mid(TitleText.size() + 2);
    QCOMPARE(h.editor.text(), shown);
    QVERIFY(h.prompter.questions.isEmpty());
}

void TestDocument::firstRunNoticeIsExact()
{
    const QString notice = QString::fromUtf16(Msg::FirstRunNotice);
    // The published text, character for character (UTF-16LE bytes).
    QByteArray bytes;
    // Each UTF-16 unit is written low byte first, giving the UTF-16LE bytes that are hashed.
    for (const QChar c : notice)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
             QByteArray("9041b5b3a38f6b3689f856c9914b929bbcae09ae32d15e5c5ffe819c1306f71b"));
    // Besides the hash, size and counts pin down the text: 7 CR LF pairs and 7 LF characters in
    // all mean every line break is a CR LF pair, and there are 4 ideographic spaces (U+3000).
    QCOMPARE(notice.size(), 223);
    QVERIFY(notice.startsWith(u"\r\n// 初めて Quillory をご利用される方へ //\r\n"_s));
    QVERIFY(notice.endsWith(u"お願いいたします"_s));
    QCOMPARE(notice.count(u"\r\n"_s), 7);
    QCOMPARE(notice.count(QLatin1Char('\n')), 7);
    QCOMPARE(notice.count(QChar(0x3000)), 4);
    QVERIFY(notice.contains(u"// すでに Quillry をご利用の皆様へ //"_s));
    QVERIFY(notice.contains(u"『ファイル』\u2015『開く』"_s));
    QVERIFY(notice.contains(u"『ツール』\u30FC『環境設定』\u30FC『動作』"_s));
}

void TestDocument::fileNewAsksBeforeDroppingChanges()
{
    Harness h;
    h.show(Story);
    h.doc->setModified(true);

    // Cancel must leave everything as it was: the store, the modified flag, and no call to any
    // view.
    h.prompter.answers = {Answer::Cancel};
    h.doc->fileNew();
    QCOMPARE(h.prompter.questions, QStringList{DiscardQuestion});
    QCOMPARE(dump(h.doc->store()).size(), Story.size());
    QVERIFY(h.doc->isModified());
    QVERIFY(h.tree.calls.isEmpty());
    QVERIFY(h.editor.calls.isEmpty());
    QVERIFY(h.frame.calls.isEmpty());

    // Ok lets fileNew go ahead, which ends with the single title item and an unmodified document.
    h.prompter.answers = {Answer::Ok};
    h.doc->fileNew();
    QCOMPARE(labels(h.doc->store()), QStringList{TitleText});
    QVERIFY(!h.doc->isModified());
}

void TestDocument::setPathAndType_data()
{
    // type is the file-type number the rows expect: 1 for qlo, 2 for txt, 3 for csv and 0 for
    // anything else, regardless of the extension's case.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("type");

    QTest::newRow("upper-case txt") << u"/home/u/memo.TXT"_s << u"memo.TXT"_s << u"TXT"_s << 2;
    QTest::newRow("csv") << u"/home/u/memo.csv"_s << u"memo.csv"_s << u"csv"_s << 3;
    QTest::newRow("qlo") << u"/home/u/memo.qlo"_s << u"memo.qlo"_s << u"qlo"_s << 1;
    QTest::newRow("Japanese name") << u"/home/u/原稿 第一稿.Qlo"_s << u"原稿 第一稿.Qlo"_s << u"Qlo"_s << 1;
    // Only the file name counts, so the dot in the folder u.v is ignored.
    QTest::newRow("dot in the folder") << u"/home/u.v/memo.txt"_s << u"memo.txt"_s << u"txt"_s << 2;
    QTest::newRow("doc") << u"/home/u/memo.doc"_s << u"memo.doc"_s << u"doc"_s << 0;
    // With no dot, the whole name is taken as the extension, which matches no type.
    QTest::newRow("no dot") << u"/home/u/memo"_s << u"memo"_s << u"memo"_s << 0;
    // The extension starts after the first dot of the name, so a.b.qlo gives b.qlo and an unknown
    // type.
    QTest::newRow("extension from the first dot") << u"/home/u/a.b.qlo"_s << u"a.b.qlo"_s << u"b.qlo"_s << 0;
}

void TestDocument::setPathAndType()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(int, type);
    // Only an unknown type brings the extension message.
    const QStringList message = type == 0 ? QStringList{ExtensionMessage} : QStringList();

    Harness h;
    h.doc->setPathAndType(path);
    QCOMPARE(h.doc->path(), path);
    QCOMPARE(h.doc->fileName(), name);
    QCOMPARE(h.doc->extension(), extension);
    QCOMPARE(h.doc->fileType(), type);
    // The window title is set to the file name, extension included.
    QCOMPARE(h.frame.titles, QStringList{name});
    QCOMPARE(h.prompter.messages, message);

    // The node-file identity follows the same rules but leaves the title.
    h.clearLogs();
    h.doc->setNodeFilePathAndType(path);
    QCOMPARE(h.doc->nodeFile().path, path);
    QCOMPARE(h.doc->nodeFile().name, name);
    QCOMPARE(h.doc->nodeFile().extension, extension);
    QCOMPARE(h.doc->nodeFile().type, type);
    QVERIFY(h.frame.calls.isEmpty());
    QCOMPARE(h.prompter.messages, message);
}

void TestDocument::openWithUnsavedChanges_data()
{
    // answers is a script for the prompter. saveAs names what the fake Save As does, and an empty
    // value means it must not run at all.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("saveAs"); // what the Save As command does
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("questions");

    // The save question comes first. No leads to the discard question and Yes to Save As. The open
    // goes on only if Save As succeeds or discarding is confirmed.
    QTest::newRow("cancel at save?") << u"Cancel"_s << QString() << false << QStringList{SaveQuestion};
    QTest::newRow("no, then cancel at continue?")
        << u"No,Cancel"_s << QString() << false << QStringList{SaveQuestion, DiscardQuestion};
    QTest::newRow("no, then ok at continue?")
        << u"No,Ok"_s << QString() << true << QStringList{SaveQuestion, DiscardQuestion};
    QTest::newRow("yes, save as cancelled") << u"Yes"_s << u"cancel"_s << false << QStringList{SaveQuestion};
    QTest::newRow("yes, saved") << u"Yes"_s << u"save"_s << true << QStringList{SaveQuestion};
}

void TestDocument::openWithUnsavedChanges()
{
    QFETCH(QString, answers);
    QFETCH(QString, saveAs);
    QFETCH(bool, opened);
    QFETCH(QStringList, questions);

    Harness h;
    CTreeList source;
    fill(source, Story);
    const QString path = h.data(u"続き.qlo"_s);
    QVERIFY(NativeFile::write(path, source, NativeHeader(), 0));

    h.show({{1, u"書きかけ\r\nまだ保存していない"_s}});
    // A typed character that is not yet saved; a refused open must keep it in the editor.
    h.editor.typeAtEnd(u"。"_s);
    h.doc->setModified(true);
    const QStringList before = dump(h.doc->store());
    const QString editorBefore = h.editor.text();

    h.prompter.answers = script(answers);
    if (saveAs == u"save") {
        // The fake Save As clears the modified flag so that the open can continue; the cancel
        // variant returns false instead.
        h.frame.saveAs = [&h] {
            h.doc->setModified(false);
            return true;
        };
    } else if (saveAs == u"cancel") {
        h.frame.saveAs = [] { return false; };
    }

    QCOMPARE(h.doc->openDocument(path), opened);
    QCOMPARE(h.prompter.questions, questions);
    // runSaveAs appears in the frame log exactly when the row expects Save As to run.
    QCOMPARE(h.frame.calls.contains(u"runSaveAs"_s), !saveAs.isEmpty());
    if (opened) {
        QCOMPARE(dump(h.doc->store()), dump(source));
        QCOMPARE(h.doc->path(), path);
        QVERIFY(!h.doc->isModified());
        // In label mode the editor shows the first item's whole body, label line included.
        QCOMPARE(h.editor.text(), Story.front().second);
    } else {
        QCOMPARE(dump(h.doc->store()), before);
        QCOMPARE(h.editor.text(), editorBefore);
        QVERIFY(h.doc->isModified());
        QVERIFY(h.doc->path() != path);
        // No deleteAllItems call means the views were never reset.
        QVERIFY(!h.tree.calls.contains(u"deleteAllItems"_s));
    }
}

void TestDocument::openEachKind_data()
{
    // Native files are written with encoding 0 and opened with 0 or 2. Text and CSV are written in
    // each of three encodings and opened either with that encoding given or with 0, the rows named
    // detected.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("writeEncoding");
    QTest::addColumn<int>("openEncoding");

    QTest::newRow("native") << u"物語.qlo"_s << 0 << 0;
    // The upper-case .QLO still gives the native type.
    QTest::newRow("native, encoding chosen") << u"物語.QLO"_s << 0 << 2;
    for (const auto &[kind, ext] : {std::pair{"text", u".txt"_s}, std::pair{"csv", u".csv"_s}}) {
        for (const int enc : {Encoding::ShiftJis, Encoding::Utf8, Encoding::Utf16Le}) {
            QTest::addRow("%s, encoding %d given", kind, enc) << u"物語"_s + ext << enc << enc;
            QTest::addRow("%s, encoding %d detected", kind, enc) << u"物語"_s + ext << enc << 0;
        }
    }
}

void TestDocument::openEachKind()
{
    QFETCH(QString, name);
    QFETCH(int, writeEncoding);
    QFETCH(int, openEncoding);

    Harness h(1);
    const QString path = h.data(name);
    const int type = OutlineFileIo::fileTypeOf(path);
    CTreeList source;
    fill(source, Story);
    NativeHeader header;
    // A format number other than 12000 shows whether the header comes from the file; only native
    // files are expected to keep it.
    header.formatNumber = 12345;
    const CStringCode code;
    QVERIFY(OutlineFileIo::write(type, path, writeEncoding, source, header, 0, code));

    // What the readers themselves make of the file (CSV keeps a body on one line).
    CTreeList expected;
    // The document is compared with this read, not with the story itself.
    NativeHeader unused;
    QVERIFY(OutlineFileIo::read(type, path, writeEncoding, expected, unused, code).ok);
    QCOMPARE(labels(expected), labels(source));

    // fileNew first, then the open encoding, then clearing the logs, so that only the open's own
    // calls are compared.
    h.doc->fileNew();
    h.doc->setOpenEncoding(openEncoding);
    h.clearLogs();
    QVERIFY(h.doc->openDocument(path));

    QCOMPARE(dump(h.doc->store()), dump(expected));
    QCOMPARE(labels(h.doc->store()), labels(source));
    QCOMPARE(h.doc->fileType(), type);
    QCOMPARE(h.doc->path(), path);
    QCOMPARE(h.doc->fileName(), name);
    // A native file reports the chosen open encoding, while text and CSV report the encoding they
    // were written in, whether it was given or detected.
    QCOMPARE(h.doc->fileEncoding(), type == FileType::Native ? openEncoding : writeEncoding);
    QCOMPARE(h.doc->header().formatNumber, type == FileType::Native ? 12345 : 12000);
    QCOMPARE(h.doc->currentNumber(), 0);
    QVERIFY(!h.doc->isModified());
    QVERIFY(h.prompter.messages.isEmpty());
    QVERIFY(h.prompter.questions.isEmpty());
    // Opening restores the tree column before setting the title, the reverse of fileNew's order.
    QCOMPARE(h.frame.calls, (QStringList{u"restoreTreeColumn"_s, u"setWindowTitle "_s + name}));
    QCOMPARE(h.tree.calls, (QStringList{u"deleteAllItems"_s, u"rebuild"_s}));
    QCOMPARE(h.editor.text(), expected.bodies().at(0));
}

void TestDocument::autoDetectedTextSavesInItsOwnEncoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("original"); // empty: written from the story

    for (const int enc : {Encoding::ShiftJis, Encoding::Utf8, Encoding::Utf16Le}) {
        QTest::addRow("text %d", enc) << u"自動.txt"_s << enc << QByteArray();
        QTest::addRow("csv %d", enc) << u"自動.csv"_s << enc << QByteArray();
    }
    // The real file is optional; when it is absent, its row is left out.
    const QString real = realEncodingsFile(u"aozora-title.txt"_s);
    if (!real.isEmpty()) {
        // A Shift-JIS text someone else wrote, made one item by a heading.
        QTest::newRow("real Shift-JIS text") << u"青空.txt"_s << int(Encoding::ShiftJis)
                                             << QByteArray("." + readBytes(real));
    }
}

void TestDocument::autoDetectedTextSavesInItsOwnEncoding()
{
    QFETCH(QString, name);
    QFETCH(int, encoding);
    QFETCH(QByteArray, original);

    Harness h(1);
    const QString path = h.data(name);
    const int type = OutlineFileIo::fileTypeOf(path);
    const CStringCode code;
    CTreeList source;
    fill(source, Story);
    if (original.isEmpty())
        QVERIFY(OutlineFileIo::write(type, path, encoding, source, NativeHeader(), 0, code));
    else
        QVERIFY(writeBytes(path, original));

    // Auto asks for detection, and the detected encoding must become the document's file encoding.
    h.doc->setOpenEncoding(Encoding::Auto);
    QVERIFY(h.doc->openDocument(path));
    QCOMPARE(h.doc->fileEncoding(), encoding);

    // The user adds a line to the first item, then saves.
    h.editor.typeAtEnd(u"追記した行\r\n"_s);
    h.doc->setModified(true);
    // storeEditorBeforeSave puts the typed line into the store before onSaveDocument writes the
    // store back to the same path.
    h.doc->storeEditorBeforeSave();
    QVERIFY(h.doc->onSaveDocument(h.doc->path()));
    QVERIFY(h.prompter.messages.isEmpty());

    // The same outline written directly in that encoding.
    CTreeList expected;
    NativeHeader unused;
    QVERIFY(OutlineFileIo::read(type, path, encoding, expected, unused, code).ok);
    QVERIFY(expected.bodies().at(0).contains(u"追記した行"_s));
    // The reference file has the same extension, so writing it picks the same type. Equal bytes
    // then show that the save used the detected encoding.
    const QString reference = h.temp.path() + u"/reference"_s + OutlineFileIo::extensionOf(path);
    QVERIFY(OutlineFileIo::write(type, reference, encoding, expected, NativeHeader(), 0, code));
    QCOMPARE(readBytes(path), readBytes(reference));
    // Detection on the saved file gives the same encoding back, so the next open agrees with this
    // one.
    QCOMPARE(code.detectEncoding(path), encoding);
    // For the real file, the original bytes must survive as the start of the saved file.
    if (!original.isEmpty())
        QVERIFY(readBytes(path).startsWith(original));
}

void TestDocument::failedReadLeavesNewDocument_data()
{
    // A null bytes value means no file is written. message says whether the prompter is expected
    // to show any message.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: the file is missing
    QTest::addColumn<int>("openEncoding");
    QTest::addColumn<bool>("message");

    CTreeList source;
    fill(source, Story);
    NativeHeader header;
    header.magic = u"Broken"_s;
    header.formatNumber = 777;
    // Header bytes followed by a single archived string make a native file that stops short.
    const QByteArray native = NativeFile::headerBytes(header, 0, 3) + ArchiveString::encode(u"x");

    QTest::newRow("native cut short") << u"壊れた.qlo"_s << native << 0 << true;
    QTest::newRow("native of nonsense") << u"壊れた.qlo"_s << QByteArray("nonsense") << 0 << true;
    QTest::newRow("native missing") << u"ない.qlo"_s << QByteArray() << 0 << true;
    // A UTF-8 byte-order mark and one line with no heading; the text reader refuses it and a
    // message is shown.
    QTest::newRow("text without headings")
        << u"本文.txt"_s << QByteArray("\xEF\xBB\xBF" "no heading here\r\n") << 0 << true;
    // The text reader refuses these two without a word of its own.
    QTest::newRow("text in an unreadable encoding")
        << u"本文.txt"_s << QByteArray("\x1B$B$3$s$K$A$O\x1B(B\r\n") << 0 << false;
    // A missing CSV file fails without a message, opened with encoding 2.
    QTest::newRow("csv missing") << u"ない.csv"_s << QByteArray() << 2 << false;
}

void TestDocument::failedReadLeavesNewDocument()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, openEncoding);
    QFETCH(bool, message);

    // Clear mode and no first-run notice, so the new document left after the failure has a bare
    // title item and an empty editor.
    Harness h(0, 0);
    const QString path = h.data(name);
    if (!bytes.isNull())
        QVERIFY(writeBytes(path, bytes));

    h.show(Story);
    h.doc->setModified(true);
    h.doc->setOpenEncoding(openEncoding);
    // A single Ok is queued, for the discard question about the modified story.
    h.prompter.answers = {Answer::Ok};

    // onOpenDocument is called directly and must report failure.
    QVERIFY(!h.doc->onOpenDocument(path));

    // Asked once: the reset after the failure has nothing left to lose.
    QCOMPARE(h.prompter.questions, QStringList{DiscardQuestion});
    QCOMPARE(!h.prompter.messages.isEmpty(), message);
    QCOMPARE(dump(h.doc->store()), QStringList{u"1 タイトル\r\n"_s});
    QCOMPARE(h.doc->path(), h.user + u"/Data/タイトル.qlo"_s);
    QCOMPARE(h.doc->fileType(), FileType::Native);
    QCOMPARE(h.frame.titles.last(), TitleText);
    QCOMPARE(h.doc->header().magic, u"Quilolry DataFile"_s);
    QCOMPARE(h.doc->header().formatNumber, 12000);
    QVERIFY(!h.doc->isModified());
    // The last tree call is a rebuild and the last editor call a setText, so the reset after the
    // failure reached both views.
    QCOMPARE(h.tree.calls.last(), u"rebuild"_s);
    QCOMPARE(h.editor.text(), QString()); // clear mode: "タイトル" CR LF shows nothing
    QCOMPARE(h.editor.calls.last(), u"setText"_s);
    // The file that was not understood is untouched.
    QCOMPARE(readBytes(path), bytes.isNull() ? QByteArray() : bytes);
}

void TestDocument::openTellsEveryNoticeInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("outline");

    const QString tooDeep = u"階層が深すぎます！"_s;
    // Each record is a 32-bit level, low byte first, followed by an archived body.
    const QByteArray record = QByteArray::fromHex("01000000") + ArchiveString::encode(u"a\r\n");
    const QByteArray deep = QByteArray::fromHex("2C010000") + ArchiveString::encode(u"x"); // level 300
    // The deep record brings the too-deep notice, and the early end then brings the format
    // message. The open fails, leaving only the new document's title item.
    QTest::newRow("native: a deep item, then the end comes early")
        << u"途中まで.qlo"_s
        << NativeFile::headerBytes(NativeHeader(), 0, 3) + record + deep + QByteArray::fromHex("01000000FFFE")
        << false << QStringList{tooDeep, u"予期しないファイル形式です。"_s}
        << QStringList{u"1 タイトル\r\n"_s};
    // Both deep headings are refused, each with its own notice, and the open still succeeds with
    // only item a.
    QTest::newRow("text: two deep items")
        << u"深い.txt"_s
        << QByteArray("\xEF\xBB\xBF.a\r\n") + QByteArray(253, '.') + "x\r\n" + QByteArray(300, '.') + "y\r\n"
        << true << QStringList{tooDeep, tooDeep} << QStringList{u"1 a\r\n"_s};
}

void TestDocument::openTellsEveryNoticeInOrder()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opened);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, outline);

    Harness h(0, 0);
    const QString path = h.data(name);
    QVERIFY(writeBytes(path, bytes));
    QCOMPARE(h.doc->onOpenDocument(path), opened);
    QCOMPARE(h.prompter.messages, messages);
    QCOMPARE(dump(h.doc->store()), outline);
}

void TestDocument::unknownExtension()
{
    Harness h;
    const QString path = h.data(u"メモ.doc"_s);
    // The content would read as a heading, but the .doc extension means no reader runs.
    QVERIFY(writeBytes(path, ".1\r\n"));
    h.doc->fileNew();
    h.clearLogs();

    // Opening shows the message and leaves an empty outline.
    QVERIFY(h.doc->openDocument(path));
    QCOMPARE(h.prompter.messages, QStringList{ExtensionMessage});
    QVERIFY(h.doc->store().items().empty());
    QCOMPARE(h.doc->fileType(), FileType::Unknown);
    QCOMPARE(h.frame.titles, QStringList{u"メモ.doc"_s});
    QCOMPARE(h.editor.text(), QString());
    QCOMPARE(h.doc->getEditorText(), QString());

    // Saving with that type writes nothing, wherever it is asked to write.
    h.show(Story);
    // Neither target is created, the qlo one included: the document's unknown type, not the
    // target's extension, decides whether anything is written.
    for (const QString &target : {h.data(u"出力.doc"_s), h.data(u"出力.qlo"_s)}) {
        QVERIFY(!h.doc->onSaveDocument(target));
        QVERIFY(!QFile::exists(target));
    }
    QCOMPARE(readBytes(path), QByteArray(".1\r\n"));
}

void TestDocument::refreshFillsEditorBeforeTreeSelects()
{
    // A tree that selects the second item when it is rebuilt.
    Harness h;
    CTreeList source;
    fill(source, Story);
    const QString path = h.data(u"順序.qlo"_s);
    QVERIFY(NativeFile::write(path, source, NativeHeader(), 0));
    // The fake tree's rebuild hook selects item 1 during the open's own refresh.
    h.tree.onRebuild = [&h] { h.doc->selectItem(1); };

    QVERIFY(h.doc->openDocument(path));
    // The first item's text went back as it was loaded, not as the emptied
    // editor held it.
    QCOMPARE(dump(h.doc->store()), dump(source));
    QCOMPARE(h.doc->currentNumber(), 1);
    QCOMPARE(h.editor.text(), Story.at(1).second);
}

void TestDocument::writeBackOnSelect_data()
{
    // Each row gives the first item's body, what the editor shows, what the user leaves there,
    // what the store holds after selecting away, and the label the store then reports.
    QTest::addColumn<int>("displayLable");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // the editor's text after the user's edit
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label");

    // In clear mode the hidden label line is put back in front on write-back, so x edited to xy is
    // stored as A CR LF xy.
    QTest::newRow("clear mode") << 0 << u"A\r\nx"_s << u"x"_s << u"xy"_s << u"A\r\nxy"_s << u"A"_s;
    // An empty editor in clear mode still keeps the label line.
    QTest::newRow("clear mode, empty text") << 0 << u"A\r\n"_s << QString() << QString() << u"A\r\n"_s << u"A"_s;
    // The label ends at the lone CR: cut at the first LF instead, the line
    // behind that CR would be hidden and lost by the write-back.
    QTest::newRow("clear mode, lone CR before the first LF")
        << 0 << u"A\rB\r\nx"_s << u"B\r\nx"_s << u"B\r\nxy"_s << u"A\r\nB\r\nxy"_s << u"A"_s;
    QTest::newRow("label mode") << 1 << u"A\r\nx"_s << u"A\r\nx"_s << u"A\r\nxy"_s << u"A\r\nxy"_s << u"A"_s;
    QTest::newRow("label mode, label edited")
        << 1 << u"A\r\nx"_s << u"A\r\nx"_s << u"章\r\nx"_s << u"章\r\nx"_s << u"章"_s;
    // Removing the only line break in label mode leaves no label line, so the label becomes empty.
    QTest::newRow("label mode, line break removed")
        << 1 << u"A\r\nx"_s << u"A\r\nx"_s << u"Ax"_s << u"Ax"_s << QString();
}

void TestDocument::writeBackOnSelect()
{
    QFETCH(int, displayLable);
    QFETCH(QString, body);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, label);

    Harness h(displayLable);
    h.show({{1, body}, {2, u"B\r\nz"_s}});
    QCOMPARE(h.editor.text(), shown);

    h.editor.replaceAll(typed);
    h.doc->setModified(true);
    // Selecting item 1 writes the editor back into item 0, updates that item's tree label, and
    // then loads item 1.
    h.doc->selectItem(1);

    QCOMPARE(h.doc->store().getBody(0), stored);
    QCOMPARE(h.doc->store().labelOf(h.doc->store().items().front()), label);
    // The only tree call is the label update of item 0; the selection itself is not sent back to
    // the tree.
    QCOMPARE(h.tree.calls, QStringList{u"setItemLabel 0 "_s + label});
    QCOMPARE(h.doc->currentNumber(), 1);
    // In clear mode item 1's label line B is hidden, leaving z.
    QCOMPARE(h.editor.text(), displayLable ? u"B\r\nz"_s : u"z"_s);
    // The second item was not touched by the write-back.
    QCOMPARE(h.doc->store().getBody(1), u"B\r\nz"_s);
}

void TestDocument::selectingCurrentItemChangesNothing()
{
    Harness h;
    h.show(Story);
    h.doc->selectItem(1);
    h.editor.select(0, 0);
    EditorState before = h.editor.state();
    h.editor.typeText(u"x"_s);
    // A typed x is recorded in item 1's history, so the checks below can see whether that record
    // survives.
    h.doc->undoRedo().recordChange(0, before, h.editor.state());
    h.clearLogs();

    // Selecting the current item must neither write back nor reload, so no view call is made and
    // the history keeps its one record.
    h.doc->selectItem(1);

    QVERIFY(h.tree.calls.isEmpty());
    QVERIFY(h.editor.calls.isEmpty());
    // The store still holds the loaded body, since the typed x is only in the editor.
    QCOMPARE(h.doc->store().getBody(1), Story.at(1).second);
    QCOMPARE(h.doc->undoRedo().undoList().size(), 1);

    // Selecting away and back empties the history.
    h.doc->selectItem(0);
    h.doc->selectItem(1);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    // Leaving item 1 wrote the typed x into its body, so it shows again on return.
    QCOMPARE(h.editor.text(), u"x"_s + Story.at(1).second);
}

void TestDocument::selectLoadsTheItemsHistory()
{
    Harness h;
    h.show(Story);

    QByteArray undo;
    // Writes a 32-bit value low byte first.
    const auto appendInt = [](QByteArray &out, qint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((quint32(v) >> (8 * i)) & 0xFF));
    };
    // Each history file starts with its record count, followed for each record by three ints and
    // an archived string. In every expected CMD_ITEM, the fourth field, which is not in the file,
    // equals the first.
    appendInt(undo, 2);
    appendInt(undo, 1); appendInt(undo, 5); appendInt(undo, 6); ArchiveString::append(undo, u"x");
    appendInt(undo, 2); appendInt(undo, 6); appendInt(undo, 5); ArchiveString::append(undo, u"字を");
    QByteArray redo;
    appendInt(redo, 1);
    appendInt(redo, 1); appendInt(redo, 0); appendInt(redo, 1); ArchiveString::append(redo, u"y");
    // Files numbered 0002 are the ones item 2 loads when it is selected.
    QVERIFY(writeBytes(h.work() + u"/QLU0002.his"_s, undo));
    QVERIFY(writeBytes(h.work() + u"/QLR0002.his"_s, redo));

    h.doc->selectItem(2);
    const QList<CMD_ITEM> expectedUndo{{1, 5, 6, 1, u"x"_s}, {2, 6, 5, 2, u"字を"_s}};
    QCOMPARE(h.doc->undoRedo().undoList(), expectedUndo);
    QCOMPARE(h.doc->undoRedo().redoList(), (QList<CMD_ITEM>{{1, 0, 1, 1, u"y"_s}}));

    // An item without files starts with empty histories.
    h.doc->selectItem(1);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(h.doc->undoRedo().redoList().isEmpty());
}

void TestDocument::renameCurrent_data()
{
    // bodyAfter shows that the store is untouched right after the rename. Only the editor and the
    // label change, and the body follows at the next write-back.
    QTest::addColumn<int>("displayLable");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("editorAfter");
    QTest::addColumn<QString>("bodyAfter");      // right after the rename
    QTest::addColumn<QString>("bodyWrittenBack"); // after selecting another item

    QTest::newRow("label mode")
        << 1 << u"A\r\nx"_s << u"B\r\nx"_s << u"A\r\nx"_s << u"B\r\nx"_s;
    QTest::newRow("label mode, empty label line")
        << 1 << u"\r\nx"_s << u"B\r\nx"_s << u"\r\nx"_s << u"B\r\nx"_s;
    QTest::newRow("label mode, several lines")
        << 1 << u"A\r\nx\r\ny"_s << u"B\r\nx\r\ny"_s << u"A\r\nx\r\ny"_s << u"B\r\nx\r\ny"_s;
    // Prepending to a text without a line break would lose the label at
    // the next write-back.
    QTest::newRow("label mode, no line break")
        << 1 << u"Ax"_s << u"B\r\nAx"_s << u"Ax"_s << u"B\r\nAx"_s;
    // In clear mode the editor keeps hiding the label line, and the new label reaches the body
    // only when it is written back.
    QTest::newRow("clear mode") << 0 << u"A\r\nx"_s << u"x"_s << u"B\r\nx"_s << u"B\r\nx"_s;
}

void TestDocument::renameCurrent()
{
    QFETCH(int, displayLable);
    QFETCH(QString, body);
    QFETCH(QString, editorAfter);
    QFETCH(QString, bodyAfter);
    QFETCH(QString, bodyWrittenBack);

    Harness h(displayLable);
    h.show({{1, body}, {1, u"C\r\n"_s}});
    h.doc->renameCurrent(u"B"_s);

    // The tree only gets the new label of its selected item.
    QCOMPARE(h.tree.calls, QStringList{u"setSelectedLabel B"_s});
    QCOMPARE(h.editor.text(), editorAfter);
    QCOMPARE(h.doc->store().getBody(0), bodyAfter);
    // labelOf already gives B while the stored body still begins with the old label line.
    QCOMPARE(h.doc->store().labelOf(h.doc->store().items().front()), u"B"_s);

    h.doc->selectItem(1);
    QCOMPARE(h.doc->store().getBody(0), bodyWrittenBack);
    QCOMPARE(h.doc->store().labelOf(h.doc->store().items().front()), u"B"_s);
}

void TestDocument::setCurrentLabel()
{
    Harness h;
    h.show(Story);
    h.doc->selectItem(2);
    h.clearLogs();
    // With item 2 current, the tree's selected item and the store's label change at once.
    h.doc->setCurrentLabel(u"第三章"_s);
    QCOMPARE(h.tree.calls, QStringList{u"setSelectedLabel 第三章"_s});
    QCOMPARE(labels(h.doc->store()), (QStringList{u"第一章"_s, u"場面"_s, u"第三章"_s}));
    // The body follows at the next write-back, not before.
    QCOMPARE(h.doc->store().getBody(2), Story.at(2).second);
}

void TestDocument::toggleLabelMode()
{
    Harness h(1);
    h.show({{1, u"A\r\nx"_s}});
    h.editor.replaceAll(u"A\r\nxz"_s);
    h.doc->setModified(true);

    // Toggling first writes the edited label-mode text back, then shows it without the label line,
    // and stores the new setting in Display_Lable.
    h.doc->toggleLabelMode();
    QCOMPARE(h.doc->store().getBody(0), u"A\r\nxz"_s);
    QCOMPARE(h.editor.text(), u"xz"_s);
    QCOMPARE(h.doc->displayMode(), DisplayMode::Clear);
    QCOMPARE(h.doc->settings().Display_Lable, 0);

    h.editor.replaceAll(u"xzw"_s);
    // Back in label mode, the clear-mode edit xzw is joined to the kept label A.
    h.doc->toggleLabelMode();
    QCOMPARE(h.doc->store().getBody(0), u"A\r\nxzw"_s);
    QCOMPARE(h.editor.text(), u"A\r\nxzw"_s);
    QCOMPARE(h.doc->displayMode(), DisplayMode::Label);
    QCOMPARE(h.doc->settings().Display_Lable, 1);

    // Single-page editing leaves mode, setting and text alone.
    h.doc->setDisplayMode(DisplayMode::SinglePage);
    h.editor.replaceAll(u"plain"_s);
    h.clearLogs();
    h.doc->toggleLabelMode();
    QCOMPARE(h.doc->displayMode(), DisplayMode::SinglePage);
    QCOMPARE(h.doc->settings().Display_Lable, 1);
    QVERIFY(h.editor.calls.isEmpty());
    QCOMPARE(h.doc->store().getBody(0), u"A\r\nxzw"_s);
}

// A typed change recorded before a rename or a mode switch must never be
// replayed on a text whose characters have moved.
void TestDocument::textHistoryFollowsProgramChanges()
{
    Harness h(1);
    h.show({{1, u"長い見出し\r\nabc"_s}});
    // Records each typed change in the history as a user edit would, from the editor states before
    // and after.
    auto type = [&h](const QString &text) {
        EditorState before = h.editor.state();
        h.editor.typeAtEnd(text);
        h.doc->undoRedo().recordChange(0, before, h.editor.state());
    };

    // Label mode: the rename is one more change; undoing goes back through it.
    type(u"d"_s);
    // The rename is itself recorded, so undo first restores the long heading and then removes the
    // d, and two redos replay both.
    h.doc->renameCurrent(u"短"_s);
    QCOMPARE(h.editor.text(), u"短\r\nabcd"_s);
    QVERIFY(h.doc->undoRedo().undoText(h.editor));
    QCOMPARE(h.editor.text(), u"長い見出し\r\nabcd"_s);
    QVERIFY(h.doc->undoRedo().undoText(h.editor));
    QCOMPARE(h.editor.text(), u"長い見出し\r\nabc"_s);
    QVERIFY(h.doc->undoRedo().redoText(h.editor));
    QVERIFY(h.doc->undoRedo().redoText(h.editor));
    QCOMPARE(h.editor.text(), u"短\r\nabcd"_s);

    // The mode switch moves every position by the label line: the history
    // is emptied rather than replayed in the wrong place.
    type(u"e"_s);
    h.doc->toggleLabelMode();
    QCOMPARE(h.editor.text(), u"abcde"_s);
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
    QVERIFY(h.doc->undoRedo().redoList().isEmpty());
    // With nothing to undo, undoText returns false and leaves the text alone.
    QVERIFY(!h.doc->undoRedo().undoText(h.editor));
    QCOMPARE(h.editor.text(), u"abcde"_s);
}

void TestDocument::programTextChangesKeepModified()
{
    // Each change the program makes to the editor text, in both modes, must leave a modified flag
    // that was already set still set.
    for (const int lable : {0, 1}) {
        Harness h(lable);
        h.show(Story);
        h.doc->setModified(true);
        h.doc->selectItem(1);
        QVERIFY(h.doc->isModified());
        h.doc->renameCurrent(u"改名"_s);
        QVERIFY(h.doc->isModified());
        h.doc->toggleLabelMode();
        QVERIFY(h.doc->isModified());
        h.doc->refreshViews();
        QVERIFY(h.doc->isModified());
        // writeBack is told whether label mode is on, read from the setting that the toggle just
        // changed.
        h.doc->writeBack(h.doc->settings().Display_Lable != 0);
        QVERIFY(h.doc->isModified());

        // A rename alone is a change to be offered for saving.
        h.doc->setModified(false);
        h.doc->renameCurrent(u"再改名"_s);
        QVERIFY(h.doc->isModified());
    }
}

void TestDocument::renameThenSaveReachesFile_data()
{
    QTest::addColumn<int>("displayLable");
    QTest::newRow("label mode") << 1;
    QTest::newRow("clear mode") << 0;
}

void TestDocument::renameThenSaveReachesFile()
{
    QFETCH(int, displayLable);

    Harness h(displayLable);
    CTreeList source;
    fill(source, Story);
    const QString path = h.data(u"改名.qlo"_s);
    QVERIFY(NativeFile::write(path, source, NativeHeader(), 0));
    // Opening gives an unmodified document, so the rename alone must be what gets saved.
    QVERIFY(h.doc->openDocument(path));
    QVERIFY(!h.doc->isModified());

    h.doc->renameCurrent(u"序章"_s);
    h.doc->storeEditorBeforeSave();
    // storeEditorBeforeSave brings the renamed label line into the body before the file is
    // written.
    QVERIFY(h.doc->onSaveDocument(h.doc->path()));

    CTreeList saved;
    NativeHeader header;
    QVERIFY(NativeFile::read(path, saved, header));
    QCOMPARE(labels(saved), (QStringList{u"序章"_s, u"場面"_s, u"第二章"_s}));
    // In both modes the file's body, not only its label, carries the new heading.
    QCOMPARE(saved.getBody(0), u"序章\r\n春の朝、窓を開けた。\r\n"_s);
}

void TestDocument::saveModified_data()
{
    // mode is passed straight to setDisplayMode. Rows with 0 expect the single-page save, and the
    // others expect Save As.
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saves"); // whether the save command writes a file
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QStringList>("frameCalls");

    const QStringList saveAs{u"runSaveAs"_s};
    const QStringList single{u"runSinglePageSave"_s};
    // An unmodified document asks nothing and goes on.
    QTest::newRow("unmodified") << false << 2 << QString() << false << true << QStringList();
    QTest::newRow("yes, saved") << true << 2 << u"Yes"_s << true << true << saveAs;
    QTest::newRow("yes, save cancelled or failed") << true << 1 << u"Yes"_s << false << false << saveAs;
    QTest::newRow("yes, single page saved") << true << 0 << u"Yes"_s << true << true << single;
    QTest::newRow("yes, single page not saved") << true << 0 << u"Yes"_s << false << false << single;
    QTest::newRow("no") << true << 2 << u"No"_s << false << true << QStringList();
    // No goes on without saving and Cancel stops; neither reaches the frame.
    QTest::newRow("cancel") << true << 2 << u"Cancel"_s << false << false << QStringList();
}

void TestDocument::saveModified()
{
    QFETCH(bool, modified);
    QFETCH(int, mode);
    QFETCH(QString, answer);
    QFETCH(bool, saves);
    QFETCH(bool, goOn);
    QFETCH(QStringList, frameCalls);

    Harness h;
    h.show(Story);
    h.editor.typeAtEnd(u"未保存"_s);
    h.doc->setModified(modified);
    h.doc->setDisplayMode(mode);
    h.prompter.answers = script(answer);
    // The fake save clears the modified flag only when it succeeds, and the same fake serves both
    // save paths.
    const auto save = [&h, saves] {
        if (saves)
            h.doc->setModified(false);
        return saves;
    };
    h.frame.saveAs = save;
    h.frame.singlePageSave = save;

    QCOMPARE(h.doc->saveModified(), goOn);
    QCOMPARE(h.prompter.questions, modified ? QStringList{SaveQuestion} : QStringList());
    QCOMPARE(h.frame.calls, frameCalls);
    // Staying open keeps the text as it was.
    if (!goOn) {
        QVERIFY(h.doc->isModified());
        QVERIFY(h.editor.text().endsWith(u"未保存"_s));
    }
}

void TestDocument::endOfRunWritesSettings()
{
    Harness h(1);
    h.show(Story);
    // The toggle sets Display_Lable to 0 and LabelTop gets a new value, so the settings written
    // differ from those read.
    h.doc->toggleLabelMode();
    h.doc->settings().LabelTop = u"【"_s;
    QVERIFY(writeBytes(h.work() + u"/QuilloryTempFile.txt"_s, "x"));
    // A subfolder in the work folder; endOfRun removes the files there but must keep the folder.
    QVERIFY(QDir().mkpath(h.work() + u"/keep"_s));
    // Clearing the backend log means only endOfRun's writes are counted.
    h.backend.clearLog();

    h.doc->endOfRun();

    // Every setting is written exactly once.
    QCOMPARE(h.backend.writes().size(), QuillorySettings::KeyCount);
    QCOMPARE(h.backend.raw(SettingsSection::Settings, u"Display_Lable").toInt(), 0);
    QCOMPARE(h.backend.raw(SettingsSection::Settings, u"LabelTop").toString(), u"【"_s);
    QCOMPARE(h.backend.raw(SettingsSection::Settings, u"User_Path").toString(), h.user);
    // The store is emptied, items and bodies alike.
    QVERIFY(h.doc->store().items().empty());
    QVERIFY(h.doc->store().bodies().isEmpty());
    QCOMPARE(filesIn(h.work()), QStringList());
    QVERIFY(QFileInfo(h.work() + u"/keep"_s).isDir());

    // What was written is what the next run reads.
    CQuilloryDoc next(h.backend, nullptr, [] { return QString(); });
    // A second document over the same backend reads back clear mode and the new LabelTop.
    QCOMPARE(next.displayMode(), DisplayMode::Clear);
    QCOMPARE(next.settings().LabelTop, u"【"_s);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
