#pragma once
#include "model/CTreeList.h"
#include "model/TreeItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <list>

class CQuilloryDoc;

// The commands no menu, key or button carries: listings of internal state
// and repairs of the user's environment, for a developer who binds them.
namespace MaintenanceCommands {

enum class Outcome {
    NotHandled,  // not a maintenance id
    Done,        // messages, if any, have been shown
    ShowViewer,  // the document's viewer text holds a listing to show
};

bool isMaintenanceCommand(int id);

// Runs `id` on the document. `programPath` is the program file's full path
// (for relocating the user folder next to it).
Outcome run(CQuilloryDoc &doc, int id, const QString &programPath);

// One "番号 = n / 階層 = l / label" line per item of `store`, each ending
// in CR LF.
QString listItems(const CTreeList &store, const CTreeList::ItemList &items);
QString listItems(const CTreeList &store, const QList<TREE_ITEM> &items);

// The editor dump: the text; its length without CR and LF; its first 16
// code units as "%04X " each.
QStringList editorDump(const QString &text);

} // namespace MaintenanceCommands
