// Reading and writing a large outline in every file kind, each timed against
// moving the same bytes without parsing, in the same run.
//
//   bench_files [ITEMS [KIND]]   all timings (default 100000 items, ~40 MB),
//                                or only the kinds whose name holds KIND
//   bench_files peak FILE.qlo    peak memory of loading one native file
//   bench_files ratios FILE.qlo [OLD_BENCH_FILES OLD_TOOL]
//                                loading and `info` as processes against
//                                `cat FILE > /dev/null`, start-up taken off
//                                each side; with the old binaries, theirs too
//
// The whole run ends with the ratios on its generated native file.
#include "io/CStringCode.h"
#include "io/HierCsvFile.h"
#include "io/HierTextFile.h"
#include "io/NativeFile.h"
#include "model/CTreeList.h"

#include "OutlineGenerator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <malloc.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Each timing is the best of Repeat runs. A kind and its baseline take turns,
// so that a slow spell of the machine weighs on both alike; the first run
// also pays for one-time set-up (the code page tables), which is not what is
// being compared.
constexpr int Repeat = 7;

// `prepare` runs outside the timing: it frees what the previous run made
// (freeing 100,000 items is no part of reading them) and makes a fresh target.
struct Run
{
    std::function<void()> prepare;
    std::function<void()> timed;
};

double elapsed(const Run &run)
{
    if (run.prepare)
        run.prepare();
    // Memory freed by the previous run goes back to the system, so that each
    // run starts like the first load in a process, not with a warm heap.
    malloc_trim(0);
    QElapsedTimer t;
    t.start();
    run.timed();
    return t.nsecsElapsed() / 1e9;
}

struct Pair
{
    double subject = 1e9;
    double baseline = 1e9;
};

