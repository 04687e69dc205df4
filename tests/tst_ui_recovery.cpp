/*
 * Checks crash recovery across two processes. A child program receives the fixture's user folder,
 * recovery folder and a text. It types the text and prints "typed", then prints "saved" once its
 * copy is written. The test then kills the child, terminates it or leaves it running, and starts
 * the program on the same folders, checking the .qlr copies left there and the question asked. The
 * last case stays in one process and ends with a normal close.
 */
#include "AppFixture.h"

#include "document/AutoSaver.h"
#include "document/CrashRecovery.h"
#include "io/RecoveryFile.h"
#include "io/RecoveryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Typed key by key, so ASCII: the test keyboard knows no other keys.
const QString Typed = u"do not lose this line 42"_s;

// The program in a process of its own, on the fixture's folders.
struct Child
{
    QProcess process;

    bool start(const AppFixture &f, const QString &text)
    {
        // The offscreen platform lets the child run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(env);
        // The executable path comes from the QUILLORY_RECOVERY_CHILD build definition; the
        // arguments are the user folder, the recovery folder and the text.
        process.start(QString::fromUtf8(QUILLORY_RECOVERY_CHILD), {f.user, f.recoveryFolder, text});
        return process.waitForStarted(10000);
    }
    // Waits for a line the child prints.
    bool says(const QByteArray &line, int ms = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        // Lines that do not match are skipped. A child that has exited with no line left makes
        // this fail at once, rather than waiting out ms.
        while (clock.elapsed() < ms) {
            if (process.canReadLine()) {
                if (process.readLine().trimmed() == line)
                    return true;
                continue;
            }
            if (process.state() != QProcess::Running)
                return false;
            // Waits up to 200 ms for output, then loops to check the clock and the state again.
            process.waitForReadyRead(200);
        }
        return false;
    }
};

QStringList copiesIn(const QString &folder)
{
    // Only files ending in .qlr, in the folder itself.
    return QDir(folder).entryList({u"*.qlr"_s}, QDir::Files);
}

} // namespace

class TestUiRecovery : public QObject
{
    Q_OBJECT

private slots:
    void killedProgramIsOfferedAtTheNextStart();
    void terminatedProgramWritesItsCopyFirst();
    void runningProgramKeepsItsCopy();
    void normalCloseLeavesNoCopy();
};

void TestUiRecovery::killedProgramIsOfferedAtTheNextStart()
{
    AppFixture f({});
    Child child;
    QVERIFY(child.start(f, Typed));
    QVERIFY(child.says("typed"));
    QVERIFY(child.says("saved"));
    child.process.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(child.process.waitForFinished(10000));
    // The kill leaves in place the copy written at "saved".
    QCOMPARE(copiesIn(f.recoveryFolder).size(), 1);

    f.prompter.answers = {Answer::Yes};
    QVERIFY(f.start());
    // A single question, naming the document; Yes brings the typed text back as an unsaved change.
    QCOMPARE(f.prompter.questions.size(), 1);
    QVERIFY(f.prompter.questions.first().contains(u"タイトル.qlo"_s));
    QVERIFY(f.editor()->toPlainText().contains(Typed));
    QVERIFY(f.doc().isModified());
    QVERIFY(f.frame()->isWindowModified());
    QVERIFY(f.frame()->windowTitle().startsWith(u"タイトル.qlo"_s));
    QCOMPARE(f.doc().path(), f.data(u"タイトル.qlo"_s));
    // The old copy went once this run's own held the text.
    const QStringList copies = copiesIn(f.recoveryFolder);
    QCOMPARE(copies.size(), 1);
    // The one copy left is this run's own.
    QCOMPARE(f.recoveryFolder + u'/' + copies.first(), f.app->crashRecovery()->folder().ownCopyPath());
}

void TestUiRecovery::terminatedProgramWritesItsCopyFirst()
{
    AppFixture f({});
    Child child;
    QVERIFY(child.start(f, Typed));
    QVERIFY(child.says("typed"));
    // Well before the quiet delay would write the copy.
    child.process.terminate();
    QVERIFY(child.process.waitForFinished(10000));
    // Terminate lets the child exit normally with code 0, writing its copy on the way out.
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);

    const QStringList copies = copiesIn(f.recoveryFolder);
    QCOMPARE(copies.size(), 1);
    RecoveryCopy copy;
    QVERIFY(RecoveryFile::read(f.recoveryFolder + u'/' + copies.first(), copy).ok);
    // currentIndex picks out the body that held the typing.
    QVERIFY(copy.currentIndex >= 0);
    QVERIFY(copy.bodies.at(copy.currentIndex).contains(Typed));

    f.prompter.answers = {Answer::Cancel}; // kept for later
    QVERIFY(f.start());
    // A single question; Cancel leaves the document unmodified and the copy untouched.
    QCOMPARE(f.prompter.questions.size(), 1);
    QVERIFY(!f.doc().isModified());
    QCOMPARE(copiesIn(f.recoveryFolder), copies);
}

void TestUiRecovery::runningProgramKeepsItsCopy()
{
    AppFixture f({});
    Child child;
    QVERIFY(child.start(f, Typed));
    QVERIFY(child.says("saved"));

    QVERIFY(f.start());
    // The child is still running, so its copy is not offered.
    QVERIFY(f.prompter.questions.isEmpty());
    QCOMPARE(copiesIn(f.recoveryFolder).size(), 1);
    child.process.kill();
    QVERIFY(child.process.waitForFinished(10000));
}

void TestUiRecovery::normalCloseLeavesNoCopy()
{
    AppFixture f({});
    QVERIFY(f.start());
    // Shortens the auto-save delays, so the copy appears within QTRY_VERIFY's wait.
    f.app->crashRecovery()->autoSaver()->setDelays(20, 200);
    const QString copy = f.app->crashRecovery()->folder().ownCopyPath();
    f.focusEditor();
    QTest::keyClicks(f.editor(), Typed);
    QTRY_VERIFY(QFileInfo::exists(copy));

    f.prompter.answers = {Answer::No}; // the changes are given up
    f.frame()->close();
    QVERIFY(f.app->hasEnded());
    // A normal end removes the run's own copy, even when the changes were given up.
    QVERIFY(!QFileInfo::exists(copy));
}

QTEST_MAIN(TestUiRecovery)
#include "tst_ui_recovery.moc"
