#pragma once
#include <QString>
#include <QtGlobal>

// One outline item. `number` is also the index of its body in the body table.
// A null `label` stands for the label line of the item's body (no copy kept:
// a loaded outline would hold every label twice); CTreeList::labelOf gives
// the label either way.
struct TREE_ITEM
{
    qint32 number = 0;
    qint32 level = 0;
    QString label;

    friend bool operator==(const TREE_ITEM &, const TREE_ITEM &) = default;
};
