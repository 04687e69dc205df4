// Branches between documents, the external editor's decisions and the
// single page, on the document with fake panes and dialogs.
#include "ArchiveBytes.h"
#include "DocumentFixture.h"
#include "FakeFileChooser.h"
#include "FileBytes.h"
#include "OutlineText.h"

#include "Messages.h"
#include "exchange/ExternalEdit.h"
#include "exchange/NodeCommands.h"
#include "exchange/SinglePageCommands.h"
#include "io/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Levels = QList<qint32>;

// An outline "A1 B2 ..." of labels with levels, bodies "<label>\r\ntext".
void fill(CTreeList &store, const QString &outline)
{
    // Each space-separated part is one label letter followed by its level, so "B2" appends an item
    // at level 2 with body "B\r\nb text". Levels may have several digits, but labels are one
    // character. SkipEmptyParts makes an empty outline append nothing, which is how the too-deep
    // import test starts from an empty store.
    for (const QString &part : outline.split(u' ', Qt::SkipEmptyParts))
        store.appendItem(part.mid(1).toInt(), part.left(1) + u"\r\n"_s + part.left(1).toLower() + u" text"_s);
}

// The same outline as a native file's bytes, built apart from the writer.
QByteArray nativeImage(const QList<std::pair<qint32, QString>> &items, qint32 current = 0,
                       const NativeHeader &header = {u"QUILLORY"_s, 0})
{
    // The layout is the magic as a wide string, then format number, current item and item count as
    // little-endian 32-bit values, then each item's level and body. The count comes from
    // items.size(), so chopping bytes off the end leaves a file that announces more items than it
    // holds.
    QByteArray bytes = wideString(header.magic) + le32(header.formatNumber) + le32(current)
        + le32(qint32(items.size()));
    for (const auto &[level, body] : items)
        bytes += le32(level) + wideString(body);
    return bytes;
}

// A document in label mode holding `outline`, the first item current.
struct Outline : DocumentFixture
{
    // Label mode is the default because Display_Lable is 1. fileNew runs first so the document
    // starts fresh, and only then is the store emptied and refilled.
    explicit Outline(const QString &outline, const SettingValues &settings = {{u"Display_Lable"_s, 1}})
        : DocumentFixture(settings)
    {
        doc->fileNew();
        // The outline is the test's alone; the first item is current.
        doc->store().clear();
        fill(doc->store(), outline);
        // Without this line the editor would still hold the text fileNew left there, not the first
        // item of the new outline.
        editor.setText(doc->getEditorText());
    }
};

} // namespace

class TestBranches : public QObject
{
    Q_OBJECT

private slots:
    void insertBranch_data();
    void insertBranch();
    void insertBranchRefusesTooDeep_data();
    void insertBranchRefusesTooDeep();
    void insertBranchIsOneStepAndEmptiesRedo();

    void exportWritesTheBranchAtLevelOne();
    void exportFailureIsToldAndKeepsTheOldFile();
    void exportAndImportNeedTheirKindOfItem();
    void importHangsTheFileUnderTheTarget();
    void importCancelledStillMarksModified();
    void importTooDeepInsertsNothingAndSavesNoStrays();
    void importOfABrokenFileChangesNothing();

    void trimmedComparison_data();
    void trimmedComparison();
    void roundTripWritesTheTextWithoutItsLabel_data();
    void roundTripWritesTheTextWithoutItsLabel();
    void roundTripReplacesAsOneUndoableChange_data();
    void roundTripReplacesAsOneUndoableChange();
    void roundTripKeepsTextWhenUnchangedOrUnreadable();
    void roundTripStopsWhenTheFileCannotBeWritten();
    void roundTripRefusedOnASinglePage();

    void singlePageCancelledIsUntitled();
    void singlePageKeepsChangesOnCancel();
    void singlePageLoadsAndSavesEveryEncoding_data();
    void singlePageLoadsAndSavesEveryEncoding();
    void singlePageUnreadableFileIsNotBound();
    void singlePageSaveFailureKeepsModified();
    void singlePageSaveModifiedRunsTheTextSave();
};

// ---- InsertBranch ----------------------------------------------------------

void TestBranches::insertBranch_data()
{
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Levels>("branch");
    QTest::addColumn<QString>("after");

    // The first branch item lands one level below the target, and the others keep the same offset.
    // Here B is at 2, so the offset is 3-1=2: levels 1,2,2 become x3 y4 z4, placed after B and
    // before C.
    QTest::newRow("under a level-2 item, a branch of 1,2,2")
        << u"A1 B2 C2 D1"_s << u"B"_s << Levels{1, 2, 2} << u"A1 B2 x3 y4 z4 C2 D1"_s;
    QTest::newRow("a whole document under a level-1 item")
        << u"A1 B1"_s << u"A"_s << Levels{1, 2, 3, 1} << u"A1 x2 y3 z4 w2 B1"_s;
    // The offset is 3-3=0, so levels 2 and 1 stay as they are. y and z then sit at or above B's
    // own level, not under it.
    QTest::newRow("later items above the first become siblings of the target's line")
        << u"A1 B2 C1"_s << u"B"_s << Levels{3, 2, 1} << u"A1 B2 x3 y2 z1 C1"_s;
    // The offset is 2-4=-2: x becomes 2, and y becomes 1-2=-1, which is raised to 1.
    QTest::newRow("levels below 1 become 1")
        << u"A1"_s << u"A"_s << Levels{4, 1} << u"A1 x2 y1"_s;
    QTest::newRow("after the last item")
        << u"A1 B2"_s << u"B"_s << Levels{5} << u"A1 B2 x3"_s;
}

