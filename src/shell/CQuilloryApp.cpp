#include "shell/CQuilloryApp.h"

#include "CommandIds.h"
#include "DeveloperKeys.h"
#include "Messages.h"
#include "document/CrashRecovery.h"
#include "document/FileCommands.h"
#include "document/CQuilloryDoc.h"
#include "exchange/ExternalEdit.h"
#include "document/MaintenanceCommands.h"
#include "exchange/NodeCommands.h"
#include "exchange/SinglePageCommands.h"
#include "editor/CQuilloryEdit.h"
#include "exchange/ExchangeCommands.h"
#include "platform/qt/QtClipboard.h"
#include "shell/ExternalEditorSession.h"
#include "settings/SettingsBackend.h"
#include "shell/CAboutDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CPageSheet.h"
#include "shell/CTextView.h"
#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtLauncher.h"
#include "platform/qt/QtPrompter.h"
#include "shell/UserFolder.h"
#include "tree/CQuilloryTree.h"

#include <QAction>
#include <QApplication>
#include <QSessionManager>
#include <QCloseEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

CQuilloryApp::CQuilloryApp(QObject *parent)
    : QObject(parent)
{
}

CQuilloryApp::CQuilloryApp(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

CQuilloryApp::~CQuilloryApp()
{
    // The frame goes first (its panes refer to the document), and the
    // document must not call into a frame port that is being destroyed.
    if (m_doc)
        m_doc->setFrame(nullptr);
    m_frame.reset();
}

void CQuilloryApp::setUpApplication(QCoreApplication &app)
{
    QCoreApplication::setOrganizationName(u"Morvi"_s);
    QCoreApplication::setApplicationName(Msg::text(Msg::AppName));

    // The system locale may well be C; Qt's own dialog texts (file dialog,
    // standard buttons, context menus) are wanted in Japanese regardless.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    auto *translator = new QTranslator(&app);
    if (translator->load(japanese, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool CQuilloryApp::initInstance(const QString &documentPath)
{
    if (m_services.settings) {
        m_settings = m_services.settings;
    } else {
        m_ownSettings = std::make_unique<QSettingsBackend>();
        m_settings = m_ownSettings.get();
    }
    if (m_services.prompter) {
        m_prompter = m_services.prompter;
    } else {
        m_ownPrompter = std::make_unique<QtPrompter>();
        m_prompter = m_ownPrompter.get();
    }
    if (m_services.chooser) {
        m_chooser = m_services.chooser;
    } else {
        m_ownChooser = std::make_unique<QtFileChooser>();
        m_chooser = m_ownChooser.get();
    }

    // The document reads every setting and takes its display mode from them.
    m_doc = m_services.documentsFolder
        ? std::make_unique<CQuilloryDoc>(*m_settings, m_prompter, m_services.documentsFolder)
        : std::make_unique<CQuilloryDoc>(*m_settings, m_prompter);

    // The user folder with its four subfolders and first-run documents. A
    // folder that cannot be made is reported by whatever needs it later.
    UserFolder::ensure(m_doc->settings().User_Path);

    m_files = std::make_unique<FileCommands>(*m_doc, *m_settings, *m_chooser);
    Launcher *launcher = m_services.launcher;
    if (!launcher) {
        m_ownLauncher = std::make_unique<QtLauncher>();
        launcher = m_ownLauncher.get();
    }
    Clipboard *clipboard = m_services.clipboard;
    if (!clipboard) {
        m_ownClipboard = std::make_unique<QtClipboard>();
        clipboard = m_ownClipboard.get();
    }
    m_exchange = std::make_unique<ExchangeCommands>(*m_doc, *m_chooser, *launcher, *clipboard);
    m_nodes = std::make_unique<NodeCommands>(*m_doc, *m_chooser);
    m_singlePage = std::make_unique<SinglePageCommands>(*m_doc, *m_chooser);

    m_frame = std::make_unique<CMainFrame>(*m_doc, *m_settings);
    m_doc->setFrame(this);
    if (m_ownPrompter)
        m_ownPrompter->setParent(m_frame.get());
    if (m_ownChooser)
        m_ownChooser->setParent(m_frame.get());
    if (m_ownLauncher)
        m_ownLauncher->setParent(m_frame.get());
    registerCommands();
    m_frame->restoreLayout();

    // What a run that ended abnormally left unsaved comes first: restored,
    // it is the content, and the file named on the command line waits.
    m_recovery = std::make_unique<CrashRecovery>(
        *m_doc, *m_files,
        m_services.recoveryFolder.isEmpty() ? RecoveryFolder::defaultFolder() : m_services.recoveryFolder);
    m_recovery->start();
    const bool restored = m_recovery->offerOrphans();
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { m_recovery->saveNow(); });
    }

    // The content: a new document, or the file named on the command line.
    // A file that cannot be read leaves a new document behind (the reader
    // has said why), so the program always starts with something to edit.
    bool opened = restored;
    if (!restored && !documentPath.isEmpty())
        opened = m_files->openFile(documentPath);
    if (!opened && m_doc->store().items().empty() && m_doc->path().isEmpty()) {
        if (!m_doc->onNewDocument())
            return false;
        m_doc->refreshViews();
    }

    m_frame->show();
    // The tree is the active pane to begin with, on its first item.
    if (CQuilloryTree *tree = m_frame->treePane()) {
        if (restored)
            tree->selectItem(m_doc->currentNumber());
        else if (!m_doc->store().items().empty())
            tree->selectItem(m_doc->store().items().front().number);
        tree->setFocus(Qt::OtherFocusReason);
    }
    m_doc->setEditorActive(false);
    m_doc->setOpenEncoding(0);
    m_frame->refreshCommandStates();
    return true;
}

void CQuilloryApp::registerCommands()
{
    CMainFrame &frame = *m_frame;
    FileCommands &files = *m_files;

    frame.registerCommand(Cmd::FileNew, [&files] { files.fileNew(); });
    frame.registerCommand(Cmd::FileOpen, [&files] { files.fileOpen(); });
    // Their enabling is the core's rule, like every other command's.
    frame.registerCommand(Cmd::FileSave, [&files] { files.fileSave(); });
    frame.registerCommand(Cmd::FileSaveAs, [&files] { files.fileSaveAs(); });
    frame.registerCommand(Cmd::AppExit, [&frame] { frame.close(); });
    frame.registerCommand(Cmd::About, [this] { showAbout(); });
    frame.registerCommand(Cmd::Options, [this] { showOptions(); });
    frame.registerCommand(Cmd::TextViewer, [this] { openViewer(ViewerKind::CurrentText); });
    frame.registerCommand(Cmd::ShortcutList, [this] { openViewer(ViewerKind::ShortcutList); });
    registerDeveloperKeys();
    ExchangeCommands &exchange = *m_exchange;
    frame.registerCommand(Cmd::TextImport, [&exchange] { exchange.textImport(); });
    frame.registerCommand(Cmd::TextExport, [&exchange] { exchange.textExport(); });
    frame.registerCommand(Cmd::ExternalApp, [&exchange] { exchange.externalApp(); });
    // Branches work on the tree's selected item.
    frame.registerCommand(Cmd::NodeImport, [this, &frame] {
        if (CQuilloryTree *tree = frame.treePane())
            m_nodes->nodeImport(tree->selectedNumber());
    });
    frame.registerCommand(Cmd::NodeExport, [this, &frame] {
        if (CQuilloryTree *tree = frame.treePane())
            m_nodes->nodeExport(tree->selectedNumber());
    });
    frame.registerCommand(Cmd::TextNewOrLoad, [this, &frame] {
        m_singlePage->newOrLoad();
        if (CQuilloryEdit *editor = frame.editorPane())
            editor->refreshStatusMetrics();
    });
    frame.registerCommand(Cmd::TextSave, [this] { m_singlePage->save(); });
    frame.registerCommand(Cmd::ExternalEditor, [this] { runExternalEditor(); });

    frame.setRecentFiles(files.recentFiles());
    files.setRecentFilesChanged([&frame](const QStringList &list) { frame.setRecentFiles(list); });
    connect(&frame, &CMainFrame::recentFileTriggered, this, [&files](const QString &path) { files.openFile(path); });
    connect(&frame, &CMainFrame::closeRequested, this, &CQuilloryApp::onCloseRequested);
}

void CQuilloryApp::onCloseRequested(QCloseEvent *event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    // Closing never loses work: the document lets go only when its changes
    // were saved or the user chose to drop them.
    if (!m_doc->saveModified()) {
        event->ignore();
        return;
    }
    event->accept();
    // Saved or given up by the user: nothing is left to recover.
    if (m_recovery)
        m_recovery->finish();
    // The frame stores its layout and Pain_Width once this returns; the
    // document empties the work folder and writes every setting.
    m_doc->endOfRun();
    m_ended = true;
}

void CQuilloryApp::endFromOutside()
{
    if (m_ended || !m_doc)
        return;
    if (m_recovery)
        m_recovery->saveNow();
    // Nothing after this may touch the copy just written.
    m_doc->setChangeListener({});
    m_doc->endOfRun();
    m_ended = true;
    if (m_frame)
        m_frame->close();
    QCoreApplication::quit();
}

void CQuilloryApp::setWindowTitle(const QString &title)
{
    if (!m_frame)
        return;
    m_frame->setWindowTitle(title.isEmpty() ? Msg::text(Msg::AppName)
                                            : title + Msg::text(Msg::TitleSuffix));
}

void CQuilloryApp::restoreTreeColumn()
{
    if (m_frame)
        m_frame->restoreTreeColumn();
}

bool CQuilloryApp::runSaveAs()
{
    return m_files && m_files->fileSaveAs();
}

void CQuilloryApp::collapseTreeColumn()
{
    if (m_frame)
        m_frame->collapseTreeColumn();
}

bool CQuilloryApp::runSinglePageSave()
{
    return m_singlePage && m_singlePage->save();
}

void CQuilloryApp::runExternalEditor()
{
    ExternalEdit edit(*m_doc);
    if (!edit.begin())
        return;
    ExternalEditorSession session(edit.program(), edit.arguments(), [&edit] { return edit.fileChanged(); },
                                  m_frame.get());
    // A program that does not start leaves the file as it was: nothing to take.
    if (!session.run())
        return;
    edit.finish();
    if (CQuilloryEdit *editor = m_frame ? m_frame->editorPane() : nullptr)
        editor->refreshStatusMetrics();
}

void CQuilloryApp::showAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}

void CQuilloryApp::showOptions()
{
    CPageSheet sheet(*m_doc, m_chooser, m_prompter, m_frame.get());
    sheet.exec();
    if (m_frame)
        m_frame->refreshCommandStates();
}

void CQuilloryApp::openViewer(int kind)
{
    m_doc->prepareViewerText(kind);
    showViewer();
}

void CQuilloryApp::showViewer()
{
    auto *viewer = new CTextView(*m_doc, m_frame.get());
    viewer->show();
}

void CQuilloryApp::registerDeveloperKeys()
{
    if (qEnvironmentVariable(DeveloperKeys::EnvironmentVariable) != u"1"_s)
        return;
    for (const DeveloperKeys::Binding &binding : DeveloperKeys::Bindings) {
        auto *action = new QAction(m_frame.get());
        action->setShortcut(QKeySequence(QString::fromUtf16(binding.key)));
        action->setShortcutContext(Qt::WindowShortcut);
        m_frame->addAction(action);
        const int id = binding.id;
        connect(action, &QAction::triggered, this, [this, id] { runMaintenance(id); });
    }
}

void CQuilloryApp::runMaintenance(int id)
{
    const auto outcome = MaintenanceCommands::run(*m_doc, id, QCoreApplication::applicationFilePath());
    if (id == Cmd::MaintRelocateUser)
        UserFolder::ensure(m_doc->settings().User_Path, m_prompter);
    if (outcome == MaintenanceCommands::Outcome::ShowViewer)
        showViewer();
}
