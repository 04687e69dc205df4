#pragma once
#include "io/RecoveryFile.h"
#include "io/RecoveryWriter.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

// Keeps the recovery copy of the document in step while it has unsaved
// changes: a few seconds after the writer stops, and at least once a minute
// while changes go on. Taking the copy is cheap (shared data); writing it
// happens on the writer's thread.
class AutoSaver : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultQuietMs = 3000;
    static constexpr int DefaultLongestMs = 60000;

    // `snapshot` gives the copy to write, `modified` whether there is
    // anything unsaved.
    AutoSaver(const QString &copyPath, std::function<RecoveryCopy()> snapshot,
              std::function<bool()> modified, QObject *parent = nullptr);
    ~AutoSaver() override;

    void setDelays(int quietMs, int longestMs);

    // Every change, and every save or discard, ends here.
    void documentChanged();
    // Writes the copy at once (or removes it when nothing is unsaved), on
    // the calling thread: for a signal or the end of the session.
    FileResult saveNow();
    // The run ends normally: the changes were saved or given up.
    void finish();

    RecoveryWriter &writer() { return m_writer; }
    bool hasFailed() const { return m_failed.load(); }

signals:
    // The first write that fails, once per run; queued to the main thread.
    void writeFailed(const QStringList &reasons);

private:
    void writeCopy();

    std::function<RecoveryCopy()> m_snapshot;
    std::function<bool()> m_modified;
    QTimer m_quiet;
    QTimer m_longest;
    std::atomic<bool> m_failed{false};
    RecoveryWriter m_writer;
};