void TestBranches::insertBranch()
{
    QFETCH(QString, outline);
    QFETCH(QString, target);
    QFETCH(Levels, branch);
    QFETCH(QString, after);

    CTreeList store;
    fill(store, outline);
    const QString names = u"xyzw"_s;
    // The buffer entries are named x, y, z, w by position, so a row can hold at most four branch
    // items.
    for (qsizetype i = 0; i < branch.size(); ++i)
        store.appendToBuffer(branch.at(i), names.at(i) + u"\r\nbody"_s);
    const qint32 t = numberOf(store, target);
    // insertBranch takes the buffer's contents, which is why the buffer is empty afterwards.
    const TreeEditResult result = store.insertBranch(t);
    QCOMPARE(result.select, std::optional<qint32>(t));
    QCOMPARE(outlineOf(store), after);
    QVERIFY(store.buffer().isEmpty());
    // The records are those of one import step, all of kind 1 at the target.
    QCOMPARE(store.undoSteps().size(), branch.size());
    for (const TREE_UNDO &r : store.undoSteps()) {
        QCOMPARE(r.kind, qint32(TREE_UNDO::Added));
        QCOMPARE(r.n, qint32(branch.size()));
        QCOMPARE(r.anchor, t);
        QCOMPARE(r.uSelect, t);
        QCOMPARE(r.rSelect, t);
    }

    // fill uses appendItem, which records no undo steps, so this single undo leaves the step list
    // empty and brings back the original outline.
    QCOMPARE(store.undoTree(), std::optional<qint32>(t));
    QCOMPARE(outlineOf(store), outline);
    QVERIFY(store.undoSteps().isEmpty());
    QCOMPARE(store.redoTree(), std::optional<qint32>(t));
    QCOMPARE(outlineOf(store), after);
    // The parent/child relations follow the levels as the tree nests them.
    QCOMPARE(store.parentOf(numberOf(store, u"x"_s)), t);
}

void TestBranches::insertBranchRefusesTooDeep_data()
{
    QTest::addColumn<qint32>("targetLevel");
    QTest::addColumn<Levels>("branch");
    QTest::addColumn<bool>("inserted");

    // At MaxLevel-2, levels 1 and 2 become MaxLevel-1 and MaxLevel, which is still allowed. In the
    // next row every level is one higher, so y would exceed the limit.
    QTest::newRow("deepest item at the limit") << CTreeList::MaxLevel - 2 << Levels{1, 2} << true;
    QTest::newRow("deepest item one past the limit") << CTreeList::MaxLevel - 1 << Levels{1, 2} << false;
    // The offset is 11-1=10, so only the last item, at MaxLevel+10, is too deep. The depth check
    // covers every item, not just the first.
    QTest::newRow("a later item deeper than the first") << 10 << Levels{1, 1, CTreeList::MaxLevel} << false;
    // The first item alone would already be at MaxLevel+1.
    QTest::newRow("the target at the limit") << CTreeList::MaxLevel << Levels{7} << false;
}

void TestBranches::insertBranchRefusesTooDeep()
{
    QFETCH(qint32, targetLevel);
    QFETCH(Levels, branch);
    QFETCH(bool, inserted);

    CTreeList store;
    // This builds a chain L1, L2, ... in which each item is one deeper than the last. The deepest
    // one is the target.
    for (qint32 level = 1; level <= targetLevel; ++level)
        store.appendItem(level, u"L%1\r\n"_s.arg(level));
    const qint32 t = store.items().back().number;
    // A redo step that a refused import must leave alone.
    QVERIFY(store.editAddAbove(store.items().front().number));
    QVERIFY(store.undoTree());
    const QString before = outlineOf(store);
    for (qint32 level : branch)
        store.appendToBuffer(level, u"N\r\n"_s);

    const TreeEditResult result = store.insertBranch(t);
    QCOMPARE(bool(result), inserted);
    if (inserted) {
        // On success the store holds the chain plus every branch item.
        QCOMPARE(qint32(store.items().size()), targetLevel + qint32(branch.size()));
        QVERIFY(result.notices.isEmpty());
        return;
    }
    // On refusal there is one TooDeep notice, the outline and both step lists are unchanged, and
    // the buffer is still emptied.
    QCOMPARE(result.notices.texts(), QStringList{Msg::text(Msg::TooDeep)});
    QCOMPARE(outlineOf(store), before);
    QVERIFY(store.undoSteps().isEmpty());
    QCOMPARE(store.redoSteps().size(), 1);
    QVERIFY(store.buffer().isEmpty());
}

