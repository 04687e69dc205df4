#pragma once
#include <QtGlobal>

class CQuilloryDoc;
class FileChooser;

// Node import and export: whole branches between an outline and native
// files. Dialogs go through the file chooser, messages through the
// document's prompter, the tree through the document's tree pane.
class NodeCommands
{
public:
    NodeCommands(CQuilloryDoc &doc, FileChooser &chooser);

    // Hangs a native file's items under `target`, which must have no
    // children. False when nothing was inserted.
    bool nodeImport(qint32 target);
    // Writes `top` and its descendants as a native file, `top` at level 1.
    // Only an item with children is exported. False when nothing was written.
    bool nodeExport(qint32 top);

private:
    void showTree(qint32 select);

    CQuilloryDoc &m_doc;
    FileChooser &m_chooser;
};
