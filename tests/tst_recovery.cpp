/*
 * Tests crash recovery: the on-disk recovery copy and its refusal of damaged files, the background
 * writer, the per-run recovery folder with its locks, and CrashRecovery wired to a document and
 * FileCommands. Fixture extends DocumentFixture with a fake file chooser, file commands and a
 * recovery folder under the fixture's temporary directory. startRecovery must run before ownCopy
 * or any test that waits for a copy. The usual path is that an edit marks the document modified,
 * the auto-saver posts a copy to its writer, and a save or finish removes it. A later run then
 * claims copies left by dead runs and asks the prompter whether to restore them.
 */
#include "DocumentFixture.h"
#include "FakeFileChooser.h"
#include "OutlineText.h"

#include "document/AutoSaver.h"
#include "document/CQuilloryDoc.h"
#include "document/CrashRecovery.h"
#include "document/FileCommands.h"
#include "io/NativeFile.h"
#include "io/RecoveryFile.h"
#include "io/RecoveryFolder.h"
#include "io/RecoveryWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Four bodies but three items. Each item pair is a level and a body number, and body 1 belongs to
// no item. currentIndex 1 picks the second item, and currentBody stands in for that item's body
// when the copy is written.
RecoveryCopy sampleCopy()
{
    RecoveryCopy copy;
    copy.bodies = {u"第一章\r\n本文"_s, u"削除済み"_s, u"第二章\r\n二行目\r\n三行目"_s, u"節"_s};
    copy.items = {{1, 0}, {1, 2}, {2, 3}};
    copy.currentIndex = 1;
    copy.currentBody = u"第二章\r\n書きかけの文"_s;
    copy.header.formatNumber = 11000;
    copy.path = u"/home/作家/原稿/長編.qlo"_s;
    copy.bound = true;
    copy.fileType = 1;
    copy.fileEncoding = 2;
    copy.displayMode = 2;
    copy.savedAt = u"2026-12-13T05:00:00"_s;
    return copy;
}

// A file that cannot be opened reads as an empty array.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only when the file opens and every byte is written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A document with the file commands and a recovery folder of its own, as
// the application wires them.
struct Fixture : DocumentFixture
{
    FakeFileChooser chooser;
    std::unique_ptr<FileCommands> files;
    // The folder lies under this fixture's temporary directory, so fixtures do not share it unless
    // a test reassigns it before startRecovery.
    QString recoveryFolder = temp.path() + u"/recovery"_s;
    std::unique_ptr<CrashRecovery> recovery;

    Fixture()
    {
        files = std::make_unique<FileCommands>(*doc, backend, chooser);
        // Save-as from the frame goes through the file commands, so saving an unnamed document
        // uses the fake chooser.
        frame.saveAs = [this] { return files->fileSaveAs(); };
        doc->onNewDocument();
        doc->refreshViews();
    }

    // Builds the CrashRecovery and starts it, returning false if start fails. The auto-saver's
    // delays are then shortened so copies appear within the QTRY timeouts.
    bool startRecovery()
    {
        recovery = std::make_unique<CrashRecovery>(*doc, *files, recoveryFolder);
        if (!recovery->start())
            return false;
        recovery->autoSaver()->setDelays(20, 200);
        return true;
    }

    QString ownCopy() const { return recovery->folder().ownCopyPath(); }

    // Typing alone does not mark the document changed, so type sets the modified flag that the
    // copies follow.
    void type(const QString &text)
    {
        editor.typeAtEnd(text);
        doc->setModified(true);
    }
};

// An outline of three items in a file of its own, opened in the document.
QString openThreeItems(Fixture &f)
{
    CTreeList store;
    store.appendItem(1, u"一\r\n最初"_s);
    store.appendItem(2, u"二\r\n次"_s);
    store.appendItem(1, u"三\r\n最後"_s);
    const QString path = f.temp.path() + u"/原稿.qlo"_s;
    // If the write or the open fails, an empty path is returned, which the caller's isEmpty check
    // catches.
    if (!NativeFile::write(path, store, NativeHeader(), 0).ok)
        return {};
    return f.files->openFile(path) ? path : QString();
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void fileRoundTripsOutlineAndPage();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void writerKeepsOnlyTheNewestRequest();
    void folderNeverOffersACopyOfARunningProgram();
    void locksOfDeadRunsWithoutCopiesAreCleared();
    void copyFollowsChangesAndGoesWithSave();
    void copyIsWrittenWhileChangesGoOn();
    void restoreGivesBackOutlineAndUnwrittenText();
    void restoredPageKeepsItsText();
    void answersDecideWhatHappensToACopy_data();
    void answersDecideWhatHappensToACopy();
    void damagedCopyIsSetAsideWithAMessage();
};