void TestBranches::insertBranchIsOneStepAndEmptiesRedo()
{
    CTreeList store;
    fill(store, u"A1 B1"_s);
    // This adds a child and undoes it, leaving a single redo step for the import to discard.
    QVERIFY(store.editAddChild(numberOf(store, u"B"_s)));
    QVERIFY(store.undoTree());
    QCOMPARE(store.redoSteps().size(), 1);
    store.appendToBuffer(1, u"X\r\n"_s);
    store.appendToBuffer(2, u"Y\r\n"_s);
    QVERIFY(store.insertBranch(numberOf(store, u"A"_s)));
    QVERIFY(store.redoSteps().isEmpty());
    // An earlier step below the import stays where it was.
    QVERIFY(store.editAddBelow(numberOf(store, u"B"_s)));
    QVERIFY(store.undoTree());
    QCOMPARE(outlineOf(store), u"A1 X2 Y3 B1"_s);
    QVERIFY(store.undoTree());
    QCOMPARE(outlineOf(store), u"A1 B1"_s);
    QVERIFY(!store.undoTree());
    QVERIFY(store.redoTree());
    QCOMPARE(outlineOf(store), u"A1 X2 Y3 B1"_s);
    // An empty buffer or an absent target does nothing and records nothing.
    QVERIFY(!store.insertBranch(numberOf(store, u"A"_s)));
    store.appendToBuffer(1, u"Z\r\n"_s);
    // 999 is no item's number. The Z entry in the buffer is never hung anywhere, and the outline
    // stays as it was.
    QVERIFY(!store.insertBranch(999));
    QCOMPARE(outlineOf(store), u"A1 X2 Y3 B1"_s);
}

// ---- Node export and import ------------------------------------------------

void TestBranches::exportWritesTheBranchAtLevelOne()
{
    // Exporting C takes C with its descendants D and E, and leaves out F because F is not below C.
    Outline h(u"A1 B2 C3 D4 E4 F2"_s);
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    const QString path = h.data(u"枝.qlo"_s);
    chooser.fileAnswers = {FakeFileChooser::choose(path)};
    const qint32 c = numberOf(h.doc->store(), u"C"_s);
    QVERIFY(nodes.nodeExport(c));

    // The levels are shifted so that C is written at 1: C3, D4, E4 become 1, 2, 2. The header and
    // current number are the document's own.
    QCOMPARE(readBytes(path), nativeImage({{1, u"C\r\nc text"_s}, {2, u"D\r\nd text"_s}, {2, u"E\r\ne text"_s}},
                                          h.doc->currentNumber(), h.doc->header()));
    // The branch list came first, one line per item with its own level.
    const QString d = QString::number(numberOf(h.doc->store(), u"D"_s));
    QCOMPARE(h.prompter.messages.size(), 1);
    // The listing before the write gives each item's level in the document (3 for C, 4 for D), not
    // the level written to the file.
    QVERIFY(h.prompter.messages.first().startsWith(u"NO = %1    階層 = 3    ラベル = C\r\n"_s.arg(c)));
    QVERIFY(h.prompter.messages.first().contains(u"NO = %1    階層 = 4    ラベル = D\r\n"_s.arg(d)));
    // The save dialog opens in the data folder and proposes the document's node-file name.
    const FileRequest &request = chooser.fileRequests.first();
    QVERIFY(request.save);
    QCOMPARE(request.title, u"ファイルアウトポート"_s);
    QCOMPARE(request.pattern, u"*.qlo"_s);
    QCOMPARE(request.folder, h.doc->dataFolder());
    QCOMPARE(request.fileName, u"タイトル"_s);
    // The outline is as it was, the flag untouched, the tree rebuilt on C.
    QCOMPARE(outlineOf(h.doc->store()), u"A1 B2 C3 D4 E4 F2"_s);
    // An export changes nothing in the outline, so the modified flag stays clear.
    QVERIFY(!h.doc->isModified());
    QCOMPARE(h.tree.calls.mid(h.tree.calls.size() - 2), (QStringList{u"rebuild"_s, u"selectItem %1"_s.arg(c)}));
    // The node-file name keeps its old value after an export, whereas an import replaces it with
    // the imported file's name.
    QCOMPARE(h.doc->nodeFile().name, u"タイトル"_s);
}

void TestBranches::exportFailureIsToldAndKeepsTheOldFile()
{
    Outline h(u"A1 B2"_s);
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    const qint32 a = numberOf(h.doc->store(), u"A"_s);

    // A folder that is not there: told, nothing written.
    const QString missing = h.user + u"/無い/枝.qlo"_s;
    chooser.fileAnswers = {FakeFileChooser::choose(missing)};
    QVERIFY(!nodes.nodeExport(a));
    QVERIFY(!QFile::exists(missing));
    // The two messages are the branch listing, shown before writing, and then the BadPath notice.
    QCOMPARE(h.prompter.messages.size(), 2);
    QCOMPARE(h.prompter.messages.last(), Msg::text(Msg::BadPath).arg(missing));

    // A file in a read-only folder keeps every byte.
    const QString folder = h.user + u"/ro"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString kept = folder + u"/old.qlo"_s;
    QVERIFY(writeBytes(kept, "old bytes"));
    // The folder is made read and execute only. If it is still writable, as it is for an account
    // that ignores folder permissions, the test cannot fail the write and is skipped.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(folder).isWritable())
        QSKIP("running with rights that ignore folder permissions");
    chooser.fileAnswers = {FakeFileChooser::choose(kept)};
    h.prompter.messages.clear();
    QVERIFY(!nodes.nodeExport(a));
    // Write permission is restored before the checks, so a failed comparison does not leave behind
    // a folder that cannot be cleaned up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(readBytes(kept), QByteArray("old bytes"));
    QCOMPARE(h.prompter.messages.size(), 2);
}

