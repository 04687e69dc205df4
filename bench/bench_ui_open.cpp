// Opening a large native file in the program window, against reading the
// same file with the command-line tool's "info", in one run.
//
//   bench_ui_open [ITEMS [REPEAT]]   default 100000 items (~40 MB), 5 runs
//   bench_ui_open ITEMS REPEAT only  just the window start, for a profiler
//
// Peak memory: a child process of this program starts the window with the
// file (or without one, for the window's own share) and reports its VmHWM,
// so that generating the file here does not count.
//
// Window figures: the real application object (settings in memory, dialogs
// answered by stand-ins) from its start with the file, as on the command
// line, and a running window opening it (FileCommands::openFile, as a
// recent file opens). Each clock stops once the tree shows rows, the editor
// shows the first item's text and both panes have painted since.
//
// Tool figures: the built quillory-tool started as a process, and the same
// core work in this process (the tool's reader and its counts).
#include "BenchKit.h"
#include "MemorySettingsBackend.h"
#include "OutlineGenerator.h"

#include "editor/CQuilloryEdit.h"
#include "exchange/TextExchange.h"
#include "io/CStringCode.h"
#include "document/FileCommands.h"
#include "io/NativeFile.h"
#include "io/OutlineFileIo.h"
#include "document/CQuilloryDoc.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "settings/SettingsRegistry.h"
#include "shell/CMainFrame.h"
#include "shell/CQuilloryApp.h"
#include "tree/CQuilloryTree.h"
#include "tree/OutlineTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <malloc.h>

using namespace Qt::StringLiterals;
using namespace BenchKit;

namespace {

// Any message would mean the file was not read as it should be; the run
// reports it rather than measuring a failure.
class CountingPrompter : public Prompter
{
public:
    int messages = 0;
    void showMessage(const QString &text) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
    }
    Answer askOkCancel(const QString &) override { return Answer::Cancel; }
    Answer askYesNoCancel(const QString &) override { return Answer::No; }
};

// Counts paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Window
{
    MemorySettingsBackend backend;
    CountingPrompter prompter;
    CancellingChooser chooser;
    std::unique_ptr<CQuilloryApp> app;

    QString recoveryFolder;

    explicit Window(const QString &user)
        : recoveryFolder(user + u"/../recovery"_s)
    {
        backend.setRaw(SettingsSection::Settings, u"User_Path", user);
        backend.setRaw(SettingsSection::Settings, u"TitleText", 0);
        // Every branch open, the heaviest way to show the outline.
        backend.setRaw(SettingsSection::Settings, u"TreeExpand", 1);
    }

    bool start(const QString &path)
    {
        CQuilloryApp::Services services;
        services.settings = &backend;
        services.prompter = &prompter;
        services.chooser = &chooser;
        services.documentsFolder = [] { return QString(); };
        // Not the user's own state folder.
        services.recoveryFolder = recoveryFolder;
        app = std::make_unique<CQuilloryApp>(services);
        return app->initInstance(path);
    }
};

// True once the window shows the outline's first item: rows in the tree
// with one at the top of its view, that item current, its text in the
// editor, and both panes painted after `since` paints.
bool showsFirstItem(const Window &w, const PaintCounter &treePaints, const PaintCounter &editPaints,
                    int treeSince, int editSince)
{
    CMainFrame *frame = w.app ? w.app->mainFrame() : nullptr;
    if (!frame || !frame->isVisible())
        return false;
    CQuilloryTree *tree = frame->treePane();
    CQuilloryEdit *editor = frame->editorPane();
    const CQuilloryDoc &doc = w.app->document();
    if (doc.store().items().size() < 2 || tree->model()->rowCount() == 0)
        return false;
    const qint32 first = doc.store().items().front().number;
    if (doc.currentNumber() != first || tree->selectedNumber() != first)
        return false;
    if (tree->indexAt(QPoint(4, 4)).data(Qt::UserRole).toInt() != first)
        return false;
    const QString shown = editor->text();
    if (shown.isEmpty() || !doc.store().getBody(first).endsWith(shown))
        return false;
    return treePaints.paints > treeSince && editPaints.paints > editSince;
}

