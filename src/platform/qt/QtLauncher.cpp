#include "platform/qt/QtLauncher.h"

#include "Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

namespace {

// The note shown while the program runs. It cannot be closed by the user:
// only the program's end takes it away.
class WaitNote : public QDialog
{
public:
    WaitNote(const QString &program, QWidget *parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("launchWaitNote"));
        setWindowTitle(Msg::text(Msg::AppName));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(Msg::text(Msg::AppWaiting).arg(program), this);
        label->setWordWrap(false);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        layout->addWidget(label);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

QtLauncher::QtLauncher(QWidget *parent)
    : m_parent(parent)
{
}

Launcher::Result QtLauncher::runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The program's output is its own business, as on a desktop start.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return Result::NotStarted;

    QWidget *const parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    WaitNote note(program, parent);
    QObject::connect(&process, &QProcess::finished, &note, [&note] { note.done(QDialog::Accepted); });
    if (process.state() != QProcess::NotRunning)
        note.exec();
    // A program that ended before the note came up has been waited for too.
    process.waitForFinished(-1);
    return Result::Finished;
}
