#pragma once
#include <QString>

class Clipboard;
class CQuilloryDoc;
class FileChooser;
class Launcher;

// Text import, text export and the external application on the document.
// Dialogs go through the file chooser, messages through the document's
// prompter, programs through the launcher: the commands run the same in the
// window, in the tool and in tests.
//
// An export only writes its file. The document stays tied to its own file,
// kind and encoding, so that the next save still goes where it always did.
class ExchangeCommands
{
public:
    ExchangeCommands(CQuilloryDoc &doc, FileChooser &chooser, Launcher &launcher, Clipboard &clipboard);

    // The selected (current) item's body from a text file, or the file's
    // text onto the clipboard. One undo in the editor takes an import back.
    void textImport();
    // One item, one level or the whole outline into a text file, with the
    // length report for the joined targets and the optional launch.
    // True when the file was written.
    bool textExport();
    // The external application on a file the user picks.
    void externalApp();

    // Runs Appli_File on `path` and returns when it has ended. False, after
    // saying why, when no program is set or it could not be started.
    bool launchWithFile(const QString &path);

    // Where the import and export dialogs start: the user folder's Text
    // folder, or TextPathName when TextPath is off.
    QString textFolder() const;

private:
    QString selectedLabel() const;
    void tell(const QString &message) const;

    CQuilloryDoc &m_doc;
    FileChooser &m_chooser;
    Launcher &m_launcher;
    Clipboard &m_clipboard;
};
