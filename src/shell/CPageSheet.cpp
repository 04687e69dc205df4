/*
 * Builds the options dialog with five pages in tabs, each loaded from the document's settings when
 * the dialog is made. Apply and OK both go through applyAll. It checks the pages in tab order and
 * stops at the first one that reports a problem. Otherwise every page writes into one copy of the
 * settings, which is handed to the document. Each page's modified callback re-evaluates the Apply
 * button.
 */
#include "shell/CPageSheet.h"

#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "platform/Prompter.h"
#include "shell/UserFolder.h"
#include "shell/OptionPages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPageSheet::CPageSheet(CQuilloryDoc &doc, FileChooser *chooser, Prompter *prompter, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_prompter(prompter)
{
    setWindowTitle(Msg::text(Msg::OptionsTitle));
    m_tabs = new QTabWidget(this);
    m_dir = new CPageDir(chooser, prompter);
    m_tree = new CPageFont(CPageFont::Pane::Tree);
    m_edit = new CPageFont(CPageFont::Pane::Editor);
    m_format = new CPageFormat;
    m_action = new CPageAction;
    m_tabs->addTab(m_dir, Msg::text(Msg::PageDir));
    m_tabs->addTab(m_tree, Msg::text(Msg::PageTree));
    m_tabs->addTab(m_edit, Msg::text(Msg::PageEdit));
    m_tabs->addTab(m_format, Msg::text(Msg::PageFormat));
    m_tabs->addTab(m_action, Msg::text(Msg::PageAction));
    // Same order as the tabs, so applyAll stops at the leftmost page with a problem.
    m_pages = {m_dir, m_tree, m_edit, m_format, m_action};

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    okButton()->setText(Msg::text(Msg::ButtonOk));
    cancelButton()->setText(Msg::text(Msg::ButtonCancel));
    applyButton()->setText(Msg::text(Msg::OptionsApply));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CPageSheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CPageSheet::reject);
    // Apply calls applyAll directly and ignores its result, so the dialog stays open whether or
    // not the values were applied.
    connect(applyButton(), &QPushButton::clicked, this, &CPageSheet::applyAll);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);

    for (OptionPageWidget *page : m_pages) {
        page->load(doc.settings());
        page->setModifiedChanged([this](bool) { updateApplyButton(); });
    }
    updateApplyButton();
    m_tabs->setCurrentIndex(0);
    // Room for a user folder path of ordinary length.
    setMinimumWidth(560);
}

QPushButton *CPageSheet::applyButton() const
{
    return m_buttons->button(QDialogButtonBox::Apply);
}

QPushButton *CPageSheet::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton *CPageSheet::cancelButton() const
{
    return m_buttons->button(QDialogButtonBox::Cancel);
}

bool CPageSheet::applyAll()
{
    for (OptionPageWidget *page : m_pages) {
        // An empty string means this page's values can be applied.
        const QString problem = page->problem();
        if (problem.isEmpty())
            continue;
        m_tabs->setCurrentWidget(page);
        if (m_prompter)
            m_prompter->showMessage(problem);
        return false;
    }
    // The pages write into a copy that starts from the current settings, so fields no page shows
    // keep their values. Nothing reaches the document unless every page passed.
    QuillorySettings values = m_doc.settings();
    for (OptionPageWidget *page : m_pages)
        page->apply(values);
    m_doc.applySettings(values);
    // A folder chosen here gets the layout the saves and histories need.
    UserFolder::ensure(values.User_Path, m_prompter);
    // Checked again after applying, so Apply follows whatever the pages now report as modified.
    updateApplyButton();
    return true;
}

void CPageSheet::accept()
{
    // OK closes the dialog only on success; on a problem it stays open with that page in front.
    if (applyAll())
        QDialog::accept();
}

void CPageSheet::updateApplyButton()
{
    bool modified = false;
    // Apply is enabled when at least one page reports unapplied changes.
    for (const OptionPageWidget *page : m_pages)
        modified = modified || page->isModified();
    applyButton()->setEnabled(modified);
}
