/*
 * Runs the external editor as a child process and keeps a window-modal note open until the program
 * ends or the writer takes the text back. run starts the process and then blocks in exec.
 * onFinished is connected only once the start has succeeded, so it only ever runs inside that
 * loop, and it accepts the note unless the change check says the file is untouched. The destructor
 * then decides whether the QProcess is deleted now or once the editor exits.
 */
#include "shell/ExternalEditorSession.h"

#include "Messages.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ExternalEditorSession::ExternalEditorSession(const QString &program, const QStringList &arguments,
                                             std::function<bool()> fileChanged, QWidget *parent)
    : QDialog(parent)
    , m_program(program)
    , m_arguments(arguments)
    , m_fileChanged(std::move(fileChanged))
{
    setObjectName(u"externalEditorNote"_s);
    setWindowTitle(Msg::text(Msg::AppName));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(Msg::text(Msg::ExternalEditingNote).arg(QFileInfo(program).fileName()), this);
    note->setObjectName(u"note"_s);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *takeBack = buttons->addButton(Msg::text(Msg::ExternalEditingTakeBack), QDialogButtonBox::AcceptRole);
    takeBack->setObjectName(u"takeBack"_s);
    takeBack->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ExternalEditorSession::~ExternalEditorSession()
{
    if (!m_process)
        return;
    // Without this, an editor ending later would still call onFinished on a dialog that no longer
    // exists.
    disconnect(m_process, nullptr, this, nullptr);
    if (m_process->state() == QProcess::NotRunning) {
        delete m_process;
        return;
    }
    // Still open after the text was taken back: the editor is the writer's
    // to close. Deleting the QProcess would kill it, so it lives on and goes
    // once the editor ends (or with the program, leaving the editor running).
    QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
}

bool ExternalEditorSession::run()
{
    if (m_program.isEmpty())
        return false;
    // The process has no parent: if it had one, it would be deleted with the dialog and a running
    // editor killed, so the destructor decides its end instead.
    m_process = new QProcess;
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    // The editor's output and input use this program's own terminal rather than being buffered
    // here.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setInputChannelMode(QProcess::ForwardedInputChannel);
    m_process->start();
    if (!m_process->waitForStarted()) {
        delete m_process;
        m_process = nullptr;
        return false;
    }
    // Connected only after a successful start and before exec, so a finish that comes while the
    // note is shown ends the wait through onFinished.
    connect(m_process, &QProcess::finished, this, &ExternalEditorSession::onFinished);
    exec();
    return true;
}

void ExternalEditorSession::onFinished()
{
    m_ended = true;
    // With no change check, any ending counts. With one, an ending that left the file as it was
    // keeps the note open until the writer presses the button.
    if (!m_fileChanged || m_fileChanged())
        accept();
}
