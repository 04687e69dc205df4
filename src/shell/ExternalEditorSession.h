#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>

class QProcess;

// The wait for the external editor: starts the program on the exchange file
// (no shell between) and shows a small modal note while the window goes on
// painting. The wait ends when the program ends having changed the file, or
// when the writer takes the text back with the note's button. A program that
// ends at once without touching the file has most likely handed it to an
// editor already running, so the note stays until the writer says so.
class ExternalEditorSession : public QDialog
{
    Q_OBJECT

public:
    ExternalEditorSession(const QString &program, const QStringList &arguments,
                          std::function<bool()> fileChanged, QWidget *parent = nullptr);
    ~ExternalEditorSession() override;

    // False when the program could not be started (nothing was waited for).
    bool run();
    // Whether the program had ended when the wait did.
    bool programEnded() const { return m_ended; }

private:
    void onFinished();

    QString m_program;
    QStringList m_arguments;
    std::function<bool()> m_fileChanged;
    QProcess *m_process = nullptr;
    bool m_ended = false;
};
