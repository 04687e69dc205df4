#pragma once
#include <QDialog>
#include <QList>

class CPageAction;
class CPageDir;
class CPageFont;
class CPageFormat;
class CQuilloryDoc;
class FileChooser;
class OptionPageWidget;
class Prompter;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// The options dialog "Quillory 設定": five pages over the document's
// settings. Apply and OK put what every page shows into the document
// (which writes the store and refreshes both panes); a page whose values
// cannot be applied says why and stays in front. Apply is enabled while a
// page holds changes not applied.
class CPageSheet : public QDialog
{
    Q_OBJECT

public:
    CPageSheet(CQuilloryDoc &doc, FileChooser *chooser, Prompter *prompter, QWidget *parent = nullptr);

    CPageDir *dirPage() const { return m_dir; }
    CPageFont *treePage() const { return m_tree; }
    CPageFont *editPage() const { return m_edit; }
    CPageFormat *formatPage() const { return m_format; }
    CPageAction *actionPage() const { return m_action; }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *applyButton() const;
    QPushButton *okButton() const;
    QPushButton *cancelButton() const;

    // True when the values were applied.
    bool applyAll();

    void accept() override;

private:
    void updateApplyButton();

    CQuilloryDoc &m_doc;
    Prompter *m_prompter;
    QTabWidget *m_tabs = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    CPageDir *m_dir = nullptr;
    CPageFont *m_tree = nullptr;
    CPageFont *m_edit = nullptr;
    CPageFormat *m_format = nullptr;
    CPageAction *m_action = nullptr;
    QList<OptionPageWidget *> m_pages;
};
