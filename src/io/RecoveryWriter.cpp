/*
 * Runs recovery-copy writes and removals on one background thread that has a single pending slot.
 * post and postRemove replace any job not yet started, so only the newest survives. run takes that
 * job, works on it without the mutex while m_busy is set, then signals m_idle. writeNow and
 * removeNow drop the pending job, wait for any running one, and do the work on the caller's thread
 * while holding the mutex.
 */
#include "io/RecoveryWriter.h"

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

RecoveryWriter::RecoveryWriter(const QString &path, std::function<void(const FileResult &)> done)
    : m_path(path)
    , m_done(std::move(done))
    , m_thread([this] { run(); })
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void RecoveryWriter::post(RecoveryCopy copy)
{
    {
        std::lock_guard lock(m_mutex);
        // Overwrites any unstarted job, so a burst of posts costs a single write.
        m_pending = Job{std::move(copy)};
    }
    m_wake.notify_one();
}

void RecoveryWriter::postRemove()
{
    {
        std::lock_guard lock(m_mutex);
        // A Job without a copy means removal.
        m_pending = Job{};
    }
    m_wake.notify_one();
}

void RecoveryWriter::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && !m_pending; });
}

FileResult RecoveryWriter::writeNow(const RecoveryCopy &copy)
{
    std::unique_lock lock(m_mutex);
    m_pending.reset();
    m_idle.wait(lock, [this] { return !m_busy; });
    // Holding the lock keeps the writer's thread out until this is done.
    const FileResult result = RecoveryFile::write(m_path, copy);
    ++m_writes;
    return result;
}

void RecoveryWriter::removeNow()
{
    std::unique_lock lock(m_mutex);
    m_pending.reset();
    m_idle.wait(lock, [this] { return !m_busy; });
    QFile::remove(m_path);
}

quint64 RecoveryWriter::writesDone() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

FileResult RecoveryWriter::carryOut(const Job &job)
{
    if (!job.copy) {
        QFile::remove(m_path);
        return FileResult{true, {}};
    }
    return RecoveryFile::write(m_path, *job.copy);
}

void RecoveryWriter::run()
{
    // On Linux a thread has a niceness of its own: with few cores, typing
    // comes before the copy.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Wakes on a stop or a job. A pending job is still carried out before the stop is
        // honoured.
        m_wake.wait(lock, [this] { return m_stop || m_pending; });
        if (!m_pending) {
            if (m_stop)
                return;
            continue;
        }
        const Job job = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        lock.unlock();
        const FileResult result = carryOut(job);
        const bool wrote = job.copy.has_value();
        // m_done runs on the writer thread, and only after writes, never after removals.
        if (wrote && m_done)
            m_done(result);
        lock.lock();
        if (wrote)
            ++m_writes;
        m_busy = false;
        m_idle.notify_all();
    }
}
