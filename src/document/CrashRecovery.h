#pragma once
#include "io/RecoveryFolder.h"

#include <QString>

#include <memory>

class AutoSaver;
class CQuilloryDoc;
class FileCommands;

// The recovery copies of one run: the folder and its lock, the copy kept in
// step with the document, and the offer to restore what a run that ended
// abnormally left behind.
class CrashRecovery
{
public:
    CrashRecovery(CQuilloryDoc &doc, FileCommands &files, const QString &folder);
    ~CrashRecovery();
    CrashRecovery(const CrashRecovery &) = delete;
    CrashRecovery &operator=(const CrashRecovery &) = delete;

    // Locks this run's copy and follows the document's changes from now on;
    // false when the folder cannot be used (the program runs without).
    bool start();
    // Asks about each copy left by a run that is gone, newest first, until
    // one is restored: restore, discard, or keep it for a later start. A copy
    // that cannot be read is renamed aside with a message. True when one was
    // restored.
    bool offerOrphans();

    // The copy written at once on the calling thread (removed when nothing is
    // unsaved): before the program is ended by a signal or the session.
    void saveNow();
    // The run ends normally (changes saved or given up): the copy goes.
    void finish();

    const RecoveryFolder &folder() const { return m_folder; }
    AutoSaver *autoSaver() const { return m_autoSaver.get(); }

private:
    CQuilloryDoc &m_doc;
    FileCommands &m_files;
    RecoveryFolder m_folder;
    std::unique_ptr<AutoSaver> m_autoSaver;
};
