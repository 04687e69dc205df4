#pragma once
#include "platform/FileChooser.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;

// The file dialogs as Qt's own (non-native) QFileDialog, each with the
// program's kinds as name filters and its extra drop-down below them.
class QtFileChooser : public FileChooser
{
public:
    explicit QtFileChooser(QWidget *parent = nullptr);

    void setParent(QWidget *parent) { m_parent = parent; }

    FileChoice chooseOpenDocument(const OpenDocumentRequest &request) override;
    FileChoice chooseSaveDocumentAs(const SaveDocumentRequest &request) override;
    FileChoice chooseFolder(const FolderRequest &request) override;
    FileChoice chooseExecutable(const ExecutableRequest &request) override;
    FileChoice chooseTextImport(const TextImportRequest &request) override;
    FileChoice chooseTextExport(const TextExportRequest &request) override;
    FileChoice chooseAppFile(const AppFileRequest &request) override;
    FileChoice chooseFile(const FileRequest &request) override;

    // A dialog ready to run, with its encoding drop-down; built apart from
    // running it so that its set-up can be looked at without a user.
    struct Dialog
    {
        std::unique_ptr<QFileDialog> dialog;
        QComboBox *kinds = nullptr; // the dialog's own file-type list
        QComboBox *encoding = nullptr;
        // The encoding index of the drop-down's first entry (export has no
        // "automatic" entry).
        int encodingBase = 0;
        // Import and export: destination or target, and the two boxes.
        QComboBox *target = nullptr;
        QCheckBox *option = nullptr;
        QCheckBox *launch = nullptr;
    };
    static Dialog buildOpenDialog(const OpenDocumentRequest &request, QWidget *parent);
    static Dialog buildSaveAsDialog(const SaveDocumentRequest &request, QWidget *parent);
    static Dialog buildTextImportDialog(const TextImportRequest &request, QWidget *parent);
    static Dialog buildTextExportDialog(const TextExportRequest &request, QWidget *parent);
    static Dialog buildAppFileDialog(const AppFileRequest &request, QWidget *parent);
    static Dialog buildFileDialog(const FileRequest &request, QWidget *parent);
    // The answer a finished dialog gives.
    static FileChoice choiceOf(const Dialog &dialog, bool accepted);
    // Shows the dialog modally and gives its answer.
    static FileChoice runDialog(const Dialog &dialog);

private:
    QWidget *parentWidget() const;

    QPointer<QWidget> m_parent;
};
