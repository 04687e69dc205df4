#pragma once
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QLockFile;

// The folder of recovery copies, shared by every running program of the
// user. Each run owns one copy, named after the run, and holds a lock beside
// it while it lives; a copy whose lock nobody holds was left by a run that
// did not end normally. A lock taken here is held until released, so two
// programs starting at once never offer the same copy, and a running program
// never loses its copy to another.
class RecoveryFolder
{
public:
    static constexpr const char *CopySuffix = ".qlr";
    static constexpr const char *DamagedSuffix = ".damaged";

    explicit RecoveryFolder(const QString &folder);
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder &) = delete;
    RecoveryFolder &operator=(const RecoveryFolder &) = delete;

    // $XDG_STATE_HOME/quillory/recovery, or ~/.local/state/quillory/recovery
    // when that is unset or not absolute. Outside the work folder, which is
    // emptied at every exit.
    static QString defaultFolder();

    // Makes the folder (owner only) and locks this run's name; false when
    // either fails (the program then runs without recovery copies).
    bool open();
    bool isOpen() const { return m_own != nullptr; }
    const QString &folder() const { return m_folder; }
    QString ownCopyPath() const;

    // Copies of runs that are gone, newest first; each stays locked by this
    // run until it is released, discarded or set aside.
    QStringList claimOrphans();
    // Keeps the copy for a later start.
    void release(const QString &copyPath);
    void discard(const QString &copyPath);
    // Renames a copy that cannot be read out of the way (never deleted: it
    // may be the only trace of the text); returns the new name.
    QString setAside(const QString &copyPath);

private:
    static QString lockPathOf(const QString &copyPath);

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_own;
    std::map<QString, std::unique_ptr<QLockFile>> m_claimed;
};
