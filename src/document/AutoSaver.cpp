/*
 * Keeps the recovery copy current with two single-shot timers. Each documentChanged() restarts the
 * quiet timer but starts the longest timer only when it is idle, so a copy is written after a
 * pause or, during nonstop changes, once the longest interval runs out. Either timeout runs
 * writeCopy(), which stops both timers and posts a snapshot or a removal to the RecoveryWriter.
 * saveNow() and finish() act at once instead.
 */
#include "document/AutoSaver.h"

AutoSaver::AutoSaver(const QString &copyPath, std::function<RecoveryCopy()> snapshot,
                     std::function<bool()> modified, QObject *parent)
    : QObject(parent)
    , m_snapshot(std::move(snapshot))
    , m_modified(std::move(modified))
    , m_writer(copyPath, [this](const FileResult &result) {
        // exchange returns the previous value, so only the first failure emits. The emit is queued
        // onto this object's thread because the callback can run on the writer's thread.
        if (!result.ok && !m_failed.exchange(true)) {
            const QStringList reasons = result.notices.texts();
            QMetaObject::invokeMethod(this, [this, reasons] { emit writeFailed(reasons); },
                                      Qt::QueuedConnection);
        }
    })
{
    m_quiet.setSingleShot(true);
    m_longest.setSingleShot(true);
    setDelays(DefaultQuietMs, DefaultLongestMs);
    connect(&m_quiet, &QTimer::timeout, this, &AutoSaver::writeCopy);
    connect(&m_longest, &QTimer::timeout, this, &AutoSaver::writeCopy);
}

AutoSaver::~AutoSaver() = default;

void AutoSaver::setDelays(int quietMs, int longestMs)
{
    m_quiet.setInterval(quietMs);
    m_longest.setInterval(longestMs);
}

void AutoSaver::documentChanged()
{
    // Nothing unsaved, after a save or a discard: pending writes are cancelled and the copy is
    // removed.
    if (!m_modified()) {
        m_quiet.stop();
        m_longest.stop();
        m_writer.postRemove();
        return;
    }
    m_quiet.start();
    if (!m_longest.isActive())
        m_longest.start();
}

void AutoSaver::writeCopy()
{
    m_quiet.stop();
    m_longest.stop();
    if (m_modified())
        m_writer.post(m_snapshot());
    else
        m_writer.postRemove();
}

FileResult AutoSaver::saveNow()
{
    m_quiet.stop();
    m_longest.stop();
    if (!m_modified()) {
        m_writer.removeNow();
        return FileResult{true, {}};
    }
    return m_writer.writeNow(m_snapshot());
}

void AutoSaver::finish()
{
    m_quiet.stop();
    m_longest.stop();
    m_writer.removeNow();
}
