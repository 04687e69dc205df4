/*
 * Tests FileCopy::copy, which replaces a target file with a source file's bytes, checked through
 * the kernel path and the read/write path. The copy must never write into the old target. Links
 * stay, and the old permission bits carry over. Refused targets and a missing source leave the
 * folder exactly as it was, and no temporary file is left behind. pattern supplies bytes that
 * rarely repeat, so a misplaced chunk shows. modeOf reads permission bits through stat.
 */
#include "FileBytes.h"
#include "io/FileCopy.h"
#include "io/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Bytes that differ at every offset, so a chunk copied twice or skipped shows.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A xorshift32 step with a fixed nonzero seed gives the same bytes on every run, and
    // neighbouring bytes seldom match.
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low eight bits of each state are kept.
        bytes[i] = char(x);
    }
    return bytes;
}

mode_t modeOf(const QString &path)
{
    struct stat st{};
    // The mask keeps the permission, setuid, setgid and sticky bits. A failed stat yields 0, which
    // no expected mode such as 0640 equals.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void copiesEveryByte_data();
    void copiesEveryByte();
    void replacesKeepingModeAndLink();
    void otherNamesOfTheOldTargetKeepItsBytes();
    void refusedTargetsStayAsTheyWere_data();
    void refusedTargetsStayAsTheyWere();
    void missingSourceLeavesTargetAlone();
};

void TestFileCopy::copiesEveryByte_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("kernelCopy");
    // Past the read loop's chunk, and not a multiple of it.
    for (const bool kernel : {true, false}) {
        const char *way = kernel ? "kernel" : "read/write";
        QTest::addRow("%s, empty", way) << qsizetype(0) << kernel;
        QTest::addRow("%s, one byte", way) << qsizetype(1) << kernel;
        // (3 << 20) + 4097 is 3149825 bytes, an odd size, so no power-of-two chunk divides it.
        QTest::addRow("%s, 3 MiB and some", way) << qsizetype((3 << 20) + 4097) << kernel;
    }
}

void TestFileCopy::copiesEveryByte()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, kernelCopy);
    QTemporaryDir dir;
    const QString from = dir.filePath(u"元.qlo"_s);
    const QString to = dir.filePath(u"写し.bak"_s);
    const QByteArray bytes = pattern(size);
    QVERIFY(writeBytes(from, bytes));
    // A longer old file must not leave its tail behind.
    QVERIFY(writeBytes(to, pattern(size + 5000).right(size + 100)));

    const FileResult result = FileCopy::copy(from, to, kernelCopy);

    QVERIFY(result.ok);
    QVERIFY(result.notices.isEmpty());
    QCOMPARE(readBytes(to), bytes);
    QCOMPARE(readBytes(from), bytes);
    // No temporary file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestFileCopy::replacesKeepingModeAndLink()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"from"_s);
    const QString real = dir.filePath(u"real.bak"_s);
    const QString link = dir.filePath(u"link.bak"_s);
    QVERIFY(writeBytes(from, "new bytes"));
    QVERIFY(writeBytes(real, "old"));
    // These permissions give mode 0640. The copy goes through link, and the check below reads the
    // mode of the real file.
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(real, link));

    QVERIFY(FileCopy::copy(from, link).ok);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(real), QByteArray("new bytes"));
    QCOMPARE(modeOf(real), mode_t(0640));
}

// The target is replaced, never written into: another name of the old
// file keeps the old bytes, and nothing else is left in the folder.
void TestFileCopy::otherNamesOfTheOldTargetKeepItsBytes()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"from"_s);
    const QString to = dir.filePath(u"to.bak"_s);
    const QString other = dir.filePath(u"other"_s);
    const QByteArray bytes = pattern((1 << 20) + 3);
    QVERIFY(writeBytes(from, bytes));
    QVERIFY(writeBytes(to, "old backup"));
    // A hard link makes other a second name for the old inode. If the copy wrote into that inode,
    // other would read the new bytes.
    QCOMPARE(::link(QFile::encodeName(to).constData(), QFile::encodeName(other).constData()), 0);

    QVERIFY(FileCopy::copy(from, to).ok);

    QCOMPARE(readBytes(to), bytes);
    QCOMPARE(readBytes(other), QByteArray("old backup"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({u"from"_s, u"other"_s, u"to.bak"_s}));
}

void TestFileCopy::refusedTargetsStayAsTheyWere_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::addRow("missing folder") << u"gone/x.bak"_s << u"BadPath"_s;
    QTest::addRow("a folder") << u"folder"_s << u"BadPath"_s;
    QTest::addRow("a pipe") << u"pipe"_s << u"BadPath"_s;
    QTest::addRow("nobody may write") << u"locked.bak"_s << u"AccessDenied"_s;
}

void TestFileCopy::refusedTargetsStayAsTheyWere()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString from = dir.filePath(u"from"_s);
    QVERIFY(writeBytes(from, "bytes"));
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    // Every kind of refused target is created for each row, so the before-listing also covers the
    // ones that row does not use.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0644), 0);
    const QString locked = dir.filePath(u"locked.bak"_s);
    QVERIFY(writeBytes(locked, "kept"));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner));
    // AllEntries with System also lists the folder and the FIFO, not just regular files.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    const QString path = dir.filePath(target);
    const FileResult result = FileCopy::copy(from, path);

    QVERIFY(!result.ok);
    const FileError error = message == u"BadPath"_s ? FileError::BadPath : FileError::AccessDenied;
    QCOMPARE(result.notices.texts(), QStringList{fileErrorMessage(error, path, true)});
    QCOMPARE(readBytes(locked), QByteArray("kept"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

void TestFileCopy::missingSourceLeavesTargetAlone()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"absent"_s);
    const QString to = dir.filePath(u"to.bak"_s);
    QVERIFY(writeBytes(to, "old backup"));

    const FileResult result = FileCopy::copy(from, to);

    QVERIFY(!result.ok);
    QCOMPARE(result.notices.texts(), QStringList{fileErrorMessage(FileError::NotFound, from, false)});
    QCOMPARE(readBytes(to), QByteArray("old backup"));
    // Only to.bak remains, so no partial or temporary target was created.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_MAIN(TestFileCopy)
#include "tst_file_copy.moc"