void TestBranches::exportAndImportNeedTheirKindOfItem()
{
    Outline h(u"A1 B2"_s);
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    // Exporting level-2 B and importing under A are both refused before any dialog, message, undo
    // step or modified flag.
    QVERIFY(!nodes.nodeExport(numberOf(h.doc->store(), u"B"_s)));
    QVERIFY(!nodes.nodeImport(numberOf(h.doc->store(), u"A"_s)));
    QVERIFY(chooser.fileRequests.isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());
    QVERIFY(!h.doc->isModified());
    QVERIFY(h.doc->store().undoSteps().isEmpty());
}

void TestBranches::importHangsTheFileUnderTheTarget()
{
    Outline h(u"A1 B2 C1"_s);
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    const QString path = h.data(u"人物.qlo"_s);
    // This writes a file with levels 1, 2, 2. Under B at level 2 they become 3, 4, 4, shifted the
    // same way as insertBranch.
    QVERIFY(writeBytes(path, nativeImage({{1, u"X\r\nx"_s}, {2, u"Y\r\ny"_s}, {2, u"Z\r\nz"_s}})));
    chooser.fileAnswers = {FakeFileChooser::choose(path)};
    const qint32 b = numberOf(h.doc->store(), u"B"_s);
    QVERIFY(nodes.nodeImport(b));

    QCOMPARE(outlineOf(h.doc->store()), u"A1 B2 X3 Y4 Z4 C1"_s);
    QCOMPARE(h.doc->store().getBody(numberOf(h.doc->store(), u"Y"_s)), u"Y\r\ny"_s);
    // The only message is the notice shown before reading. A successful import adds no other
    // message.
    QCOMPARE(h.prompter.messages, QStringList{u"Qloe ファイルの読込です"_s});
    QVERIFY(h.doc->isModified());
    QCOMPARE(h.tree.calls.mid(h.tree.calls.size() - 2), (QStringList{u"rebuild"_s, u"selectItem %1"_s.arg(b)}));
    const FileRequest &first = chooser.fileRequests.first();
    QVERIFY(!first.save);
    QCOMPARE(first.title, u"ファイルインポート"_s);
    // The new document's node-file identity, then the imported file's.
    QCOMPARE(first.fileName, u"タイトル"_s);
    QCOMPARE(first.defaultExtension, u"txt"_s);
    QCOMPARE(h.doc->nodeFile().name, u"人物.qlo"_s);
    QCOMPARE(h.doc->nodeFile().extension, u"qlo"_s);
    QVERIFY(!nodes.nodeImport(numberOf(h.doc->store(), u"Z"_s))); // cancelled
    QCOMPARE(chooser.fileRequests.last().fileName, u"人物.qlo"_s);
    QCOMPARE(chooser.fileRequests.last().defaultExtension, u"qlo"_s);

    // One tree undo takes exactly the imported items away, one redo brings them back.
    QVERIFY(h.doc->store().undoTree());
    QCOMPARE(outlineOf(h.doc->store()), u"A1 B2 C1"_s);
    QVERIFY(h.doc->store().redoTree());
    QCOMPARE(outlineOf(h.doc->store()), u"A1 B2 X3 Y4 Z4 C1"_s);
}

void TestBranches::importCancelledStillMarksModified()
{
    Outline h(u"A1"_s);
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    // With no file chosen nothing is inserted, yet the document is marked modified and the target
    // selected again, unlike a failed read below, which leaves the flag clear.
    QVERIFY(!nodes.nodeImport(numberOf(h.doc->store(), u"A"_s)));
    QVERIFY(h.doc->isModified());
    QCOMPARE(h.tree.calls.last(), u"selectItem %1"_s.arg(numberOf(h.doc->store(), u"A"_s)));
    QVERIFY(h.prompter.messages.isEmpty());
    QCOMPARE(outlineOf(h.doc->store()), u"A1"_s);
}

