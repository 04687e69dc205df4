#include "io/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void WorkFolder::removeFiles(const QString &folder)
{
    // An empty path would be the current folder, which is nobody's work
    // folder; a link could lead anywhere, so only a real folder is emptied.
    if (folder.isEmpty())
        return;
    const QFileInfo self(folder);
    if (self.isSymLink() || !self.isDir())
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // Removing a link unlinks the entry itself; its target is not touched
        // (isFile() would look through the link, so links are asked first).
        if (entry.isSymbolicLink() || entry.isFile())
            QFile::remove(entry.filePath());
    }
}
