#pragma once
#include "model/BodyText.h"
#include "model/CTreeList.h"

// Outlines the store's own operations never make (a level below 1, say), for
// tests of what the readers and writers make of them.
struct StoreTestAccess
{
    // Appends as given: no level is raised, nothing is refused.
    static void appendRaw(CTreeList &store, qint32 level, const QString &body)
    {
        store.insertItem(store.m_items.end(), TREE_ITEM{store.addBody(body), level, labelFromBody(body)});
    }
};