void TestBranches::importTooDeepInsertsNothingAndSavesNoStrays()
{
    // An empty outline leaves the store empty, ready for a chain that reaches MaxLevel.
    Outline h(u""_s);
    CTreeList &store = h.doc->store();
    for (qint32 level = 1; level <= CTreeList::MaxLevel; ++level)
        store.appendItem(level, u"L%1\r\n"_s.arg(level));
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    const QString path = h.data(u"深い.qlo"_s);
    QVERIFY(writeBytes(path, nativeImage({{1, u"X\r\n"_s}})));
    chooser.fileAnswers = {FakeFileChooser::choose(path)};
    // Hanging a level-1 item under the MaxLevel item would put it at MaxLevel+1, so the import is
    // refused after the file is read.
    QVERIFY(!nodes.nodeImport(store.items().back().number));
    QCOMPARE(h.prompter.messages, (QStringList{u"Qloe ファイルの読込です"_s, u"階層が深すぎます！"_s}));
    QCOMPARE(qint32(store.items().size()), CTreeList::MaxLevel);
    QVERIFY(store.undoSteps().isEmpty());

    // The saved file holds the outline and nothing of the refused branch.
    const QString saved = h.data(u"保存.qlo"_s);
    // Saving afterwards shows that the refused item was not left in the document: exactly the
    // MaxLevel chain bodies are written.
    QVERIFY(h.doc->onSaveDocument(saved));
    const QStringList bodies = nativeBodies(saved);
    QCOMPARE(bodies.size(), CTreeList::MaxLevel);
    QVERIFY(!bodies.contains(u"X\r\n"_s));
}

void TestBranches::importOfABrokenFileChangesNothing()
{
    Outline h(u"A1 B1"_s);
    FakeFileChooser chooser;
    NodeCommands nodes(*h.doc, chooser);
    const QString path = h.data(u"壊れた.qlo"_s);
    // Two items announced, one there.
    QByteArray bytes = nativeImage({{1, u"X\r\n"_s}, {1, u"Y\r\n"_s}});
    // The header still counts two items, so the reader finds the file shorter than announced.
    bytes.chop(8);
    QVERIFY(writeBytes(path, bytes));
    chooser.fileAnswers = {FakeFileChooser::choose(path), FakeFileChooser::choose(h.data(u"無い.qlo"_s))};
    QVERIFY(!nodes.nodeImport(numberOf(h.doc->store(), u"A"_s)));
    // The messages are the read notice and UnexpectedFormat. The second import names a path that
    // was never written, which adds its read notice and an error naming that file.
    QCOMPARE(h.prompter.messages.size(), 2);
    QCOMPARE(h.prompter.messages.last(), Msg::text(Msg::UnexpectedFormat));
    QVERIFY(!nodes.nodeImport(numberOf(h.doc->store(), u"A"_s)));
    QCOMPARE(h.prompter.messages.size(), 4);
    QVERIFY(h.prompter.messages.last().contains(u"無い.qlo"_s));
    QCOMPARE(outlineOf(h.doc->store()), u"A1 B1"_s);
    QVERIFY(h.doc->store().undoSteps().isEmpty());
    QVERIFY(h.doc->store().buffer().isEmpty());
    // A file that cannot be read leaves the flag clear, unlike a cancelled import.
    QVERIFY(!h.doc->isModified());
}

// ---- External editor ---------------------------------------------------------

void TestBranches::trimmedComparison_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("a line break added at the end") << u"one\r\ntwo"_s << u"one\r\ntwo\r\n"_s << true;
    QTest::newRow("several line feeds") << u"x"_s << u"x\n\n\n"_s << true;
    QTest::newRow("an empty line added") << u"x\r\n"_s << u"x\r\n\r\n"_s << false;
    QTest::newRow("a word changed") << u"one"_s << u"once\r\n"_s << false;
    QTest::newRow("a blank at the end counts") << u"x"_s << u"x \r\n"_s << false;
    // These rows fix which trailing differences count as the same text. Differences in line breaks
    // can match, while an extra blank, an extra empty line or a changed word do not.
    QTest::newRow("both empty") << u""_s << u"\r\n"_s << true;
}

void TestBranches::trimmedComparison()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(ExternalEdit::sameText(a, b), same);
    // The comparison is checked in both orders, so it must not depend on which text comes first.
    QCOMPARE(ExternalEdit::sameText(b, a), same);
}

void TestBranches::roundTripWritesTheTextWithoutItsLabel_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("bytes");
    // EditEncode 2 writes UTF-8 with a byte-order mark, and 3 writes UTF-16LE with FFFE. The label
    // line "第一章" is dropped, so only the lines after it reach the file.
    QTest::newRow("UTF-8") << 2 << u"第一章\r\n本文\r\n二行目"_s
                           << QByteArray("\xEF\xBB\xBF") + u"本文\r\n二行目"_s.toUtf8();
    QTest::newRow("UTF-16LE") << 3 << u"第一章\r\nab\r\n"_s << QByteArray::fromHex("FFFE") + utf16le(u"ab\r\n");
    // A body that is only a label writes nothing but the byte-order mark.
    QTest::newRow("a label and no text") << 2 << u"第一章\r\n"_s << QByteArray("\xEF\xBB\xBF");
}

