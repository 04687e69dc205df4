#pragma once
#include "io/CStringCode.h"
#include "io/RecoveryFile.h"
#include "model/CTreeList.h"
#include "model/CUndoRedo.h"
#include "document/TextChangeRecorder.h"
#include "model/NativeHeader.h"
#include "settings/QuillorySettings.h"

#include <QString>

#include <functional>

class EditorPanePort;
class FramePort;
class Notices;
class Prompter;
class SettingsBackend;
class TreePanePort;

// How the editor pane presents the outline.
namespace DisplayMode {
inline constexpr int SinglePage = 0; // a plain text file, no outline
inline constexpr int Clear = 1;      // bodies without their label line
inline constexpr int Label = 2;      // whole bodies, label line first
} // namespace DisplayMode

// What the next text viewer shows.
namespace ViewerKind {
inline constexpr int CurrentText = 1;
inline constexpr int ShortcutList = 2;
} // namespace ViewerKind

// A viewer's caption is its text's first line, the content what follows the
// line break. A text without a line break is all content, under no caption.
struct ViewerParts
{
    QString caption;
    QString content;
};
ViewerParts splitViewerText(const QString &text);

// The last file of node import: start name and extension of its dialogs.
struct NodeFileIdentity
{
    QString path;
    QString name;
    QString extension;
    qint32 type = 0;
};

// The program's single document, alive from start-up to exit and reused for
// every new, opened or single-page content. Owns the outline store, the text
// history and a copy of every setting; keeps the editor pane's text and the
// store in step. Panes, frame and user are reached only through the ports
// and the prompter, any of which may be missing (calls to it are skipped; a
// question nobody can answer counts as Cancel).
//
// The unsaved-changes flag is the document's own: the editor pane sets it on
// every user change, and only a reset, a new document, a successful open or
// a successful save clears it. Putting text into the editor never does.
class CQuilloryDoc
{
public:
    // Reads every setting once from `backend`, which must outlive the
    // document: endOfRun() writes them back there.
    CQuilloryDoc(SettingsBackend &backend, Prompter *prompter,
                 QuillorySettings::DocumentsFolderSource documentsFolder = getDocumentsFolder);
    CQuilloryDoc(const CQuilloryDoc &) = delete;
    CQuilloryDoc &operator=(const CQuilloryDoc &) = delete;

    void setTreePane(TreePanePort *tree) { m_tree = tree; }
    void setEditorPane(EditorPanePort *editor) { m_editor = editor; }
    void setFrame(FramePort *frame) { m_frame = frame; }
    TreePanePort *treePane() const { return m_tree; }
    EditorPanePort *editorPane() const { return m_editor; }
    FramePort *frame() const { return m_frame; }

    // The work of the end of the run, called once by the application after
    // the user agreed to close: empties the store, deletes the files of the
    // work folder and writes all settings.
    void endOfRun();
    void saveSettings();

    // --- Lifecycle -------------------------------------------------------
    // One item "タイトル" in the Data folder; false when the user declined to
    // drop unsaved changes (nothing is changed then).
    bool onNewDocument();
    // The New command: a new document shown in both panes.
    void fileNew();
    // Reads the file by its extension with the encoding of the last open
    // dialog. A file that cannot be read leaves a new document behind (shown
    // in the panes) and gives false, so no half-read outline keeps the path
    // of the file it failed to read.
    bool onOpenDocument(const QString &path);
    // Opening as the Open command does it: offer to save unsaved changes,
    // read the file, show it in both panes.
    bool openDocument(const QString &path);
    // Writes the outline to `path` in the document's file type and encoding;
    // an unrecognised type writes nothing and fails.
    bool onSaveDocument(const QString &path);
    // Before closing or replacing: true to go on. "Yes" saves through the
    // frame and goes on only when a file was really written.
    bool saveModified();
    // Empties document, panes and work folder; false, with nothing changed,
    // when the user keeps unsaved changes.
    bool resetForReplace();
    // The editor gets the current item's text, then the tree rebuilds (and
    // selects an item, which may call selectItem()).
    void refreshViews();

    // Path, file name, extension and file type from `path`; an unrecognised
    // extension shows a message and gives type 0.
    void setPathAndType(const QString &path);
    void setNodeFilePathAndType(const QString &path);

    // --- Keeping the editor and the store in step ------------------------
    // Makes `number` the current item: the editor's text goes back into the
    // old one, the new one's text into the editor, and the text history is
    // reloaded. The current item and numbers without a body change nothing.
    void selectItem(qint32 number);
    // Stores the editor's text into the current item; withLabel says whether
    // the editor shows the label line.
    void writeBack(bool withLabel);
    QString getEditorText() const;
    // Before a save: the editor's text into the current body when changed.
    void storeEditorBeforeSave();
    // The editor changed the label line in label mode.
    void setCurrentLabel(const QString &label);
    // The user renamed the current item in the tree.
    void renameCurrent(const QString &label);
    // Replaces the current item's body and label outright (a text import):
    // tree caption, store and editor follow, edits not yet written back are
    // dropped, and the replacement is one change of the text history, so
    // one undo in the editor gives the old text back. Sets the modified flag.
    void replaceCurrentBody(const QString &label, const QString &body);
    // Switches between clear and label mode, flipping Display_Lable; does
    // nothing in single-page mode.
    void toggleLabelMode();
    // Puts `text` into the editor as one change of the text history (one
    // undo gives the old text back) and sets the modified flag.
    void replaceEditorText(const QString &text);

