// The program as a writer runs it, for the crash tests: started on a given
// user folder and recovery folder, it types the given text into the editor,
// says "typed", then says "saved" once its recovery copy is on disk, and
// runs on until it is killed or ended by a signal.
#include "AppFixture.h"

#include "document/CrashRecovery.h"
#include "io/RecoveryFolder.h"
#include "platform/qt/TerminationSignals.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    const QString user = args.at(1);
    const QString recovery = args.at(2);
    const QString text = args.at(3);

    MemorySettingsBackend backend;
    backend.setRaw(SettingsSection::Settings, u"User_Path", user);
    RecordingPrompter prompter;
    FakeFileChooser chooser;
    FakeLauncher launcher;
    CQuilloryApp app(fakeServices(backend, prompter, chooser, launcher, recovery));
    if (!app.initInstance())
        return 3;
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &CQuilloryApp::endFromOutside);

    app.mainFrame()->activateWindow();
    if (!QTest::qWaitForWindowActive(app.mainFrame()))
        return 4;
    CQuilloryEdit *editor = app.mainFrame()->editorPane();
    editor->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    std::printf("typed\n");
    std::fflush(stdout);

    const QString copy = app.crashRecovery()->folder().ownCopyPath();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QFileInfo::exists(copy))
            return;
        poll.stop();
        std::printf("saved\n");
        std::fflush(stdout);
    });
    poll.start(50);
    return QApplication::exec();
}