void TestRecovery::fileRoundTripsOutlineAndPage()
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/copy.qlr"_s;

    const RecoveryCopy outline = sampleCopy();
    QVERIFY(RecoveryFile::write(path, outline).ok);
    RecoveryCopy back;
    QVERIFY(RecoveryFile::read(path, back).ok);
    // Renumbered in display order, the unwritten text in place of the body,
    // the removed item's body gone.
    QCOMPARE(back.bodies, QStringList({u"第一章\r\n本文"_s, u"第二章\r\n書きかけの文"_s, u"節"_s}));
    QCOMPARE(back.items.size(), size_t(3));
    QCOMPARE(back.items[2].level, 2);
    // Item number 3 comes back as 2, because dropping body 1 closes the gap.
    QCOMPARE(back.items[2].number, 2);
    QCOMPARE(back.currentIndex, 1);
    QCOMPARE(back.header.formatNumber, 11000);
    QCOMPARE(back.path, outline.path);
    QVERIFY(back.bound);
    QCOMPARE(back.fileType, 1);
    QCOMPARE(back.fileEncoding, 2);
    QCOMPARE(back.displayMode, 2);
    QCOMPARE(back.savedAt, outline.savedAt);

    // A page copy in display mode 0. Its text has an embedded NUL that must survive, so the format
    // cannot stop at a NUL.
    RecoveryCopy page;
    page.displayMode = 0;
    page.pagePath = u"/tmp/メモ.txt"_s;
    page.pageText = u"一行目\r\n二行目\u0000の後"_s;
    QVERIFY(RecoveryFile::write(path, page).ok);
    QVERIFY(RecoveryFile::read(path, back).ok);
    QCOMPARE(back.pageText, page.pageText);
    QCOMPARE(back.pagePath, page.pagePath);
    // A page copy carries no items, and bound comes back false.
    QVERIFY(back.items.empty());
    QVERIFY(!back.bound);
}

void TestRecovery::damagedFileIsRefused_data()
{
    // -1 empties the file, -2 keeps only the first 20 bytes, and any other value drops that many
    // bytes.
    QTest::addColumn<int>("cut");      // bytes dropped from the end
    QTest::addColumn<int>("flipAt");   // a byte changed, from the start; -1 none
    QTest::addColumn<QByteArray>("tail");

    QTest::newRow("empty") << -1 << -1 << QByteArray();
    QTest::newRow("torn in the outline") << 100 << -1 << QByteArray();
    QTest::newRow("one byte short") << 1 << -1 << QByteArray();
    QTest::newRow("only the magic") << -2 << -1 << QByteArray();
    QTest::newRow("magic changed") << 0 << 3 << QByteArray();
    QTest::newRow("meta changed") << 0 << 30 << QByteArray();
    QTest::newRow("body changed") << 0 << 200 << QByteArray();
    QTest::newRow("bytes after the end") << 0 << -1 << QByteArray("xx");
}

void TestRecovery::damagedFileIsRefused()
{
    QFETCH(int, cut);
    QFETCH(int, flipAt);
    QFETCH(QByteArray, tail);
    QTemporaryDir dir;
    const QString path = dir.path() + u"/copy.qlr"_s;
    QVERIFY(RecoveryFile::write(path, sampleCopy()).ok);
    QByteArray bytes = readBytes(path);
    // The file must be longer than 300 bytes so that the offsets 3, 30 and 200 and a cut of 100
    // fall inside it.
    QVERIFY(bytes.size() > 300);
    if (cut == -1)
        bytes.clear();
    else if (cut == -2)
        bytes = bytes.left(20);
    else
        bytes.chop(cut);
    if (flipAt >= 0)
        bytes[flipAt] = char(bytes[flipAt] ^ 0x20);
    bytes += tail;
    QVERIFY(writeBytes(path, bytes));

    RecoveryCopy back;
    const FileResult read = RecoveryFile::read(path, back);
    QVERIFY(!read.ok);
    // Each refused read reports exactly one notice.
    QCOMPARE(read.notices.texts().size(), 1);
}

