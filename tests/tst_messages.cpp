// What the writer reads when something goes wrong, compared with the literal
// Japanese text, so that a slip in the message table fails here even where
// other suites compare with the table's own constants.
#include "ArchiveBytes.h"
#include "DocumentFixture.h"

#include "io/FileError.h"
#include "io/OutlineFileIo.h"

#include <QFile>
#include <QtTest>

#include <cerrno>

using namespace Qt::StringLiterals;

// Each slot pair is a Qt data-driven test: the _data slot adds rows to a table, and the plain slot
// runs once per row, fetching its columns by name.
class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void fileErrors_data();
    void fileErrors();
    void openMessages_data();
    void openMessages();
    void saveMessages_data();
    void saveMessages();
};

// ENOENT gives "not found" when reading but "bad path" when writing. Errno values with no mapping,
// and zero, fall back to a generic open or save message that does not mention the path.
void TestMessages::fileErrors_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("message");

    const QString p = u"/文書/a.qlo"_s;
    QTest::newRow("missing file to read") << ENOENT << false << p + u" が見つかりませんでした。"_s;
    QTest::newRow("missing folder to write") << ENOENT << true << p + u" に正しくないパスが含まれています。"_s;
    QTest::newRow("not a folder") << ENOTDIR << false << p + u" に正しくないパスが含まれています。"_s;
    QTest::newRow("a folder") << EISDIR << true << p + u" に正しくないパスが含まれています。"_s;
    QTest::newRow("permission") << EACCES << false << p + u" へのアクセスは拒否されました。"_s;
    QTest::newRow("read-only file system") << EROFS << true << p + u" へのアクセスは拒否されました。"_s;
    QTest::newRow("busy") << EBUSY << false << p + u" へのアクセス中に共有違反が発生しました。"_s;
    QTest::newRow("text busy") << ETXTBSY << true << p + u" へのアクセス中に共有違反が発生しました。"_s;
    QTest::newRow("locked") << EWOULDBLOCK << true << p + u" へのアクセス中に共有違反が発生しました。"_s;
    QTest::newRow("disk full") << ENOSPC << true << p + u" へのアクセス中にディスクがいっぱいになりました。"_s;
    QTest::newRow("quota") << EDQUOT << true << p + u" へのアクセス中にディスクがいっぱいになりました。"_s;
    QTest::newRow("other, reading") << EIO << false << u"ドキュメントを開くことに失敗しました。"_s;
    QTest::newRow("other, writing") << EIO << true << u"ドキュメントの保存に失敗しました。"_s;
    QTest::newRow("no errno, reading") << 0 << false << u"ドキュメントを開くことに失敗しました。"_s;
}

void TestMessages::fileErrors()
{
    QFETCH(int, err);
    QFETCH(bool, writing);
    QFETCH(QString, message);

    // The errno is first mapped to an error kind, which is then formatted with the path. This path
    // must equal p in the data rows, because the expected texts embed it.
    QCOMPARE(fileErrorMessage(fileErrorFromErrno(err, writing), u"/文書/a.qlo"_s, writing), message);
}

// Each file is put in the Data folder under `name` (unless its bytes are
// null), then opened with the given open-dialog encoding.
void TestMessages::openMessages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("messages"); // "%1" stands for the file's path

    QTest::newRow("missing document") << u"無い.qlo"_s << QByteArray() << 0
                                      << QStringList{u"%1 が見つかりませんでした。"_s};
    // The explicit size of 13 fixes exactly how many bytes go into the file, so the image ends
    // partway through the magic record.
    QTest::newRow("truncated document") << u"切れた.qlo"_s << QByteArray("\x11Quilolry Dat", 13) << 0
                                        << QStringList{u"予期しないファイル形式です。"_s};
    // Notices come in the order they arose while reading.
    const QByteArray deepThenCut = wideString(u"Quilolry DataFile") + le32(12000) + le32(0) + le32(3) + le32(1)
        + wideString(u"a") + le32(300) + wideString(u"深すぎ") + le32(1) + QByteArray("\xFF\xFE", 2);
    // The count says three items, but the file holds one level-1 record, one level-300 record, and
    // then a level-1 record whose string marker is cut after two bytes. The depth notice must
    // therefore come before the format notice.
    QTest::newRow("too deep, then cut short") << u"途中.qlo"_s << deepThenCut << 0
                                              << QStringList{u"階層が深すぎます！"_s, u"予期しないファイル形式です。"_s};
    QTest::newRow("text without headings") << u"普通.txt"_s << QByteArray("plain text\r\n") << 2
                                           << QStringList{u"階層付テキストファイルではありません。読み込みを中止します！"_s};
    // A heading of 300 leading dots is beyond the depth limit, while the first line gives a valid
    // heading.
    QTest::newRow("heading too deep") << u"深い.txt"_s << QByteArray(".a\r\n") + QByteArray(300, '.') + "b\r\n" << 2
                                      << QStringList{u"階層が深すぎます！"_s};
    QTest::newRow("undetectable text") << u"謎.txt"_s << QByteArray("a\x01z") << 0
                                       << QStringList{u"自動選択に失敗しました、手動で試して下さい。"_s};
    // The .doc extension is refused before the content matters, even though the bytes are a valid
    // heading line.
    QTest::newRow("unknown extension") << u"メモ.doc"_s << QByteArray(".1\r\n") << 0
                                       << QStringList{u"ファイル拡張子でエラーが発生しました！"_s};
}

void TestMessages::openMessages()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QStringList, messages);

    DocumentFixture h;
    const QString path = h.data(name);
    // A null array means no file is created, which is how the missing-document row reaches the
    // not-found message.
    if (!bytes.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Messages are cleared after fileNew and setOpenEncoding, so only what openDocument reports is
    // compared.
    h.doc->fileNew();
    h.doc->setOpenEncoding(encoding);
    h.prompter.messages.clear();

    h.doc->openDocument(path);

    // The path exists only at run time, so it is substituted into the expected texts here.
    for (QString &m : messages)
        m.replace(u"%1"_s, path);
    QCOMPARE(h.prompter.messages, messages);
}

void TestMessages::saveMessages_data()
{
    QTest::addColumn<QString>("target"); // under the user folder
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message"); // "%1" stands for the target's path

    // The target is appended to h.user, so a leading "/無い/" names a folder under the user folder
    // that was never created.
    QTest::newRow("document into a missing folder") << u"/無い/文書.qlo"_s << 0 << u"題\r\n本文"_s
                                                    << u"%1 に正しくないパスが含まれています。"_s;
    // The body's second line is a character outside the Basic Multilingual Plane, which file
    // encoding 1 cannot hold according to the row.
    QTest::newRow("text the encoding cannot hold") << u"/Data/絵文字.txt"_s << 1 << u"題\r\n\U0001F600"_s
                                                   << u"ファイルの保存でエラーが生じました"_s;
}

void TestMessages::saveMessages()
{
    QFETCH(QString, target);
    QFETCH(int, encoding);
    QFETCH(QString, body);
    QFETCH(QString, message);

    DocumentFixture h;
    h.doc->fileNew();
    QVERIFY(h.doc->store().setBody(h.doc->currentNumber(), body));
    const QString path = h.user + target;
    h.doc->setPathAndType(path);
    h.doc->setFileEncoding(encoding);
    h.prompter.messages.clear();

    // A failed save returns false. The check after the comparison shows that no partial file is
    // left at the target.
    QVERIFY(!h.doc->onSaveDocument(path));

    QCOMPARE(h.prompter.messages, QStringList{QString(message).replace(u"%1"_s, path)});
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