// Runs events until the window shows the file; false after a minute.
bool waitUntilShown(const Window &w, PaintCounter &treePaints, PaintCounter &editPaints, int treeSince,
                    int editSince)
{
    QElapsedTimer limit;
    limit.start();
    while (!showsFirstItem(w, treePaints, editPaints, treeSince, editSince)) {
        if (limit.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// The program started with the file, as from the command line, until the
// window shows it. Negative on failure.
double startWithFile(const QString &user, const QString &path)
{
    Window w(user);
    PaintCounter treePaints;
    PaintCounter editPaints;
    malloc_trim(0);
    QElapsedTimer t;
    t.start();
    if (!w.start(path))
        return -1;
    w.app->mainFrame()->treePane()->viewport()->installEventFilter(&treePaints);
    w.app->mainFrame()->editorPane()->viewport()->installEventFilter(&editPaints);
    if (!waitUntilShown(w, treePaints, editPaints, 0, 0) || w.prompter.messages)
        return -1;
    const double elapsed = ms(t);
    static bool told = false;
    if (!told) {
        told = true;
        CQuilloryTree *tree = w.app->mainFrame()->treePane();
        const QModelIndex top = tree->indexAt(QPoint(4, 4));
        int openBranches = 0;
        int branches = 0;
        const QList<qint32> topLevel = tree->outlineModel()->childrenOf(-1);
        for (qint32 number : topLevel) {
            if (tree->outlineModel()->isBranch(number)) {
                ++branches;
                openBranches += tree->isExpanded(number) ? 1 : 0;
            }
        }
        std::printf("the window shows %zu items: %d top-level rows, %d of their %d branches open, row at the top "
                    "%s, editor text %lld chars\n",
                    w.app->document().store().items().size(), int(topLevel.size()), openBranches, branches,
                    qUtf8Printable(top.data().toString()), qint64(w.app->mainFrame()->editorPane()->text().size()));
    }
    return elapsed;
}

// A running window with a new document opening the file. Negative on failure.
double openInWindow(const QString &user, const QString &path)
{
    Window w(user);
    if (!w.start(QString()))
        return -1;
    PaintCounter treePaints;
    PaintCounter editPaints;
    w.app->mainFrame()->treePane()->viewport()->installEventFilter(&treePaints);
    w.app->mainFrame()->editorPane()->viewport()->installEventFilter(&editPaints);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    malloc_trim(0);
    QElapsedTimer t;
    t.start();
    if (!w.app->fileCommands().openFile(path))
        return -1;
    if (!waitUntilShown(w, treePaints, editPaints, treePaints.paints, editPaints.paints) || w.prompter.messages)
        return -1;
    return ms(t);
}

// quillory-tool info FILE, process start to exit.
double toolProcess(const QString &path, qint64 items)
{
    QProcess tool;
    QElapsedTimer t;
    t.start();
    tool.start(QStringLiteral(QUILLORY_TOOL_PATH), {u"info"_s, path});
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return -1;
    const double elapsed = ms(t);
    if (!tool.readAllStandardOutput().startsWith("items " + QByteArray::number(items) + '\n'))
        return -1;
    return elapsed;
}

// What "info" does once running: read the outline as the editor's open
// does, then count characters, sheets and pages as the tool does.
double toolWorkInProcess(const QString &path, qint64 items)
{
    auto store = std::make_unique<CTreeList>();
    malloc_trim(0);
    QElapsedTimer t;
    t.start();
    NativeHeader header;
    const CStringCode code;
    if (!OutlineFileIo::read(FileType::Native, path, 0, *store, header, code).ok)
        return -1;
    // The tool's default format of 30 by 40.
    const TextExchange::OutlineCounts counts = TextExchange::countOutline(*store, 30, 40);
    const double elapsed = ms(t);
    if (qint64(store->items().size()) != items || counts.characters <= 0 || counts.pages.sheets <= 0
        || counts.pages.pages <= 0)
        return -1;
    return elapsed;
}

// The process's peak resident memory in kB (VmHWM); -1 when unknown.
qint64 peakKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The child's part: the window started with `path` (none when empty) until
// it shows it, then its peak on stdout. Non-zero on failure.
int reportPeak(const QString &user, const QString &path)
{
    Window w(user);
    if (!w.start(path))
        return 1;
    PaintCounter treePaints;
    PaintCounter editPaints;
    w.app->mainFrame()->treePane()->viewport()->installEventFilter(&treePaints);
    w.app->mainFrame()->editorPane()->viewport()->installEventFilter(&editPaints);
    if (path.isEmpty()) {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    } else if (!waitUntilShown(w, treePaints, editPaints, 0, 0) || w.prompter.messages) {
        return 1;
    }
    std::printf("%lld\n", peakKilobytes());
    return 0;
}

// Peak kB of a child window started with `path` (none when empty); -1 on failure.
qint64 childPeak(const QString &user, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"peak"_s, user, path});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 kb = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok && kb > 0 ? kb : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    CQuilloryApp::setUpApplication(qapp);
    if (argc == 4 && QByteArrayView(argv[1]) == "peak")
        return reportPeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeat = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool onlyStart = argc > 3 && QByteArrayView(argv[3]) == "only";

    QTemporaryDir dir(QDir::tempPath() + u"/開く_XXXXXX"_s);
    const QString user = dir.path() + u"/利用者"_s;
    QDir().mkpath(user + u"/Data"_s);
    const QString path = user + u"/Data/長編.qlo"_s;
    {
        CTreeList store;
        OutlineGenerator::fill(store, count);
        if (!NativeFile::write(path, store, NativeHeader(), 0)) {
            std::fprintf(stderr, "could not write %s\n", qUtf8Printable(path));
            return 1;
        }
    }
    std::printf("%d items, native file %.1f MB; fastest of %d runs, each in turn\n", count,
                QFileInfo(path).size() / 1e6, repeat);

    QList<Best> runs;
    runs.append({"window: start with the file", [&] { return startWithFile(user, path); }});
    if (!onlyStart) {
        runs.append({"window: open in running window", [&] { return openInWindow(user, path); }});
        runs.append({"tool: quillory-tool info (process)", [&] { return toolProcess(path, count); }});
        runs.append({"tool: info work in this process", [&] { return toolWorkInProcess(path, count); }});
    }
    runInTurn(runs, repeat);
    if (onlyStart)
        return 0;

    const double fileKb = double(QFileInfo(path).size()) / 1024.0;
    const qint64 peakEmpty = childPeak(user, QString());
    const qint64 peakFile = childPeak(user, path);
    if (peakEmpty < 0 || peakFile < 0) {
        std::printf("\npeak memory: FAILED\n");
    } else {
        std::printf("\npeak memory of a window process (VmHWM; target: at most 2.2x the file)\n");
        std::printf("window without a file                %8.1f MiB\n", peakEmpty / 1024.0);
        std::printf("window started with the file          %8.1f MiB  %5.3fx the file\n", peakFile / 1024.0,
                    double(peakFile) / fileKb);
        std::printf("  of which beyond the empty window    %8.1f MiB  %5.3fx the file\n",
                    (peakFile - peakEmpty) / 1024.0, double(peakFile - peakEmpty) / fileKb);
    }
    const double start = runs.at(0).best;
    const double open = runs.at(1).best;
    const double process = runs.at(2).best;
    const double work = runs.at(3).best;
    std::printf("\nratios (target: window at most 2x the tool)\n");
    std::printf("start with the file / tool process   %6.2f\n", start / process);
    std::printf("open in running window / tool process %5.2f\n", open / process);
    std::printf("start with the file / tool work      %6.2f\n", start / work);
    std::printf("open in running window / tool work   %6.2f\n", open / work);
    return 0;
}
