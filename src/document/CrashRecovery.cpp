/*
 * Keeps a recovery copy of the document in step with its changes and offers back the copies that
 * ended runs left behind. start() must run first: it opens the folder, builds the saver whose
 * snapshot is the document's recovery copy plus the file binding held by FileCommands, and routes
 * every document change to it. offerOrphans() then asks about each claimed copy, and the
 * destructor unhooks the document so it stops calling into a saver that is gone.
 */
#include "document/CrashRecovery.h"

#include "Messages.h"
#include "document/AutoSaver.h"
#include "document/CQuilloryDoc.h"
#include "document/FileCommands.h"
#include "io/RecoveryFile.h"
#include "platform/Prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

CrashRecovery::CrashRecovery(CQuilloryDoc &doc, FileCommands &files, const QString &folder)
    : m_doc(doc)
    , m_files(files)
    , m_folder(folder)
{
}

CrashRecovery::~CrashRecovery()
{
    // The listener captures this and uses m_autoSaver, so it must not outlive this object.
    m_doc.setChangeListener({});
}

bool CrashRecovery::start()
{
    if (!m_folder.open())
        return false;
    m_autoSaver = std::make_unique<AutoSaver>(
        m_folder.ownCopyPath(),
        [this] {
            RecoveryCopy copy = m_doc.recoveryCopy();
            // Whether the content still belongs to its file is known to FileCommands, not to the
            // document.
            copy.bound = m_files.isBound();
            return copy;
        },
        [this] { return m_doc.isModified(); });
    // The saver is the connection's context, so the message handler goes away together with it.
    QObject::connect(m_autoSaver.get(), &AutoSaver::writeFailed, m_autoSaver.get(),
                     [this](const QStringList &reasons) {
                         if (Prompter *prompter = m_doc.prompter()) {
                             prompter->showMessage(Msg::text(Msg::RecoveryWriteFailed));
                             prompter->showMessages(reasons);
                         }
                     });
    m_doc.setChangeListener([this] { m_autoSaver->documentChanged(); });
    return true;
}

bool CrashRecovery::offerOrphans()
{
    if (!m_folder.isOpen())
        return false;
    Prompter *prompter = m_doc.prompter();
    const QStringList orphans = m_folder.claimOrphans();
    bool restored = false;
    for (const QString &orphan : orphans) {
        // Once one copy is restored, or when nobody can be asked, every remaining copy is released
        // unasked for a later start.
        if (restored || !prompter) {
            m_folder.release(orphan);
            continue;
        }
        RecoveryCopy copy;
        const FileResult read = RecoveryFile::read(orphan, copy);
        if (!read.ok) {
            // An empty result means the rename failed, so the message names the copy where it
            // still lies.
            const QString aside = m_folder.setAside(orphan);
            prompter->showMessage(Msg::text(Msg::RecoveryDamaged)
                                      .arg(QDir::toNativeSeparators(orphan),
                                           QDir::toNativeSeparators(aside.isEmpty() ? orphan : aside)));
            continue;
        }
        // A single page is named after its page file, an outline after its outline file; an empty
        // name shows as untitled.
        const QString name = copy.displayMode == DisplayMode::SinglePage ? QFileInfo(copy.pagePath).fileName()
                                                   : QFileInfo(copy.path).fileName();
        const QDateTime when = QDateTime::fromString(copy.savedAt, Qt::ISODate);
        const QString question = Msg::text(Msg::RecoveryQuestion)
                                     .arg(name.isEmpty() ? Msg::text(Msg::RecoveryUntitled) : name,
                                          QLocale().toString(when, QLocale::ShortFormat));
        switch (prompter->askYesNoCancel(question)) {
        case Prompter::Answer::Yes:
            m_doc.restoreRecovery(copy);
            m_files.bindRestored(copy.bound);
            // This run's own copy first: the old one goes only once the text
            // is safe again.
            if (m_autoSaver && m_autoSaver->saveNow().ok)
                m_folder.discard(orphan);
            else
                m_folder.release(orphan);
            restored = true;
            break;
        case Prompter::Answer::No:
            m_folder.discard(orphan);
            break;
        // Cancel, or any other answer, keeps the copy for a later start.
        default:
            m_folder.release(orphan);
            break;
        }
    }
    return restored;
}

void CrashRecovery::saveNow()
{
    if (m_autoSaver)
        m_autoSaver->saveNow();
}

void CrashRecovery::finish()
{
    if (m_autoSaver)
        m_autoSaver->finish();
}
