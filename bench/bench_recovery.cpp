// What the recovery copy costs the main thread on an outline of 100,000
// items (about 40 MB as a native file): taking the copy, the first change of
// the store after it (the body table is shared with the copy until then), and
// the longest pause of a typing loop while the writer's thread writes the
// copy; the write itself for scale.
//
//   bench_recovery [items]
#include "FakeEditorPane.h"
#include "MemorySettingsBackend.h"
#include "OutlineGenerator.h"

#include "document/CQuilloryDoc.h"
#include "io/RecoveryWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Repeat = 7;

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return ms(v[v.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    MemorySettingsBackend backend;
    backend.setRaw(SettingsSection::Settings, u"User_Path", dir.path() + u"/user"_s);
    CQuilloryDoc doc(backend, nullptr, [] { return QString(); });
    FakeEditorPane editor;
    doc.setEditorPane(&editor);
    OutlineGenerator::fill(doc.store(), count);
    doc.selectItem(count / 2);
    doc.setModified(true);

    std::vector<qint64> snapshot, detach, write;
    QElapsedTimer clock;
    const QString path = dir.path() + u"/copy.qlr"_s;
    for (int r = 0; r < Repeat; ++r) {
        clock.start();
        RecoveryCopy copy = doc.recoveryCopy();
        snapshot.push_back(clock.nsecsElapsed());

        clock.start();
        doc.store().setBody(count / 3, u"変更\r\n"_s + QString::number(r));
        detach.push_back(clock.nsecsElapsed());

        clock.start();
        RecoveryFile::write(path, copy);
        write.push_back(clock.nsecsElapsed());
    }

    // Typing while the copy is written: each keystroke changes the editor,
    // marks the document and, every few keys, takes a copy as the quiet
    // timer would; the longest keystroke is what the writer would feel.
    qint64 longest = 0;
    int keys = 0;
    {
        RecoveryWriter writer(path);
        writer.post(doc.recoveryCopy());
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < 3000) {
            clock.start();
            editor.typeAtEnd(u"あ"_s);
            doc.setModified(true);
            if (++keys % 50 == 0) {
                writer.post(doc.recoveryCopy());
                doc.store().setBody(count / 3, QString::number(keys));
            }
            longest = std::max(longest, clock.nsecsElapsed());
        }
        writer.waitIdle();
        std::printf("copies written while typing: %llu\n", static_cast<unsigned long long>(writer.writesDone()));
    }

    const double size = double(QFileInfo(path).size()) / (1 << 20);
    std::printf("items %d, copy %.1f MiB\n", count, size);
    std::printf("main thread: take the copy          %8.2f ms (median of %d)\n", median(snapshot), Repeat);
    std::printf("main thread: first change after it  %8.2f ms\n", median(detach));
    std::printf("main thread: longest keystroke while writing %8.2f ms (%d keys)\n", ms(longest), keys);
    std::printf("writer thread: write the copy       %8.2f ms\n", median(write));
    std::printf("budget per keystroke 16 ms: %s\n",
                median(snapshot) + median(detach) + ms(longest) <= 16.0 ? "met" : "NOT met");
    return 0;
}