    // --- Options and viewer ------------------------------------------------
    // Makes `values` the settings: the editor's text is written back first
    // under the mode it was typed in, the settings are written to the store,
    // both panes take them, the display mode follows Display_Lable, and on
    // an outline the tree is rebuilt on the current item.
    void applySettings(const QuillorySettings &values);
    // Fills viewerText(): the current item's whole body after a write-back
    // (the file name and the page's text in single-page mode), or the
    // shortcut list of the user folder under its caption.
    void prepareViewerText(int kind);
    const QString &viewerText() const { return m_viewerText; }
    void setViewerText(const QString &text) { m_viewerText = text; }
    // User_Path + "/Text/keylist.txt".
    QString shortcutListPath() const;

    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode) { m_displayMode = mode; }

    // True while the editor pane is the active view, false while the tree is.
    bool editorActive() const { return m_editorActive; }
    void setEditorActive(bool active) { m_editorActive = active; }

    // Every change of the flag, and every change while it is set, is told to
    // the change listener (the recovery copy follows it).
    void setModified(bool modified);
    bool isModified() const { return m_modified; }
    void setChangeListener(std::function<void()> listener) { m_changeListener = std::move(listener); }

    // --- Recovery ------------------------------------------------------------
    // What a recovery copy needs, taken without copying the bodies: the
    // editor's text counts as the current item's body.
    RecoveryCopy recoveryCopy() const;
    // Replaces the content by a recovery copy without asking: the outline or
    // page as it was, tied to its file, marked modified, shown in the panes.
    void restoreRecovery(const RecoveryCopy &copy);

    // --- State -------------------------------------------------------------
    const QString &path() const { return m_path; }
    const QString &fileName() const { return m_fileName; }
    const QString &extension() const { return m_extension; }
    qint32 fileType() const { return m_fileType; }
    void setFileType(qint32 type) { m_fileType = type; }
    qint32 fileEncoding() const { return m_fileEncoding; }
    void setFileEncoding(qint32 encoding) { m_fileEncoding = encoding; }
    // The encoding chosen in the last open dialog (0, detect, until one is
    // used); copied into the file encoding by every open.
    qint32 openEncoding() const { return m_openEncoding; }
    void setOpenEncoding(qint32 encoding) { m_openEncoding = encoding; }
    const QString &defaultTitle() const { return m_defaultTitle; }
    const NodeFileIdentity &nodeFile() const { return m_nodeFile; }
    qint32 currentNumber() const { return m_currentNumber; }
    const NativeHeader &header() const { return m_header; }

    CTreeList &store() { return m_store; }
    const CTreeList &store() const { return m_store; }
    CUndoRedo &undoRedo() { return m_undoRedo; }
    const CUndoRedo &undoRedo() const { return m_undoRedo; }
    const CStringCode &stringCode() const { return m_stringCode; }
    QuillorySettings &settings() { return m_settings; }
    const QuillorySettings &settings() const { return m_settings; }
    Prompter *prompter() const { return m_prompter; }
    // Shows what an operation had to tell, one message each, in order.
    void showNotices(const Notices &notices) const;

    // The editor pane's snapshots around a change and the replace flag,
    // handed to the text history.
    EditorState &beforeState() { return m_beforeState; }
    EditorState &afterState() { return m_afterState; }
    qint32 replaceFlag() const { return m_replaceFlag; }
    void setReplaceFlag(qint32 flag) { m_replaceFlag = flag; }
    // Where the editor pane reports the user's changes of its text.
    TextChangeRecorder &textChanges() { return m_textChanges; }

    // User_Path + separator + "Data": where new documents are named.
    QString dataFolder() const;

private:
    bool labelShown() const { return m_settings.Display_Lable != 0; }
    int modeFromSetting() const { return labelShown() ? DisplayMode::Label : DisplayMode::Clear; }
    // What the editor shows of item `number` in the current mode.
    QString editorTextOf(qint32 number) const;
    // The current item's whole body when the editor holds `text`.
    QString bodyFromEditor(const QString &text) const;
    void setEditorText(const QString &text);
    // The editor shows `after` in place of `before`, recorded as one change.
    void recordReplacement(const QString &before, const QString &after);
    void setWindowTitle(const QString &title);
    void restoreTreeColumn();
    // Empties the text history and deletes the files of the work folder.
    void resetText();
    // Empties panes, store, text history and work folder, without asking.
    void clearContent();
    // Path, file name and extension from `path`; the type is the caller's.
    void setNames(const QString &path);

    SettingsBackend &m_backend;
    Prompter *m_prompter = nullptr;
    TreePanePort *m_tree = nullptr;
    EditorPanePort *m_editor = nullptr;
    FramePort *m_frame = nullptr;

    CStringCode m_stringCode;
    NativeHeader m_header;
    QString m_path;
    QString m_fileName;
    QString m_extension;
    qint32 m_fileType = 0;
    qint32 m_currentNumber = 0;
    NodeFileIdentity m_nodeFile;
    QString m_defaultTitle;
    CTreeList m_store;
    qint32 m_fileEncoding = 0;
    qint32 m_openEncoding = 0;
    int m_displayMode = DisplayMode::Label;
    CUndoRedo m_undoRedo;
    QuillorySettings m_settings;
    bool m_modified = false;
    std::function<void()> m_changeListener;
    bool m_editorActive = false;

    EditorState m_beforeState;
    EditorState m_afterState;
    qint32 m_replaceFlag = 0;
    TextChangeRecorder m_textChanges{*this};
    QString m_viewerText;
};
