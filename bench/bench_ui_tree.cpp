// Tree pane commands on large outlines: each command with the rebuild and
// the selection it brings, on the offscreen platform with the pane shown and
// painted. Prints milliseconds (the fastest of several runs, the figure a
// busy machine disturbs least) for 10,000 and 100,000 items and their
// ratio; a linear pane stays near 10.
#include "BenchKit.h"
#include "MemorySettingsBackend.h"

#include "CommandIds.h"
#include "document/CQuilloryDoc.h"
#include "platform/EditorPanePort.h"
#include "settings/SettingsRegistry.h"
#include "tree/CQuilloryTree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace BenchKit;

namespace {

// Members are built in declaration order and destroyed in reverse, so the tree goes before the
// document it was built on, and the temporary folder outlives both.
struct Pane
{
    // Stores the user folder and the TreeExpand value before the document and tree exist, shows
    // the tree at 300 by 700, then fills the outline and runs events once, so the first timed
    // command starts from a painted pane.
    Pane(int items, int treeExpand)
    {
        const QString user = dir.path() + u"/user"_s;
        QDir().mkpath(user + u"/Work"_s);
        backend.setRaw(SettingsSection::Settings, u"User_Path", user);
        backend.setRaw(SettingsSection::Settings, u"TreeExpand", treeExpand);
        doc = std::make_unique<CQuilloryDoc>(backend, nullptr, [] { return QString(); });
        doc->setEditorPane(&editor);
        tree = std::make_unique<CQuilloryTree>(*doc);
        tree->resize(300, 700);
        tree->show();
        // Chapters, sections and scenes: every tenth item a chapter.
        static const int pattern[] = {1, 2, 3, 3, 2, 3, 3, 2, 3, 3};
        // The pattern repeats every ten items: 10,000 items give 1,000 level-1 items, 3,000 at
        // level 2 and 6,000 at level 3.
        for (int i = 0; i < items; ++i)
            doc->store().appendItem(pattern[i % 10], u"項目 %1\r\n本文 %1\r\n"_s.arg(i));
        doc->refreshViews();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    MemorySettingsBackend backend;
    PlainEditor editor;
    std::unique_ptr<CQuilloryDoc> doc;
    std::unique_ptr<CQuilloryTree> tree;
};

// Milliseconds of `run`, painting included, the fastest of `reps`;
// `prepare` runs untimed before each.
double measure(int reps, const std::function<void()> &prepare, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int r = 0; r < reps; ++r) {
        // Events run after `prepare` and before the timer starts, so the repaint it causes is not
        // counted; the events run after `run` are inside the timing, which is how painting is
        // included.
        if (prepare)
            prepare();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        run();
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

struct Case
{
    const char *name;
    std::function<double(Pane &)> time;
};

// The first item past the middle of the outline with the given level on
// which the command has something to do.
using Applies = qint32 (CTreeList::*)(qint32) const;
// Only items from index size/2 onward are candidates, and with `applies` given its result must be
// non-negative; 0 when none qualifies. With 10,000 items, index 5000 is level 1, so level 2 gives
// index 5001; with previousSibling, 5001 is the first level-2 child of its parent, so the search
// moves on to 5004.
qint32 middleAt(const CTreeList &store, qint32 level, Applies applies = nullptr)
{
    const size_t half = store.items().size() / 2;
    size_t i = 0;
    for (const TREE_ITEM &item : store.items()) {
        if (i++ >= half && item.level == level && (!applies || (store.*applies)(item.number) >= 0))
            return item.number;
    }
    return 0;
}

std::vector<Case> cases()
{
    const int reps = 7;
    // Each round reselects a middle item before the timed command, so the command always acts on
    // an item chosen by the same rule. The inner lambda copies `id`, `level` and `applies`, so it
    // still works after `command` returns.
    const auto command = [reps](int id, qint32 level, Applies applies = nullptr) {
        return [=](Pane &p) {
            return measure(
                reps, [&p, level, applies] { p.tree->selectItem(middleAt(p.doc->store(), level, applies)); },
                [&p, id] { p.tree->runCommand(id); });
        };
    };
    return {
        {"rebuild", [reps](Pane &p) { return measure(reps, {}, [&p] { p.tree->rebuild(); }); }},
        {"add below", command(Cmd::TreeAddBelow, 2)},
        {"add child", command(Cmd::TreeAddChild, 3)},
        {"move down", command(Cmd::TreeMoveDown, 2, &CTreeList::nextSibling)},
        {"move up", command(Cmd::TreeMoveUp, 1, &CTreeList::previousSibling)},
        {"raise level", command(Cmd::TreeRaiseLevel, 3, &CTreeList::parentOf)},
        {"lower level", command(Cmd::TreeLowerLevel, 2, &CTreeList::previousSibling)},
        {"delete", command(Cmd::TreeDelete, 2)},
        {"tree undo",
         [reps](Pane &p) {
             return measure(
                 reps,
                 [&p] {
                     // Moving a level-2 item down untimed leaves one tree edit for the timed undo
                     // to revert.
                     p.tree->selectItem(middleAt(p.doc->store(), 2, &CTreeList::nextSibling));
                     p.tree->runCommand(Cmd::TreeMoveDown);
                 },
                 [&p] { p.tree->runCommand(Cmd::TreeUndo); });
         }},
        {"tree redo",
         [reps](Pane &p) {
             return measure(
                 reps,
                 [&p] {
                     // Move then undo, untimed, so the timed redo has something to reapply.
                     p.tree->selectItem(middleAt(p.doc->store(), 2, &CTreeList::nextSibling));
                     p.tree->runCommand(Cmd::TreeMoveDown);
                     p.tree->runCommand(Cmd::TreeUndo);
                 },
                 [&p] { p.tree->runCommand(Cmd::TreeRedo); });
         }},
        {"collapse", [reps](Pane &p) {
             // Expanding first means every timed collapse starts from the same state; the expand
             // case below mirrors this.
             return measure(reps, [&p] { p.tree->runCommand(Cmd::TreeExpand); },
                            [&p] { p.tree->runCommand(Cmd::TreeCollapse); });
         }},
        {"expand", [reps](Pane &p) {
             return measure(reps, [&p] { p.tree->runCommand(Cmd::TreeCollapse); },
                            [&p] { p.tree->runCommand(Cmd::TreeExpand); });
         }},
        {"select row", [reps](Pane &p) {
             return measure(reps, [&p] { p.tree->selectItem(0); },
                            [&p] { p.tree->selectItem(middleAt(p.doc->store(), 3)); });
         }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // An argument names the one command to run (for a profiler).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int small = 10'000;
    const int large = 100'000;
    // Each TreeExpand value gets a fresh pair of panes, because the setting is stored before the
    // tree is built.
    for (int expand : {1, 0}) {
        std::printf("TreeExpand %d\n%-12s %12s %12s %8s\n", expand, "command", "10k ms", "100k ms", "ratio");
        Pane smallPane(small, expand);
        Pane largePane(large, expand);
        // All cases run on the same two panes, so the items that earlier cases add or delete stay
        // in the outline that later cases time.
        for (const Case &c : cases()) {
            // The name must match exactly, spaces included, e.g. "move down".
            if (!only.isEmpty() && only != QLatin1StringView(c.name))
                continue;
            const double a = c.time(smallPane);
            const double b = c.time(largePane);
            // When the small pane measures zero, 0.0 is printed as the ratio instead of dividing
            // by zero.
            std::printf("%-12s %12.2f %12.2f %8.1f\n", c.name, a, b, a > 0 ? b / a : 0.0);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
