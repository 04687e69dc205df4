#pragma once
#include "platform/FileChooser.h"

#include <QList>

#include <functional>

// Answers the file dialogs from a script and keeps every request, so a test
// sees which dialog was asked for and with what set-up. A dialog with no
// scripted answer left counts as cancelled.
class FakeFileChooser : public FileChooser
{
public:
    QList<OpenDocumentRequest> openRequests;
    QList<SaveDocumentRequest> saveRequests;
    QList<FileChoice> openAnswers;
    QList<FileChoice> saveAnswers;
    QList<FolderRequest> folderRequests;
    QList<ExecutableRequest> executableRequests;
    QList<FileChoice> folderAnswers;
    QList<FileChoice> executableAnswers;
    QList<TextImportRequest> importRequests;
    QList<TextExportRequest> exportRequests;
    QList<AppFileRequest> appFileRequests;
    // Import, export and the external application's file: one queue, in
    // the order the dialogs come.
    QList<FileChoice> exchangeAnswers;
    // Every other dialog (node files, single-page text) and its answers.
    QList<FileRequest> fileRequests;
    QList<FileChoice> fileAnswers;
    // Runs while the dialog is "open", before its answer is returned.
    std::function<void()> whileOpen;

    static FileChoice choose(const QString &path, int filterIndex = 1, int encodingIndex = 0)
    {
        FileChoice choice;
        choice.accepted = true;
        choice.path = path;
        choice.filterIndex = filterIndex;
        choice.encodingIndex = encodingIndex;
        return choice;
    }

    // An import or export answer: `target` is the first drop-down, `option`
    // the rename or headings box, `launch` the export's launch box.
    static FileChoice exchange(const QString &path, int target, int encodingIndex, bool option,
                               bool launch = false)
    {
        FileChoice choice = choose(path, 1, encodingIndex);
        choice.targetIndex = target;
        choice.optionChecked = option;
        choice.launchChecked = launch;
        return choice;
    }

    FileChoice chooseOpenDocument(const OpenDocumentRequest &request) override
    {
        openRequests.append(request);
        if (whileOpen)
            whileOpen();
        return openAnswers.isEmpty() ? FileChoice{} : openAnswers.takeFirst();
    }
    FileChoice chooseSaveDocumentAs(const SaveDocumentRequest &request) override
    {
        saveRequests.append(request);
        if (whileOpen)
            whileOpen();
        return saveAnswers.isEmpty() ? FileChoice{} : saveAnswers.takeFirst();
    }
    FileChoice chooseFile(const FileRequest &request) override
    {
        fileRequests.append(request);
        if (whileOpen)
            whileOpen();
        return fileAnswers.isEmpty() ? FileChoice{} : fileAnswers.takeFirst();
    }
    FileChoice chooseFolder(const FolderRequest &request) override
    {
        folderRequests.append(request);
        return folderAnswers.isEmpty() ? FileChoice{} : folderAnswers.takeFirst();
    }
    FileChoice chooseExecutable(const ExecutableRequest &request) override
    {
        executableRequests.append(request);
        return executableAnswers.isEmpty() ? FileChoice{} : executableAnswers.takeFirst();
    }
    FileChoice chooseTextImport(const TextImportRequest &request) override
    {
        importRequests.append(request);
        return nextExchange();
    }
    FileChoice chooseTextExport(const TextExportRequest &request) override
    {
        exportRequests.append(request);
        return nextExchange();
    }
    FileChoice chooseAppFile(const AppFileRequest &request) override
    {
        appFileRequests.append(request);
        return nextExchange();
    }

private:
    FileChoice nextExchange()
    {
        if (whileOpen)
            whileOpen();
        return exchangeAnswers.isEmpty() ? FileChoice{} : exchangeAnswers.takeFirst();
    }
};