void TestRecovery::writerKeepsOnlyTheNewestRequest()
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/copy.qlr"_s;
    RecoveryWriter writer(path);
    RecoveryCopy copy = sampleCopy();
    for (int i = 0; i < 50; ++i) {
        copy.currentBody = u"版 %1"_s.arg(i);
        // 50 posts are made, each with a different current body.
        writer.post(copy);
    }
    writer.waitIdle();
    RecoveryCopy back;
    QVERIFY(RecoveryFile::read(path, back).ok);
    // The file holds the last post. The writer may merge posts, so only one or more writes is
    // required.
    QCOMPARE(back.bodies.at(1), u"版 49"_s);
    QVERIFY(writer.writesDone() >= 1);

    writer.post(copy);
    // A removal posted after a write wins: once idle, no file remains.
    writer.postRemove();
    writer.waitIdle();
    QVERIFY(!QFileInfo::exists(path));

    copy.currentBody = u"終わりに"_s;
    // writeNow writes at once and reports the result.
    QVERIFY(writer.writeNow(copy).ok);
    QVERIFY(RecoveryFile::read(path, back).ok);
    QCOMPARE(back.bodies.at(1), u"終わりに"_s);
}

void TestRecovery::folderNeverOffersACopyOfARunningProgram()
{
    QTemporaryDir dir;
    auto running = std::make_unique<RecoveryFolder>(dir.path());
    QVERIFY(running->open());
    QVERIFY(RecoveryFile::write(running->ownCopyPath(), sampleCopy()).ok);

    RecoveryFolder other(dir.path());
    QVERIFY(other.open());
    QVERIFY(other.ownCopyPath() != running->ownCopyPath());
    // While the first run lives, another run does not claim its copy, and each run has its own
    // copy path.
    QVERIFY(other.claimOrphans().isEmpty());

    const QString copy = running->ownCopyPath();
    running.reset(); // the run is gone, its copy stays
    RecoveryFolder third(dir.path());
    QVERIFY(third.open());
    // Once the first run is gone, its copy is offered to the run that claims first.
    QCOMPARE(other.claimOrphans(), QStringList{copy});
    // Claimed by one starting program, not offered by another at once.
    QVERIFY(third.claimOrphans().isEmpty());
    // Releasing the claim lets another run claim the copy, and discarding it deletes the file.
    other.release(copy);
    QCOMPARE(third.claimOrphans(), QStringList{copy});
    third.discard(copy);
    QVERIFY(!QFileInfo::exists(copy));
}

