#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP as a Qt signal on the main thread: the handler only
// writes the number into a socket pair, which the event loop reads, so
// nothing unsafe runs inside the handler. One per process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