void TestBranches::roundTripWritesTheTextWithoutItsLabel()
{
    QFETCH(int, encoding);
    QFETCH(QString, body);
    QFETCH(QByteArray, bytes);
    Outline h(u"A1"_s, {{u"Display_Lable"_s, 1}, {u"EditEncode"_s, encoding}});
    // The editor's text is what goes, written back first.
    h.editor.setText(body);
    ExternalEdit edit(*h.doc);
    QVERIFY(edit.begin());
    QCOMPARE(edit.path(), h.work() + u"/QuilloryTempFile.txt"_s);
    QCOMPARE(edit.arguments(), QStringList{edit.path()});
    QCOMPARE(readBytes(edit.path()), bytes);
    QCOMPARE(h.doc->store().getBody(h.doc->currentNumber()), body);
    // Right after begin the file counts as unchanged, so finishing straight away is Unchanged.
    QVERIFY(!edit.fileChanged());
    QCOMPARE(edit.finish(), ExternalEdit::Outcome::Unchanged);
}

void TestBranches::roundTripReplacesAsOneUndoableChange_data()
{
    QTest::addColumn<int>("labelShown");
    QTest::addColumn<QString>("shown");
    // In label mode the editor shows the kept label line above the new text. In clear mode it
    // shows the text alone.
    QTest::newRow("label mode") << 1 << u"第一章\r\n新しい本文\r\n"_s;
    QTest::newRow("clear mode") << 0 << u"新しい本文\r\n"_s;
}

void TestBranches::roundTripReplacesAsOneUndoableChange()
{
    QFETCH(int, labelShown);
    QFETCH(QString, shown);
    Outline h(u"A1"_s, {{u"Display_Lable"_s, labelShown}, {u"EditEncode"_s, 2}});
    const qint32 a = h.doc->store().items().front().number;
    h.doc->store().setBody(a, u"第一章\r\n古い本文"_s);
    h.editor.setText(labelShown ? u"第一章\r\n古い本文"_s : u"古い本文"_s);
    const QString before = h.editor.text();
    ExternalEdit edit(*h.doc);
    QVERIFY(edit.begin());
    // This acts as the external editor, rewriting the file as UTF-8 without a byte-order mark.
    QVERIFY(writeBytes(edit.path(), u"新しい本文\r\n"_s.toUtf8()));
    QVERIFY(edit.fileChanged());
    QCOMPARE(edit.finish(), ExternalEdit::Outcome::Replaced);
    QCOMPARE(h.editor.text(), shown);
    QVERIFY(h.doc->isModified());
    // The whole replacement is one text undo step: one undo restores the old editor text, and one
    // redo brings the new text back.
    QVERIFY(h.doc->undoRedo().undoText(h.editor));
    QCOMPARE(h.editor.text(), before);
    QVERIFY(h.doc->undoRedo().redoText(h.editor));
    QCOMPARE(h.editor.text(), shown);
}

void TestBranches::roundTripKeepsTextWhenUnchangedOrUnreadable()
{
    Outline h(u"A1"_s, {{u"Display_Lable"_s, 1}, {u"EditEncode"_s, 2}});
    h.editor.setText(u"A\r\nbody"_s);
    ExternalEdit edit(*h.doc);
    QVERIFY(edit.begin());
    // Only a line break added: no change, flag as it was.
    QVERIFY(writeBytes(edit.path(), "body\r\n"));
    QCOMPARE(edit.finish(), ExternalEdit::Outcome::Unchanged);
    QVERIFY(!h.doc->isModified());
    // Gone: told, the text stays.
    QVERIFY(QFile::remove(edit.path()));
    QVERIFY(!edit.fileChanged());
    QCOMPARE(edit.finish(), ExternalEdit::Outcome::Unreadable);
    QCOMPARE(h.prompter.messages, QStringList{Msg::text(Msg::ExchangeUnreadable)});
    QCOMPARE(h.editor.text(), u"A\r\nbody"_s);
    QVERIFY(!h.doc->isModified());
    QVERIFY(h.doc->undoRedo().undoList().isEmpty());
}

void TestBranches::roundTripStopsWhenTheFileCannotBeWritten()
{
    Outline h(u"A1"_s, {{u"Display_Lable"_s, 1}, {u"EditEncode"_s, 2}});
    // An exchange file of an earlier round trip, then the folder made unusable.
    h.editor.setText(u"A\r\nnew"_s);
    // A plain file is put where the work folder was, so the exchange file cannot be created inside
    // it.
    QVERIFY(QDir(h.work()).removeRecursively());
    QVERIFY(writeBytes(h.work(), "a file where the folder was"));
    ExternalEdit edit(*h.doc);
    QVERIFY(!edit.begin());
    const QString exchange = h.work() + u"/QuilloryTempFile.txt"_s;
    // begin fails with the path message for the exchange file.
    QCOMPARE(h.prompter.messages, QStringList{exchange + u" に正しくないパスが含まれています。"_s});
}

void TestBranches::roundTripRefusedOnASinglePage()
{
    Outline h(u"A1"_s);
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    // The chooser has no answer, so the page opens untitled, but the document is in single-page
    // mode all the same.
    QVERIFY(page.newOrLoad());
    ExternalEdit edit(*h.doc);
    // A single page has no item label to strip, and begin refuses before writing any exchange
    // file.
    QVERIFY(!edit.begin());
    QVERIFY(!QFile::exists(ExternalEdit::exchangePath(*h.doc)));
}

// ---- Single page ---------------------------------------------------------------

