// Node export and import of a 10,000-item branch in a 100,000-item outline,
// and the import's undo and redo, against one plain pass over the outline.
// The commands run whole (dialogs answered by the test fakes, the file
// written and read in a temporary folder); the store's part alone is timed
// too. The fake tree pane counts the rebuilds each command asks for.
//
//   bench_branches
#include "FakeEditorPane.h"
#include "FakeFileChooser.h"
#include "FakePanes.h"
#include "MemorySettingsBackend.h"

#include "document/CQuilloryDoc.h"
#include "exchange/NodeCommands.h"
#include "io/NativeFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Repeat = 5;

struct Best
{
    double us = 1e12;
    void take(const QElapsedTimer &t) { us = std::min(us, t.nsecsElapsed() / 1e3); }
};

} // namespace

int main()
{
    QTemporaryDir temp;
    MemorySettingsBackend backend;
    backend.setRaw(SettingsSection::Settings, u"User_Path", temp.path());
    CQuilloryDoc doc(backend, nullptr, [] { return QString(); });
    FakeTreePane tree;
    FakeEditorPane editor;
    doc.setTreePane(&tree);
    doc.setEditorPane(&editor);
    FakeFileChooser chooser;
    NodeCommands nodes(doc, chooser);

    // 100,000 items: filler, the 10,000-item branch, a leaf target, filler.
    CTreeList &store = doc.store();
    const auto add = [&store](qint32 level) { return store.appendItem(level, u"item\r\nsome text"_s); };
    for (int i = 0; i < 40000; ++i)
        add(i % 3 + 1);
    const qint32 branch = add(1);
    for (int i = 1; i < 10000; ++i)
        add(i % 100 == 1 ? 2 : 3);
    const qint32 target = add(1);
    while (store.items().size() < 100000)
        add(store.items().size() % 3 + 1);
    editor.setText(store.getBody(doc.currentNumber()));

    Best pass;
    for (int i = 0; i < Repeat; ++i) {
        QElapsedTimer t;
        t.start();
        qint64 sum = 0;
        for (const TREE_ITEM &item : store.items())
            sum += item.level;
        pass.take(t);
        if (sum == 0)
            std::printf("empty\n");
    }

    const QString file = temp.filePath(u"branch.qlo"_s);
    Best exportCmd, importCmd, undo, redo, insertOnly;
    qsizetype rebuildsPerCommand = 0;
    for (int i = 0; i < Repeat; ++i) {
        QElapsedTimer t;
        chooser.fileAnswers = {FakeFileChooser::choose(file)};
        tree.calls.clear();
        t.start();
        if (!nodes.nodeExport(branch)) {
            std::fprintf(stderr, "export failed\n");
            return 1;
        }
        exportCmd.take(t);
        rebuildsPerCommand = std::max(rebuildsPerCommand, tree.calls.count(u"rebuild"_s));

        chooser.fileAnswers = {FakeFileChooser::choose(file)};
        tree.calls.clear();
        t.restart();
        if (!nodes.nodeImport(target)) {
            std::fprintf(stderr, "import failed\n");
            return 1;
        }
        importCmd.take(t);
        rebuildsPerCommand = std::max(rebuildsPerCommand, tree.calls.count(u"rebuild"_s));

        t.restart();
        store.undoTree();
        undo.take(t);
        t.restart();
        store.redoTree();
        redo.take(t);
        store.undoTree();

        // The store's part of the import alone, from a filled buffer.
        NativeHeader header;
        NativeFile::readBranch(file, store, header);
        t.restart();
        store.insertBranch(target);
        insertOnly.take(t);
        store.undoTree();
    }
    std::printf("outline: %zu items; branch: 10000 items; best of %d\n", store.items().size(), Repeat);
    std::printf("one plain pass over the outline: %.0f us\n\n", pass.us);
    std::printf("%-28s %10s %10s\n", "step", "us", "/pass");
    const auto row = [&pass](const char *name, const Best &b) {
        std::printf("%-28s %10.0f %10.2f\n", name, b.us, b.us / pass.us);
    };
    row("export command (with file)", exportCmd);
    row("import command (with file)", importCmd);
    row("insertBranch alone", insertOnly);
    row("undo of the import", undo);
    row("redo of the import", redo);
    std::printf("\ntree rebuilds per command: %lld\n", static_cast<long long>(rebuildsPerCommand));
    return 0;
}