void TestRecovery::locksOfDeadRunsWithoutCopiesAreCleared()
{
    QTemporaryDir dir;
    // A process id that no process has now.
    qint64 dead = 4000000;
    // Counts up from 4000000 until kill with signal 0 fails with ESRCH, which means no process has
    // that id.
    while (::kill(pid_t(dead), 0) == 0 || errno != ESRCH)
        ++dead;
    const QString stale = dir.path() + u"/dead-run.lock"_s;
    // A lock naming the dead process id, this application's name and this host, one per line.
    QVERIFY(writeBytes(stale, QByteArray::number(dead) + '\n' + QCoreApplication::applicationName().toUtf8()
                                  + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'));
    RecoveryFolder live(dir.path());
    QVERIFY(live.open());
    // The lock path is the run's copy path with its last four characters replaced by .lock.
    const QString liveLock = live.ownCopyPath().chopped(4) + u".lock"_s;
    QVERIFY(QFileInfo::exists(liveLock));

    RecoveryFolder starting(dir.path());
    QVERIFY(starting.open());
    QVERIFY(starting.claimOrphans().isEmpty());
    // The dead run left no copy, so nothing is offered; its lock is deleted and the live run's
    // lock stays.
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(liveLock));
}

void TestRecovery::copyFollowsChangesAndGoesWithSave()
{
    Fixture f;
    QVERIFY(f.startRecovery());
    // There is no copy until something changes.
    QVERIFY(!QFileInfo::exists(f.ownCopy()));

    f.type(u"書いた文"_s);
    // QTRY_VERIFY polls until the copy appears or the timeout passes. waitIdle then makes sure the
    // file read back is complete.
    QTRY_VERIFY(QFileInfo::exists(f.ownCopy()));
    f.recovery->autoSaver()->writer().waitIdle();
    RecoveryCopy back;
    QVERIFY(RecoveryFile::read(f.ownCopy(), back).ok);
    QVERIFY(back.bodies.at(back.currentIndex).endsWith(u"書いた文"_s));

    // A save removes the copy, since the file on disk now holds the text.
    QVERIFY(f.files->fileSave());
    QTRY_VERIFY(!QFileInfo::exists(f.ownCopy()));

    // Changed again, then given up on: the copy goes at the normal end.
    f.type(u"もう一文"_s);
    QTRY_VERIFY(QFileInfo::exists(f.ownCopy()));
    f.recovery->finish();
    // finish removes the copy before it returns, so it is checked without polling.
    QVERIFY(!QFileInfo::exists(f.ownCopy()));
}

void TestRecovery::copyIsWrittenWhileChangesGoOn()
{
    Fixture f;
    QVERIFY(f.startRecovery());
    // Typing every 20 for up to 5000 keeps resetting one delay, so the copy must come from the
    // other.
    f.recovery->autoSaver()->setDelays(10000, 150);
    // Changes keep coming faster than the quiet delay: the longest delay
    // still brings a copy.
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(f.ownCopy()) && clock.elapsed() < 5000) {
        f.type(u"あ"_s);
        QTest::qWait(20);
    }
    QVERIFY(QFileInfo::exists(f.ownCopy()));
}

void TestRecovery::restoreGivesBackOutlineAndUnwrittenText()
{
    Fixture crashed;
    const QString path = openThreeItems(crashed);
    QVERIFY(!path.isEmpty());
    // Item 1 is made current and text is typed into it before the copy is taken; bound comes from
    // the file commands, not from the document.
    crashed.doc->selectItem(1);
    crashed.type(u"打ちかけ"_s);
    const RecoveryCopy copy = [&] {
        RecoveryCopy c = crashed.doc->recoveryCopy();
        c.bound = crashed.files->isBound();
        return c;
    }();
    const QString copyPath = crashed.temp.path() + u"/copy.qlr"_s;
    QVERIFY(RecoveryFile::write(copyPath, copy).ok);

    Fixture f;
    RecoveryCopy read;
    QVERIFY(RecoveryFile::read(copyPath, read).ok);
    // A fresh fixture restores the copy and binds its file commands to the restored path when the
    // copy was bound.
    f.doc->restoreRecovery(read);
    f.files->bindRestored(read.bound);

    // The typed text is appended to item 1's body, and the other bodies are unchanged.
    QCOMPARE(f.doc->store().bodies(),
             QStringList({u"一\r\n最初"_s, u"二\r\n次打ちかけ"_s, u"三\r\n最後"_s}));
    QCOMPARE(outlineOf(f.doc->store()), u"一1 二2 三1"_s);
    QCOMPARE(f.doc->currentNumber(), 1);
    QCOMPARE(f.editor.text(), crashed.editor.text());
    // The restored document counts as changed, so the typed text is saved on the next save.
    QVERIFY(f.doc->isModified());
    QCOMPARE(f.doc->path(), path);
    QVERIFY(f.files->isBound());
    // Save goes to the original file without a dialog.
    QVERIFY(f.files->fileSave());
    // The chooser got no save requests, and the file on disk now holds the typed text.
    QVERIFY(f.chooser.saveRequests.isEmpty());
    CTreeList saved;
    NativeHeader header;
    QVERIFY(NativeFile::read(path, saved, header).ok);
    QCOMPARE(saved.getBody(1), u"二\r\n次打ちかけ"_s);
}