void TestBranches::singlePageCancelledIsUntitled()
{
    // FileSaveMsg 0 is why the save dialog further down asks for no overwrite confirmation.
    // Compare the encoding test, where FileSaveMsg 1 turns that confirmation on.
    Outline h(u"A1 B2"_s, {{u"Display_Lable"_s, 1}, {u"FileSaveMsg"_s, 0}});
    h.doc->settings().TextPathName = h.user + u"/Text/前回.txt"_s;
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    h.frame.calls.clear();
    // A cancelled open still switches to single-page mode: the outline is cleared, the editor is
    // emptied and focused, the tree column is collapsed, and the page gets the untitled name.
    QVERIFY(page.newOrLoad());
    QCOMPARE(h.doc->displayMode(), DisplayMode::SinglePage);
    QVERIFY(h.doc->store().items().empty());
    QCOMPARE(h.editor.text(), QString());
    QVERIFY(h.doc->editorActive());
    QVERIFY(h.editor.focusCount > 0);
    QVERIFY(h.frame.calls.contains(u"collapseTreeColumn"_s));
    QCOMPARE(h.frame.titles.last(), u"Noame.txt"_s);
    QCOMPARE(h.doc->settings().TextPathName, u"Noame.txt"_s);
    const FileRequest &open = chooser.fileRequests.first();
    QCOMPARE(open.title, u"テキストファイル読込"_s);
    // The open dialog proposes the last text path. Of its four encoding choices the first is
    // selected.
    QCOMPARE(open.fileName, h.user + u"/Text/前回.txt"_s);
    QCOMPARE(open.defaultExtension, u"txt"_s);
    QCOMPARE(open.dropDown.size(), 4);
    QCOMPARE(open.dropDown.first(), u"エンコード：自動選択"_s);
    QCOMPARE(open.dropDownIndex, 0);

    // The save dialog proposes the untitled name, with three encodings.
    QVERIFY(!page.save());
    const FileRequest &save = chooser.fileRequests.last();
    QVERIFY(save.save);
    QCOMPARE(save.title, u"テキストファイル保存"_s);
    QCOMPARE(save.fileName, u"Noame.txt"_s);
    QCOMPARE(save.dropDown, (QStringList{u"エンコード：Shift-JIS"_s, u"エンコード：UTF-8"_s, u"エンコード：UTF-16(LE)"_s}));
    QVERIFY(!save.confirmOverwrite);

    // The label switch does nothing here; New gives the outline and the column back.
    h.doc->toggleLabelMode();
    QCOMPARE(h.doc->displayMode(), DisplayMode::SinglePage);
    h.doc->fileNew();
    QCOMPARE(h.doc->displayMode(), DisplayMode::Label);
    QVERIFY(h.frame.calls.contains(u"restoreTreeColumn"_s));
}

void TestBranches::singlePageKeepsChangesOnCancel()
{
    Outline h(u"A1"_s);
    h.doc->setModified(true);
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    // The document is modified, so opening a page first asks whether to discard the changes.
    // Cancel leaves the mode, outline and dialogs untouched.
    h.prompter.answers = {Prompter::Answer::Cancel};
    QVERIFY(!page.newOrLoad());
    QCOMPARE(h.prompter.questions, QStringList{Msg::text(Msg::DiscardChangesQuestion)});
    QCOMPARE(h.doc->displayMode(), DisplayMode::Label);
    QCOMPARE(outlineOf(h.doc->store()), u"A1"_s);
    QVERIFY(chooser.fileRequests.isEmpty());
    QVERIFY(!h.frame.calls.contains(u"collapseTreeColumn"_s));
}

void TestBranches::singlePageLoadsAndSavesEveryEncoding_data()
{
    // position indexes the three save encodings in the order the save dialog lists them. The bytes
    // are what that encoding must produce for the text.
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("bytes");
    const QString text = u"一行目\r\n二行目\r\n"_s;
    QTest::newRow("Shift-JIS") << 0 << QByteArray("\x88\xEA\x8D\x73\x96\xDA\r\n\x93\xF1\x8D\x73\x96\xDA\r\n");
    QTest::newRow("UTF-8") << 1 << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-16LE") << 2 << QByteArray::fromHex("FFFE") + utf16le(text);
}

