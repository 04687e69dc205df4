/*
 * Manages the shared recovery folder through lock files placed beside each copy. open creates the
 * folder, picks a run name and locks this run's own lock. claimOrphans locks the copies whose runs
 * are gone and keeps those locks in m_claimed. release, discard and setAside each drop a claim:
 * release keeps the copy, discard deletes it and setAside renames it. A claimed lock lives as long
 * as its map entry, so erasing the entry is what unlocks the copy.
 */
#include "io/RecoveryFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QLockFile> lockFor(const QString &lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Age says nothing here: a run may keep its lock for days. Only a lock
    // whose process is gone is stale.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

RecoveryFolder::RecoveryFolder(const QString &folder)
    : m_folder(folder)
{
}

RecoveryFolder::~RecoveryFolder() = default;

QString RecoveryFolder::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + u"/.local/state"_s;
    return state + u"/quillory/recovery"_s;
}

QString RecoveryFolder::lockPathOf(const QString &copyPath)
{
    QString lock = copyPath;
    // Swaps the copy suffix for .lock, so "/r/a.qlr" gives "/r/a.lock". It chops four characters
    // regardless, so the path must end in CopySuffix.
    lock.chop(qsizetype(qstrlen(CopySuffix)));
    return lock + u".lock"_s;
}

bool RecoveryFolder::open()
{
    // A second open keeps the run's existing name and lock.
    if (m_own)
        return true;
    if (!QDir().mkpath(m_folder))
        return false;
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The process id alone is reused; the start time and a random part keep
    // names apart across runs.
    m_name = u"%1-%2-%3"_s.arg(QCoreApplication::applicationPid())
                 .arg(QDateTime::currentMSecsSinceEpoch(), 0, 16)
                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto own = lockFor(lockPathOf(ownCopyPath()));
    if (!own->tryLock(0))
        return false;
    m_own = std::move(own);
    return true;
}

QString RecoveryFolder::ownCopyPath() const
{
    return m_folder + u'/' + m_name + QLatin1StringView(CopySuffix);
}

QStringList RecoveryFolder::claimOrphans()
{
    QDir dir(m_folder);
    const QFileInfoList copies = dir.entryInfoList({u"*"_s + QLatin1StringView(CopySuffix)},
                                                   QDir::Files | QDir::NoSymLinks, QDir::Time);
    // A lock left by a run that died before it wrote a copy holds nothing.
    for (const QFileInfo &info : dir.entryInfoList({u"*.lock"_s}, QDir::Files | QDir::NoSymLinks)) {
        QString copy = info.absoluteFilePath();
        // Drops ".lock" (five characters) to build the path of the copy this lock belongs to.
        copy.chop(5);
        copy += QLatin1StringView(CopySuffix);
        if (info.absoluteFilePath() == QFileInfo(lockPathOf(ownCopyPath())).absoluteFilePath()
            || QFileInfo::exists(copy))
            continue;
        // A lock still held by a live run fails tryLock and is left in place.
        lockFor(info.absoluteFilePath())->tryLock(0); // unlocked and removed on destruction
    }

    QStringList orphans;
    for (const QFileInfo &info : copies) {
        const QString path = info.absoluteFilePath();
        // Copies this run has already claimed are skipped, so a later call lists only new orphans.
        if (path == QFileInfo(ownCopyPath()).absoluteFilePath() || m_claimed.count(path))
            continue;
        auto lock = lockFor(lockPathOf(path));
        if (!lock->tryLock(0))
            continue; // its run is still going
        m_claimed.emplace(path, std::move(lock));
        orphans.append(path);
    }
    return orphans;
}

void RecoveryFolder::release(const QString &copyPath)
{
    m_claimed.erase(copyPath);
}

void RecoveryFolder::discard(const QString &copyPath)
{
    QFile::remove(copyPath);
    m_claimed.erase(copyPath);
}

QString RecoveryFolder::setAside(const QString &copyPath)
{
    QString target = copyPath + QLatin1StringView(DamagedSuffix);
    // Picks the first free name: a.qlr.damaged, then a.qlr.2.damaged, a.qlr.3.damaged and so on.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = copyPath + u".%1"_s.arg(n) + QLatin1StringView(DamagedSuffix);
    // If the rename fails, an empty string is returned, yet the claim is still dropped.
    if (!QFile::rename(copyPath, target))
        target.clear();
    m_claimed.erase(copyPath);
    return target;
}
