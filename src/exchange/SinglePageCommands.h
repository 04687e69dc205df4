#pragma once

class CQuilloryDoc;
class FileChooser;

// Editing one plain text file without an outline (display mode 0): the
// command that begins or loads a page, and the one that saves it.
class SinglePageCommands
{
public:
    SinglePageCommands(CQuilloryDoc &doc, FileChooser &chooser);

    // Empties the document (asking first when it was changed), folds the
    // tree away and loads the chosen file; a cancelled dialog, or a file that
    // could not be read, leaves a new untitled page. False when the user
    // kept the old content.
    bool newOrLoad();
    // The save dialog, then the whole editor text in the chosen encoding.
    // True only when the file was written; the flag is cleared only then.
    bool save();

private:
    void beginUntitled();

    CQuilloryDoc &m_doc;
    FileChooser &m_chooser;
};
