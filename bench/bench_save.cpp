// Saving a large outline with its backup, against writing the same bytes
// once through the safe writer, in one run.
//
//   bench_save [ITEMS [REPEAT]]   default 100000 items (~40 MB), 5 runs
//
// "save with backup" is the Save command (FileCommands::fileSave) with
// BackupFile on: the document written and synced, then its backup made.
// "written twice" is what a backup serialised a second time costs: the
// outline written once more to the backup's name. Each figure is the fastest
// of the runs, taken in turn so that a busy machine disturbs them alike.
#include "BenchKit.h"
#include "MemorySettingsBackend.h"
#include "OutlineGenerator.h"

#include "document/CQuilloryDoc.h"
#include "document/FileCommands.h"
#include "io/NativeFile.h"
#include "io/SafeFileWriter.h"
#include "platform/EditorPanePort.h"
#include "platform/FileChooser.h"
#include "settings/SettingsRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace BenchKit;

namespace {

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeat = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir(QDir::tempPath() + u"/保存_XXXXXX"_s);
    const QString user = dir.path() + u"/利用者"_s;
    for (const char16_t *sub : {u"/Data", u"/Backup", u"/Work", u"/Text"})
        QDir().mkpath(user + QString::fromUtf16(sub));
    const QString path = user + u"/Data/長編.qlo"_s;
    const QString backup = user + u"/Backup/長編.bak"_s;
    const QString plain = user + u"/Data/一度.qlo"_s;
    {
        CTreeList store;
        OutlineGenerator::fill(store, count);
        if (!NativeFile::write(path, store, NativeHeader(), 0)) {
            std::fprintf(stderr, "could not write %s\n", qUtf8Printable(path));
            return 1;
        }
    }

    MemorySettingsBackend backend;
    backend.setRaw(SettingsSection::Settings, u"User_Path", user);
    backend.setRaw(SettingsSection::Settings, u"BackupFile", 1);
    backend.setRaw(SettingsSection::Settings, u"FileSaveMsg", 0);
    PlainEditor editor;
    CancellingChooser chooser;
    CQuilloryDoc doc(backend, nullptr, [] { return QString(); });
    doc.setEditorPane(&editor);
    FileCommands files(doc, backend, chooser);
    if (!files.openFile(path)) {
        std::fprintf(stderr, "could not open %s\n", qUtf8Printable(path));
        return 1;
    }
    QFile::remove(backup);
    const QByteArray bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    std::printf("%d items, native file %.1f MB; fastest of %d runs, each in turn\n", count,
                bytes.size() / 1e6, repeat);

    QList<Best> runs;
    runs.append({"one write through the safe writer", [&] {
                     QElapsedTimer t;
                     t.start();
                     SafeFileWriter writer(plain);
                     if (!writer.open() || !writer.write(bytes) || !writer.commit())
                         return -1.0;
                     return ms(t);
                 }});
    runs.append({"save with backup", [&] {
                     doc.setModified(true);
                     QElapsedTimer t;
                     t.start();
                     if (!files.fileSave())
                         return -1.0;
                     const double elapsed = ms(t);
                     // The backup must be the saved file, byte for byte.
                     if (QFileInfo(backup).size() != bytes.size())
                         return -1.0;
                     return elapsed;
                 }});
    runs.append({"outline written twice", [&] {
                     QElapsedTimer t;
                     t.start();
                     const FileResult first = NativeFile::write(path, doc.store(), doc.header(), doc.currentNumber());
                     const FileResult second = NativeFile::write(backup, doc.store(), doc.header(), doc.currentNumber());
                     if (!first.ok || !second.ok)
                         return -1.0;
                     return ms(t);
                 }});
    if (!runInTurn(runs, repeat))
        return 1;
    std::printf("\nratios to one write (target: save with backup at most 1.5)\n");
    std::printf("save with backup / one write         %6.2f\n", runs.at(1).best / runs.at(0).best);
    std::printf("outline written twice / one write    %6.2f\n", runs.at(2).best / runs.at(0).best);
    return 0;
}