void TestRecovery::restoredPageKeepsItsText()
{
    Fixture f;
    RecoveryCopy page;
    page.displayMode = DisplayMode::SinglePage;
    page.pagePath = f.temp.path() + u"/メモ.txt"_s;
    page.path = page.pagePath;
    page.pageText = u"頁の本文\r\n続き"_s;
    f.doc->restoreRecovery(page);
    QCOMPARE(f.doc->displayMode(), DisplayMode::SinglePage);
    QCOMPARE(f.editor.text(), page.pageText);
    // The page path also goes into the TextPathName setting.
    QCOMPARE(f.doc->settings().TextPathName, page.pagePath);
    QVERIFY(f.doc->isModified());
    // And it is what the next copy carries.
    const RecoveryCopy again = f.doc->recoveryCopy();
    QCOMPARE(again.pageText, page.pageText);
}

void TestRecovery::answersDecideWhatHappensToACopy_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("oldCopyKept");
    // Yes restores the copy and deletes it, No deletes it unrestored, and Cancel leaves it for a
    // later run.
    QTest::newRow("yes restores") << int(Answer::Yes) << true << false;
    QTest::newRow("no discards") << int(Answer::No) << false << false;
    QTest::newRow("cancel keeps") << int(Answer::Cancel) << false << true;
}

void TestRecovery::answersDecideWhatHappensToACopy()
{
    QFETCH(int, answer);
    QFETCH(bool, restored);
    QFETCH(bool, oldCopyKept);

    Fixture f;
    // The orphan is written before startRecovery, and no lock exists for it, so the recovery
    // folder treats it as left by a dead run.
    QDir().mkpath(f.recoveryFolder);
    const QString orphan = f.recoveryFolder + u"/1-dead-run.qlr"_s;
    QVERIFY(RecoveryFile::write(orphan, sampleCopy()).ok);

    QVERIFY(f.startRecovery());
    // The prompter gives the one scripted answer to the single question.
    f.prompter.answers = {Answer(answer)};
    QCOMPARE(f.recovery->offerOrphans(), restored);
    QCOMPARE(f.prompter.questions.size(), 1);
    // The question names the file from the copy's path.
    QVERIFY(f.prompter.questions.first().contains(u"長編.qlo"_s));
    QCOMPARE(QFileInfo::exists(orphan), oldCopyKept);
    QCOMPARE(f.doc->isModified(), restored);
    if (restored) {
        QCOMPARE(f.editor.text(), u"第二章\r\n書きかけの文"_s);
        // This run's own copy holds the text before the old one went.
        RecoveryCopy own;
        QVERIFY(RecoveryFile::read(f.ownCopy(), own).ok);
        QCOMPARE(own.bodies.at(own.currentIndex), u"第二章\r\n書きかけの文"_s);
    } else {
        // Without a restore the document is still the single new item.
        QCOMPARE(f.doc->store().items().size(), size_t(1));
    }
}

void TestRecovery::damagedCopyIsSetAsideWithAMessage()
{
    Fixture f;
    QDir().mkpath(f.recoveryFolder);
    const QString orphan = f.recoveryFolder + u"/1-dead-run.qlr"_s;
    QVERIFY(RecoveryFile::write(orphan, sampleCopy()).ok);
    QByteArray bytes = readBytes(orphan);
    // Dropping the last 10 bytes makes the copy unreadable.
    bytes.chop(10);
    QVERIFY(writeBytes(orphan, bytes));

    QVERIFY(f.startRecovery());
    f.prompter.answers = {Answer::Yes};
    // A damaged copy asks no question. It shows one message and is renamed with a .damaged suffix,
    // its bytes unchanged.
    QVERIFY(!f.recovery->offerOrphans());
    QVERIFY(f.prompter.questions.isEmpty());
    QCOMPARE(f.prompter.messages.size(), 1);
    QVERIFY(f.prompter.messages.first().contains(u"壊れている"_s));
    QVERIFY(!QFileInfo::exists(orphan));
    QCOMPARE(readBytes(orphan + u".damaged"_s), bytes);
    // Set aside, it is not offered again.
    Fixture later;
    // The later run uses the same recovery folder, and the .damaged file is not offered to it.
    later.recoveryFolder = f.recoveryFolder;
    QVERIFY(later.startRecovery());
    QVERIFY(!later.recovery->offerOrphans());
    QVERIFY(later.prompter.messages.isEmpty());
}

// Creates a QCoreApplication without a GUI and runs the slots. The moc include is needed because a
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