void TestBranches::singlePageLoadsAndSavesEveryEncoding()
{
    QFETCH(int, position);
    QFETCH(QByteArray, bytes);
    Outline h(u"A1"_s, {{u"FileSaveMsg"_s, 1}});
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    // The last line without its break comes back with one.
    const QString source = h.user + u"/Text/元.txt"_s;
    // The source is UTF-8 without a byte-order mark, with LF breaks and no final break. Loading
    // gives CRLF breaks and adds the missing final break.
    QVERIFY(writeBytes(source, u"一行目\n二行目"_s.toUtf8()));
    // The last value is the open dialog's encoding choice: 0 is its first entry, detection.
    chooser.fileAnswers = {FakeFileChooser::choose(source, 1, 0)};
    QVERIFY(page.newOrLoad());
    QCOMPARE(h.editor.text(), u"一行目\r\n二行目\r\n"_s);
    QCOMPARE(h.frame.titles.last(), u"元.txt"_s);
    QVERIFY(!h.doc->isModified());

    h.doc->setModified(true);
    const QString target = h.user + u"/Text/先.txt"_s;
    chooser.fileAnswers = {FakeFileChooser::choose(target, 1, position)};
    // The save writes the chosen encoding, clears the modified flag, records the target as
    // TextPathName and asks for overwrite confirmation, since FileSaveMsg is 1 here.
    QVERIFY(page.save());
    QCOMPARE(readBytes(target), bytes);
    QVERIFY(!h.doc->isModified());
    QCOMPARE(h.doc->settings().TextPathName, target);
    QVERIFY(chooser.fileRequests.last().confirmOverwrite);
    // The page keeps the name it was loaded under.
    QCOMPARE(h.doc->path(), source);

    // Loaded back with detection: the same text.
    chooser.fileAnswers = {FakeFileChooser::choose(target, 1, 0)};
    QVERIFY(page.newOrLoad());
    QCOMPARE(h.editor.text(), u"一行目\r\n二行目\r\n"_s);
}

void TestBranches::singlePageUnreadableFileIsNotBound()
{
    Outline h(u"A1"_s);
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    // Not there, then there but in no encoding detection can tell.
    const QString missing = h.user + u"/Text/無い.txt"_s;
    const QString odd = h.user + u"/Text/謎.txt"_s;
    QVERIFY(writeBytes(odd, QByteArray::fromHex("0000FEFF00000041")));
    // The first answer names a file that does not exist. The second names one whose bytes
    // detection cannot place.
    chooser.fileAnswers = {FakeFileChooser::choose(missing, 1, 2), FakeFileChooser::choose(odd, 1, 0)};
    QVERIFY(page.newOrLoad());
    // The missing file produces TextReadFailed, and the page stays untitled in single-page mode.
    QCOMPARE(h.prompter.messages, QStringList{Msg::text(Msg::TextReadFailed).arg(missing)});
    QCOMPARE(h.frame.titles.last(), u"Noame.txt"_s);
    QCOMPARE(h.doc->settings().TextPathName, u"Noame.txt"_s);
    QCOMPARE(h.doc->displayMode(), DisplayMode::SinglePage);

    QVERIFY(page.newOrLoad());
    // The second, unreadable file adds one message and does not bind the page to it, and its bytes
    // are left untouched.
    QCOMPARE(h.prompter.messages.size(), 2);
    QCOMPARE(h.frame.titles.last(), u"Noame.txt"_s);
    QCOMPARE(h.doc->path(), u"Noame.txt"_s);
    QCOMPARE(readBytes(odd), QByteArray::fromHex("0000FEFF00000041"));
}

void TestBranches::singlePageSaveFailureKeepsModified()
{
    Outline h(u"A1"_s);
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    QVERIFY(page.newOrLoad());
    h.editor.setText(u"text"_s);
    h.doc->setModified(true);
    // The save goes to a folder that does not exist, with encoding choice 1.
    chooser.fileAnswers = {FakeFileChooser::choose(h.user + u"/無い/x.txt"_s, 1, 1)};
    QVERIFY(!page.save());
    QCOMPARE(h.prompter.messages, QStringList{h.user + u"/無い/x.txt に正しくないパスが含まれています。"_s});
    // The failed save shows the path message and keeps the modified flag set.
    QVERIFY(h.doc->isModified());
    // Outside single-page mode the text save does nothing.
    h.doc->setModified(false);
    // fileNew leaves single-page mode. After that, save returns false without a dialog, so the
    // requests stay at two: the open and the failed save.
    h.doc->fileNew();
    QVERIFY(!page.save());
    QCOMPARE(chooser.fileRequests.size(), 2);
}

void TestBranches::singlePageSaveModifiedRunsTheTextSave()
{
    Outline h(u"A1"_s);
    FakeFileChooser chooser;
    SinglePageCommands page(*h.doc, chooser);
    // The frame's single-page save hook sends saveModified to the page's text save rather than
    // Save As, as the absent runSaveAs call confirms.
    h.frame.singlePageSave = [&page] { return page.save(); };
    QVERIFY(page.newOrLoad());
    h.editor.setText(u"draft"_s);
    h.doc->setModified(true);
    const QString target = h.user + u"/Text/下書き.txt"_s;
    h.prompter.answers = {Prompter::Answer::Yes};
    // Choice 1 is UTF-8, so the file holds the byte-order mark and then the text.
    chooser.fileAnswers = {FakeFileChooser::choose(target, 1, 1)};
    QVERIFY(h.doc->saveModified());
    QCOMPARE(readBytes(target), QByteArray("\xEF\xBB\xBF" "draft"));
    QVERIFY(!h.frame.calls.contains(u"runSaveAs"_s));
    // Cancelled save: the close does not go on.
    h.doc->setModified(true);
    h.prompter.answers = {Prompter::Answer::Yes};
    QVERIFY(!h.doc->saveModified());
}

// The test runs under a non-GUI application object, with the document working against fake panes
// and dialogs.
QTEST_GUILESS_MAIN(TestBranches)
#include "tst_branches.moc"
