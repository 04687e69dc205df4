#pragma once
#include "io/FileResult.h"
#include "io/RecoveryFile.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes and removes one recovery copy on a thread of its own, so that
// serialising a long outline never holds up typing. Only the newest request
// counts: a copy asked for while another is written replaces any copy still
// waiting, and a removal replaces a waiting write (and the other way round).
// Requests are carried out in the order they were made.
class RecoveryWriter
{
public:
    // `done` runs on the writer's thread after each write with its result.
    explicit RecoveryWriter(const QString &path, std::function<void(const FileResult &)> done = {});
    // Carries out what is waiting, then stops.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter &) = delete;
    RecoveryWriter &operator=(const RecoveryWriter &) = delete;

    const QString &path() const { return m_path; }

    void post(RecoveryCopy copy);
    void postRemove();
    // Returns once nothing is waiting or being written.
    void waitIdle();
    // On the calling thread, after the writer has gone idle: for the end of a
    // run, when nothing may be left waiting.
    FileResult writeNow(const RecoveryCopy &copy);
    void removeNow();

    // Writes completed (successful or not), for tests and the bench.
    quint64 writesDone() const;

private:
    struct Job
    {
        std::optional<RecoveryCopy> copy; // none: remove the copy
    };

    void run();
    FileResult carryOut(const Job &job);

    const QString m_path;
    std::function<void(const FileResult &)> m_done;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Job> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    quint64 m_writes = 0;
    std::thread m_thread;
};