Pair bestOf(const Run &subject, const Run &baseline)
{
    Pair best;
    for (int i = 0; i < Repeat; ++i) {
        best.subject = std::min(best.subject, elapsed(subject));
        best.baseline = std::min(best.baseline, elapsed(baseline));
    }
    return best;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void readAllInto(QByteArray &bytes, const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    bytes = f.readAll();
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.commit();
}

long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int peak(const QString &path)
{
    const long before = maxRssKb();
    CTreeList store;
    NativeHeader header;
    if (!NativeFile::read(path, store, header))
        return 1;
    const long after = maxRssKb();
    const double fileMb = QFileInfo(path).size() / 1e6;
    const double peakMb = (after - before) / 1e3;
    std::printf("native file %.1f MB, %zu items; peak memory of loading %.1f MB = %.2fx the file\n",
                fileMb, store.items().size(), peakMb, peakMb / fileMb);
    return 0;
}

// Seconds one run of the program takes, its output going to /dev/null;
// negative when it cannot be run or fails.
double runProcess(const QList<QByteArray> &command)
{
    std::vector<char *> args;
    for (const QByteArray &a : command)
        args.push_back(const_cast<char *>(a.constData()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

// The best time of a command on FILE minus the best on an empty file: what
// the bytes cost without process start-up. Every command of the table takes
// its turn in each round, so a slow spell weighs on all alike.
struct Timed
{
    QByteArray label;
    QList<QByteArray> command; // the file's path is appended
    double file = 1e9;
    double empty = 1e9;
    double net() const { return file - empty; }
};

bool timeAll(QList<Timed> &rows, const QByteArray &file, const QByteArray &empty)
{
    for (int i = 0; i < Repeat; ++i) {
        for (Timed &row : rows) {
            const double f = runProcess(row.command + QList<QByteArray>{file});
            const double e = runProcess(row.command + QList<QByteArray>{empty});
            if (f < 0 || e < 0) {
                std::printf("%s: could not run\n", row.label.constData());
                return false;
            }
            row.file = std::min(row.file, f);
            row.empty = std::min(row.empty, e);
        }
    }
    return true;
}

// Loading is timed through this program's own `peak` mode (which frees the
// outline before it exits) and inside this process, `info` through the tool;
// all against cat, each net of its start-up.
int ratios(const QString &path, const QByteArray &self, const QByteArray &oldSelf, const QByteArray &oldTool)
{
    QTemporaryDir dir;
    const QString emptyPath = dir.filePath(u"empty.qlo"_s);
    QFile(emptyPath).open(QIODevice::WriteOnly);
    const QByteArray tool = qEnvironmentVariableIsSet("QUILLORY_TOOL") ? qgetenv("QUILLORY_TOOL")
                                                                       : QByteArray(QUILLORY_TOOL_PATH);
    QList<Timed> rows{{"cat", {"cat"}},
                      {"load", {self, "peak"}},
                      {"info", {tool, "info"}}};
    if (!oldSelf.isEmpty())
        rows += {{"load (old)", {oldSelf, "peak"}}, {"info (old)", {oldTool, "info"}}};
    if (!timeAll(rows, QFile::encodeName(path), QFile::encodeName(emptyPath)))
        return 1;
    // The same load inside this process: no start-up, and the freeing of
    // the outline (outside the timing) does not count either.
    double inProcess = 1e9;
    std::unique_ptr<CTreeList> loaded;
    for (int i = 0; i < Repeat; ++i) {
        inProcess = std::min(inProcess, elapsed({[&] { loaded = std::make_unique<CTreeList>(); }, [&] {
                                                     NativeHeader h;
                                                     NativeFile::read(path, *loaded, h);
                                                 }}));
    }
    loaded.reset();
    const double cat = rows.first().net();
    std::printf("\n%.1f MB as processes, start-up (the same command on an empty file) taken off\n",
                QFileInfo(path).size() / 1e6);
    std::printf("%-12s %10s %10s %10s %8s\n", "what", "file s", "empty s", "net s", "x cat");
    for (const Timed &row : rows)
        std::printf("%-12s %10.3f %10.3f %10.3f %8.2f\n", row.label.constData(), row.file, row.empty,
                    row.net(), row.net() / cat);
    std::printf("%-12s %10.3f %10s %10.3f %8.2f\n", "load in-proc", inProcess, "-", inProcess, inProcess / cat);
    return 0;
}

} // namespace

// This program's own file, for running its `peak` mode in a fresh process.
QByteArray selfPath()
{
    return QFile::encodeName(QFile::symLinkTarget(u"/proc/self/exe"_s));
}

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArrayView(argv[1]) == "peak")
        return peak(QString::fromLocal8Bit(argv[2]));
    if ((argc == 3 || argc == 5) && QByteArrayView(argv[1]) == "ratios")
        return ratios(QString::fromLocal8Bit(argv[2]), selfPath(), argc == 5 ? QByteArray(argv[3]) : QByteArray(),
                      argc == 5 ? QByteArray(argv[4]) : QByteArray());
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    // A second argument picks the kinds whose name holds it ("sjis"), for profiling.
    const QByteArrayView only = argc > 2 ? QByteArrayView(argv[2]) : QByteArrayView();

    QTemporaryDir dir;
    CTreeList store;
    OutlineGenerator::fill(store, count);
    const CStringCode code;
    const NativeHeader header;

    struct Kind
    {
        const char *name;
        QString file;
        std::function<bool(const QString &)> write;
        std::function<void(CTreeList &, const QString &)> read;
    };
    const QList<Kind> kinds = {
        {"native", dir.filePath(u"b.qlo"_s),
         [&](const QString &p) { return NativeFile::write(p, store, header, 0).ok; },
         [](CTreeList &s, const QString &p) {
             NativeHeader h;
             NativeFile::read(p, s, h);
         }},
        {"text utf8", dir.filePath(u"b8.txt"_s),
         [&](const QString &p) { return HierTextFile::writeHierText(store, Encoding::Utf8, p, code).ok; },
         [&](CTreeList &s, const QString &p) { HierTextFile::readHierText(s, Encoding::Utf8, p, code); }},
        {"text sjis", dir.filePath(u"bs.txt"_s),
         [&](const QString &p) { return HierTextFile::writeHierText(store, Encoding::ShiftJis, p, code).ok; },
         [&](CTreeList &s, const QString &p) { HierTextFile::readHierText(s, Encoding::ShiftJis, p, code); }},
        // The file of the row above; what detection adds to reading it.
        {"text auto", dir.filePath(u"bs.txt"_s), nullptr,
         [&](CTreeList &s, const QString &p) { HierTextFile::readHierText(s, Encoding::Auto, p, code); }},
        {"detect", dir.filePath(u"bs.txt"_s), nullptr,
         [&](CTreeList &, const QString &p) { code.detectEncoding(p); }},
        {"csv utf8", dir.filePath(u"b8.csv"_s),
         [&](const QString &p) { return HierCsvFile::writeHierCsv(store, Encoding::Utf8, p, code).ok; },
         [&](CTreeList &s, const QString &p) { HierCsvFile::readHierCsv(s, Encoding::Utf8, p, code); }},
        {"csv sjis", dir.filePath(u"bs.csv"_s),
         [&](const QString &p) { return HierCsvFile::writeHierCsv(store, Encoding::ShiftJis, p, code).ok; },
         [&](CTreeList &s, const QString &p) { HierCsvFile::readHierCsv(s, Encoding::ShiftJis, p, code); }},
    };

    std::printf("%d items\n", count);
    std::printf("%-10s %9s %10s %10s %8s %10s %10s %8s\n", "kind", "MB", "write s", "raw w s", "ratio",
                "read s", "raw r s", "ratio");
    for (const Kind &k : kinds) {
        if (!only.isEmpty() && !QByteArrayView(k.name).contains(only))
            continue;
        if (!k.write && !QFile::exists(k.file)) {
            // A row that only reads: the file comes from the row that writes it.
            for (const Kind &writer : kinds) {
                if (writer.write && writer.file == k.file)
                    writer.write(k.file);
            }
        }
        Pair w;
        if (k.write) {
            if (!k.write(k.file))
                std::printf("%s: write failed\n", k.name);
            const QByteArray bytes = readAll(k.file);
            const QString rawPath = k.file + u".raw"_s;
            w = bestOf({nullptr, [&] { k.write(k.file); }}, {nullptr, [&] { writeRaw(rawPath, bytes); }});
            QFile::remove(rawPath);
        }
        std::unique_ptr<CTreeList> loaded;
        QByteArray raw;
        const Pair r = bestOf({[&] { loaded = std::make_unique<CTreeList>(); }, [&] { k.read(*loaded, k.file); }},
                              {[&] { raw = QByteArray(); }, [&] { readAllInto(raw, k.file); }});
        loaded.reset();
        raw = QByteArray();
        if (k.write)
            std::printf("%-10s %9.1f %10.3f %10.3f %8.2f", k.name, QFileInfo(k.file).size() / 1e6, w.subject,
                        w.baseline, w.subject / w.baseline);
        else
            std::printf("%-10s %9.1f %10s %10s %8s", k.name, QFileInfo(k.file).size() / 1e6, "-", "-", "-");
        std::printf(" %10.3f %10.3f %8.2f\n", r.subject, r.baseline, r.subject / r.baseline);
    }
    std::printf("peak memory: run  bench_files peak FILE.qlo  on a saved native file\n");
    if (only.isEmpty()) {
        // Measured in a fresh process so the generated outline does not count.
        const QString keep = QDir::temp().filePath(u"quillory-bench.qlo"_s);
        QFile::remove(keep);
        QFile::copy(kinds.first().file, keep);
        std::printf("saved %s\n", qPrintable(keep));
        return ratios(keep, selfPath(), {}, {});
    }
    return 0;
}
