#pragma once
#include <QString>
#include <QStringList>

// The user's answer to a file dialog. Indices are those of the dialog's own
// lists: the kind (filter) counts from 1 and equals the file type; the
// encoding drop-down counts from 0 and equals the encoding index.
struct FileChoice
{
    bool accepted = false; // false: the user cancelled, nothing else is set
    QString path;
    int filterIndex = 1;
    int encodingIndex = 0;
    // Text import and export: the first drop-down (destination or target)
    // and the two check boxes (rename or headings; launch).
    int targetIndex = 0;
    bool optionChecked = false;
    bool launchChecked = false;
};

// The document's Open dialog: the three outline kinds, the encoding
// drop-down with "automatic" first.
struct OpenDocumentRequest
{
    QString folder;
    QString defaultExtension;
    int filterIndex = 1;
    int encodingIndex = 0;
};

// The document's Save As dialog: the three outline kinds, the encoding
// drop-down with "qlo file" first; asks before replacing an existing file.
struct SaveDocumentRequest
{
    QString folder;
    QString fileName;
    QString defaultExtension;
    int filterIndex = 1;
    int encodingIndex = 0;
};

// The options dialog's folder browser (folders only) and its choosers of a
// program file (any executable file).
struct FolderRequest
{
    QString title;
    QString folder;
};
struct ExecutableRequest
{
    QString title;
    QString path;
};

// Text import: a text file to read into the selected item or onto the
// clipboard, with the encoding ("automatic" first) and the rename box.
struct TextImportRequest
{
    QString folder;
    QString fileName;
    bool renameChecked = false;
};

// Text export: the target (item, level, all), the encoding list without an
// automatic entry, the headings and launch boxes; asks before replacing.
struct TextExportRequest
{
    QString folder;
    QString fileName;
    int encodingIndex = 2; // 1 to 3
    bool headingsChecked = false;
};

// The file handed to the external application: text or CSV.
struct AppFileRequest
{
    QString folder;
    QString fileName;
};

// Any other file dialog: one kind of file and, where `dropDown` is not
// empty, a drop-down list (the encodings) whose chosen position comes back
// as the choice's encodingIndex.
struct FileRequest
{
    bool save = false;
    QString title;
    QString filter;  // the kind's text, shown as it is
    QString pattern; // the kind's files, "*.qlo"
    QString defaultExtension;
    QString folder;   // where the dialog starts; empty: fileName's folder
    QString fileName; // the initial name, bare or with a path
    QStringList dropDown;
    int dropDownIndex = 0;
    // Save dialogs only: ask before replacing an existing file.
    bool confirmOverwrite = true;

    bool operator==(const FileRequest &) const = default;
};

// Every file dialog of the program is one call here, so that the commands
// run without a window: the window shows Qt dialogs, tests script answers.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    virtual FileChoice chooseOpenDocument(const OpenDocumentRequest &request) = 0;
    virtual FileChoice chooseSaveDocumentAs(const SaveDocumentRequest &request) = 0;
    virtual FileChoice chooseFolder(const FolderRequest &) { return {}; }
    virtual FileChoice chooseExecutable(const ExecutableRequest &) { return {}; }
    virtual FileChoice chooseTextImport(const TextImportRequest &request) = 0;
    virtual FileChoice chooseTextExport(const TextExportRequest &request) = 0;
    virtual FileChoice chooseAppFile(const AppFileRequest &request) = 0;
    virtual FileChoice chooseFile(const FileRequest &request) = 0;
};
