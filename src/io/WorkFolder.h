#pragma once
#include <QString>

namespace WorkFolder {

// Deletes the files directly inside `folder`: plain files and links (the
// link itself, never what it points to). Subfolders are left alone, nothing
// is entered, and entries that cannot be deleted stay without a word. An
// empty `folder`, or one that is a link (to another folder, say) or no
// folder at all, deletes nothing.
void removeFiles(const QString &folder);

} // namespace WorkFolder
