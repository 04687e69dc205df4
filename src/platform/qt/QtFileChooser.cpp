/*
 * Builds and runs the program's file dialogs on Qt's non-native QFileDialog, so that its inner
 * widgets can be found by object name and changed. Each build function sets up one dialog and
 * returns it in a Dialog, together with pointers to its file-type list, drop-downs and check
 * boxes. runDialog shows it modally, and choiceOf reads those widgets back into a FileChoice whose
 * kind index is 1-based. Most choose functions pair a build with runDialog under parentWidget();
 * folder and executable choice run their dialogs directly. The Dialog owns the QFileDialog, and
 * the extra widgets are its children, so they are deleted with it.
 */
#include "platform/qt/QtFileChooser.h"

#include "Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Extensions of the kinds, in file-type order.
const QStringList &kindExtensions()
{
    // Entry i holds the extension of kind i+1, and buildSaveAsDialog turns a file-type position
    // into a default suffix through it. The order must therefore match the filter texts passed by
    // the open and save dialogs.
    static const QStringList extensions{u"qlo"_s, u"txt"_s, u"csv"_s};
    return extensions;
}

// The Msg texts come as UTF-16 literals; this turns a braced list of them into a QStringList in
// the same order.
QStringList fromUtf16(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *text : texts)
        list.append(QString::fromUtf16(text));
    return list;
}

// The drop-down goes into a row of its own under the file-type row, lined
// up with the name and type fields, with its label beside it as theirs are.
QComboBox *addDropDown(QFileDialog &dialog, const QStringList &items, int selected,
                       const QString &labelText = Msg::text(Msg::DialogEncodingLabel))
{
    // The label and combo are children of the dialog, so it owns and deletes them. When the dialog
    // has no layout at all, they are created but never placed.
    auto *combo = new QComboBox(&dialog);
    combo->setObjectName(u"encoding"_s);
    combo->addItems(items);
    // An index out of range, such as -1, falls back to the first entry.
    combo->setCurrentIndex(selected >= 0 && selected < items.size() ? selected : 0);
    auto *label = new QLabel(labelText, &dialog);
    label->setBuddy(combo);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        // rowCount() is the first free row, so each call adds a row below the previous one.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
    } else if (QLayout *layout = dialog.layout()) {
        layout->addWidget(label);
        layout->addWidget(combo);
    }
    return combo;
}

// Qt's dialog opens small, and its detail list gives the size and type
// columns too little room for Japanese texts: they fit their contents, and
// the name takes the rest.
void makeReadable(QFileDialog &dialog)
{
    // expandedTo keeps any dimension already larger than 780 by 480 and only grows a smaller one.
    dialog.resize(dialog.size().expandedTo(QSize(780, 480)));
    // treeView is the object name of the detail list inside Qt's own dialog; when it is not found,
    // only the size changes.
    if (auto *list = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = list->header();
        // Without this the last column would stretch as well and squeeze the name column.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// Qt filters by pattern and shows each kind with its whitespace simplified
// (the ideographic spaces of our texts would go) or, for texts without a
// pattern, not at all. So the dialog gets one pattern per kind, the kind is
// chosen, and then the list shows our texts exactly. The kind is read back
// by its position in the list.
QComboBox *setKinds(QFileDialog &dialog, const QStringList &texts, int filterIndex,
                    const QStringList &extensions = kindExtensions())
{
    // Each kind gets only its pattern, e.g. "(*.txt)". extensions needs at least as many entries
    // as texts, since at(i) is read for each text.
    QStringList filters;
    for (qsizetype i = 0; i < texts.size(); ++i)
        filters.append(u"(*."_s + extensions.at(i) + QLatin1Char(')'));
    dialog.setNameFilters(filters);
    // filterIndex is 1-based, as FileChoice reports it. With three kinds, 2 picks "(*.txt)"; 0 or
    // a value past the end leaves Qt's first filter chosen.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(filterIndex - 1));
    auto *combo = dialog.findChild<QComboBox *>(u"fileTypeCombo"_s);
    // The texts are put in only when the list holds exactly one entry per kind. Any other list
    // keeps Qt's pattern texts rather than getting mismatched ones.
    if (combo && combo->count() == texts.size()) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, texts.at(i));
    }
    // This may be null when the combo is not found; choiceOf then reads the kind from the selected
    // name filter.
    return combo;
}

// A check box in a row of its own at the foot of the dialog.
QCheckBox *addCheckBox(QFileDialog &dialog, const QString &text, bool checked, const QString &name)
{
    auto *box = new QCheckBox(text, &dialog);
    box->setObjectName(name);
    box->setChecked(checked);
    // Column 1 puts the box under the fields rather than under their labels.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        grid->addWidget(box, grid->rowCount(), 1);
    } else if (QLayout *layout = dialog.layout()) {
        layout->addWidget(box);
    }
    return box;
}

// Opens in folder and, when a name is given, preselects it there; an empty name leaves the name
// field blank.
void startIn(QFileDialog &dialog, const QString &folder, const QString &fileName)
{
    dialog.setDirectory(folder);
    if (!fileName.isEmpty())
        dialog.selectFile(folder + QDir::separator() + fileName);
}

} // namespace

QtFileChooser::QtFileChooser(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *QtFileChooser::parentWidget() const
{
    // m_parent is a QPointer, so a parent that has been destroyed reads as null and the active
    // window is used instead. That window may itself be null, which gives a dialog without a
    // parent.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

// The open dialog starts in request.folder without a preselected name. Its encoding list begins
// with the automatic entry, so encodingBase stays 0 and the drop-down position is the encoding
// index.
QtFileChooser::Dialog QtFileChooser::buildOpenDialog(const OpenDocumentRequest &request, QWidget *parent)
{
    Dialog result;
    result.dialog = std::make_unique<QFileDialog>(parent, Msg::text(Msg::OpenDialogTitle));
    QFileDialog &dialog = *result.dialog;
    // The non-native dialog is needed so that fileTypeCombo and treeView exist to be adjusted.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    result.kinds = setKinds(dialog,
                            fromUtf16({Msg::OpenFilterNative, Msg::OpenFilterHierText, Msg::OpenFilterHierCsv}),
                            request.filterIndex);
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setDirectory(request.folder);
    result.encoding = addDropDown(
        dialog,
        fromUtf16({Msg::OpenEncodingAuto, Msg::OpenEncodingShiftJis, Msg::EncodingUtf8, Msg::EncodingUtf16Le}),
        request.encodingIndex);
    makeReadable(dialog);
    return result;
}

QtFileChooser::Dialog QtFileChooser::buildSaveAsDialog(const SaveDocumentRequest &request, QWidget *parent)
{
    Dialog result;
    result.dialog = std::make_unique<QFileDialog>(parent, Msg::text(Msg::SaveAsDialogTitle));
    QFileDialog &dialog = *result.dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    result.kinds = setKinds(dialog,
                            fromUtf16({Msg::SaveFilterNative, Msg::SaveFilterHierText, Msg::SaveFilterHierCsv}),
                            request.filterIndex);
    dialog.setDefaultSuffix(request.defaultExtension);
    // A name typed without an extension takes the one of the kind chosen.
    if (result.kinds) {
        QFileDialog *const dialogPtr = &dialog;
        // activated fires only when the user picks a kind, not on the selectNameFilter inside
        // setKinds, so the suffix starts as request.defaultExtension. The dialog is the
        // connection's context, so the lambda is dropped along with the dialog.
        QObject::connect(result.kinds, &QComboBox::activated, &dialog, [dialogPtr](int index) {
            // Positions beyond kindExtensions leave the suffix as it was.
            if (index >= 0 && index < kindExtensions().size())
                dialogPtr->setDefaultSuffix(kindExtensions().at(index));
        });
    }
    dialog.setDirectory(request.folder);
    // Same placement as startIn: the name is preselected inside the folder.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.folder + QDir::separator() + request.fileName);
    result.encoding = addDropDown(
        dialog,
        fromUtf16({Msg::SaveEncodingNative, Msg::SaveEncodingShiftJis, Msg::EncodingUtf8, Msg::EncodingUtf16Le}),
        request.encodingIndex);
    makeReadable(dialog);
    return result;
}

// Import has a single text kind, so setKinds always selects it. The target drop-down, with entries
// in the order item then clipboard, comes above the encoding one. The encoding drop-down always
// starts at its automatic entry, whatever the request holds.
QtFileChooser::Dialog QtFileChooser::buildTextImportDialog(const TextImportRequest &request, QWidget *parent)
{
    Dialog result;
    result.dialog = std::make_unique<QFileDialog>(parent, Msg::text(Msg::ImportDialogTitle));
    QFileDialog &dialog = *result.dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    result.kinds = setKinds(dialog, {Msg::text(Msg::TextFileFilter)}, 1, {u"txt"_s});
    dialog.setDefaultSuffix(u"txt"_s);
    startIn(dialog, request.folder, request.fileName);
    result.target = addDropDown(dialog, fromUtf16({Msg::ImportToItem, Msg::ImportToClipboard}), 0,
                                Msg::text(Msg::DialogImportTargetLabel));
    // addDropDown named this combo encoding; renaming it keeps the two drop-downs apart when
    // looked up by name.
    result.target->setObjectName(u"target"_s);
    result.encoding = addDropDown(
        dialog,
        fromUtf16({Msg::OpenEncodingAuto, Msg::OpenEncodingShiftJis, Msg::EncodingUtf8, Msg::EncodingUtf16Le}), 0);
    result.option = addCheckBox(dialog, Msg::text(Msg::ImportRename), request.renameChecked, u"rename"_s);
    makeReadable(dialog);
    return result;
}

QtFileChooser::Dialog QtFileChooser::buildTextExportDialog(const TextExportRequest &request, QWidget *parent)
{
    Dialog result;
    result.dialog = std::make_unique<QFileDialog>(parent, Msg::text(Msg::ExportDialogTitle));
    QFileDialog &dialog = *result.dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    result.kinds = setKinds(dialog, {Msg::text(Msg::TextFileFilter)}, 1, {u"txt"_s});
    dialog.setDefaultSuffix(u"txt"_s);
    startIn(dialog, request.folder, request.fileName);
    result.target = addDropDown(
        dialog, fromUtf16({Msg::ExportTargetItem, Msg::ExportTargetLevel, Msg::ExportTargetAll}), 0,
        Msg::text(Msg::DialogExportTargetLabel));
    result.target->setObjectName(u"target"_s);
    // The export list lacks the automatic entry, so its positions are one below the encoding
    // indexes. A request index of 2 shows position 1, and choiceOf adds encodingBase back to
    // report 2. A request index of 0 gives -1, which addDropDown turns into position 0, reported
    // as 1.
    result.encodingBase = 1;
    result.encoding = addDropDown(dialog,
                                  fromUtf16({Msg::SaveEncodingShiftJis, Msg::EncodingUtf8, Msg::EncodingUtf16Le}),
                                  request.encodingIndex - 1);
    result.option = addCheckBox(dialog, Msg::text(Msg::ExportHeadings), request.headingsChecked, u"headings"_s);
    // The launch box always starts unchecked; the request carries no value for it.
    result.launch = addCheckBox(dialog, Msg::text(Msg::ExportLaunch), false, u"launch"_s);
    makeReadable(dialog);
    return result;
}

// Two kinds, with the first selected. There is no default suffix and no drop-down, so choiceOf
// reports encoding 0.
QtFileChooser::Dialog QtFileChooser::buildAppFileDialog(const AppFileRequest &request, QWidget *parent)
{
    Dialog result;
    result.dialog = std::make_unique<QFileDialog>(parent, Msg::text(Msg::AppFileDialogTitle));
    QFileDialog &dialog = *result.dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    result.kinds = setKinds(dialog, fromUtf16({Msg::AppFilterText, Msg::AppFilterCsv}), 1, {u"txt"_s, u"csv"_s});
    startIn(dialog, request.folder, request.fileName);
    makeReadable(dialog);
    return result;
}

QtFileChooser::Dialog QtFileChooser::buildFileDialog(const FileRequest &request, QWidget *parent)
{
    Dialog result;
    // A general dialog for a single kind: the caller supplies the title, pattern, shown text and
    // whether it saves.
    result.dialog = std::make_unique<QFileDialog>(parent, request.title);
    QFileDialog &dialog = *result.dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwrite confirmation is turned off only when the request asks for none.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // As with the document dialogs: a bare pattern for Qt, our text shown.
    dialog.setNameFilter(u"("_s + request.pattern + QLatin1Char(')'));
    result.kinds = dialog.findChild<QComboBox *>(u"fileTypeCombo"_s);
    // Only a list with exactly one entry is relabelled with the caller's text.
    if (result.kinds && result.kinds->count() == 1)
        result.kinds->setItemText(0, request.filter);
    dialog.setDefaultSuffix(request.defaultExtension);
    const QFileInfo initial(request.fileName);
    // The start folder is request.folder, else the folder of an absolute file name, else none,
    // which leaves Qt's default.
    const QString folder = !request.folder.isEmpty() ? request.folder
        : initial.isAbsolute()                       ? initial.absolutePath()
                                                     : QString();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // An absolute name, or a name with no start folder, is used as given. Otherwise only the name
    // part goes into the folder: folder "/a" with "sub/x.txt" selects "/a/x.txt".
    if (!request.fileName.isEmpty())
        dialog.selectFile(initial.isAbsolute() || folder.isEmpty() ? request.fileName
                                                                   : folder + QDir::separator() + initial.fileName());
    // The optional drop-down is stored as encoding, so its position reaches the caller as
    // encodingIndex.
    if (!request.dropDown.isEmpty())
        result.encoding = addDropDown(dialog, request.dropDown, request.dropDownIndex);
    makeReadable(dialog);
    return result;
}

FileChoice QtFileChooser::choiceOf(const Dialog &dialog, bool accepted)
{
    FileChoice choice;
    const QStringList files = dialog.dialog->selectedFiles();
    // A rejected dialog, or one with no selection, gives the choice as default-constructed.
    if (!accepted || files.isEmpty())
        return choice;
    choice.accepted = true;
    choice.path = QDir::toNativeSeparators(files.first());
    // Without the file-type combo, the kind is the position of the selected filter among the name
    // filters, or -1 when it is not found.
    const int kind = dialog.kinds ? dialog.kinds->currentIndex()
                                  : int(dialog.dialog->nameFilters().indexOf(dialog.dialog->selectedNameFilter()));
    // The kind is reported 1-based: position 0 gives 1, and "not found" also gives 1.
    choice.filterIndex = kind >= 0 ? kind + 1 : 1;
    // Absent widgets report 0 or unchecked.
    choice.encodingIndex = dialog.encoding ? dialog.encoding->currentIndex() + dialog.encodingBase : 0;
    choice.targetIndex = dialog.target ? dialog.target->currentIndex() : 0;
    choice.optionChecked = dialog.option && dialog.option->isChecked();
    choice.launchChecked = dialog.launch && dialog.launch->isChecked();
    return choice;
}

FileChoice QtFileChooser::runDialog(const Dialog &dialog)
{
    // exec() blocks in a local event loop until the dialog closes.
    return choiceOf(dialog, dialog.dialog->exec() == QDialog::Accepted);
}

FileChoice QtFileChooser::chooseOpenDocument(const OpenDocumentRequest &request)
{
    // The Dialog is a temporary that lives until the end of this statement, so the QFileDialog is
    // deleted once its answer has been read.
    return runDialog(buildOpenDialog(request, parentWidget()));
}

FileChoice QtFileChooser::chooseSaveDocumentAs(const SaveDocumentRequest &request)
{
    return runDialog(buildSaveAsDialog(request, parentWidget()));
}

FileChoice QtFileChooser::chooseFolder(const FolderRequest &request)
{
    // getExistingDirectory returns an empty string on cancel, which is taken as not accepted.
    const QString folder = QFileDialog::getExistingDirectory(
        parentWidget(), request.title, request.folder,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    FileChoice choice;
    choice.accepted = !folder.isEmpty();
    choice.path = QDir::toNativeSeparators(folder);
    return choice;
}

FileChoice QtFileChooser::chooseExecutable(const ExecutableRequest &request)
{
    // Programs on this system carry no extension: the list shows folders
    // and the files that may be run.
    QFileDialog dialog(parentWidget(), request.title, request.path);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Msg::text(Msg::ExecutableFilter) + u" (*)"_s);
    // QDir::Executable together with Files keeps only runnable files, while AllDirs still lists
    // every folder so the user can move about.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    FileChoice choice;
    // Only the first selected file is returned.
    choice.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (choice.accepted)
        choice.path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return choice;
}

FileChoice QtFileChooser::chooseTextImport(const TextImportRequest &request)
{
    return runDialog(buildTextImportDialog(request, parentWidget()));
}

FileChoice QtFileChooser::chooseTextExport(const TextExportRequest &request)
{
    return runDialog(buildTextExportDialog(request, parentWidget()));
}

FileChoice QtFileChooser::chooseAppFile(const AppFileRequest &request)
{
    return runDialog(buildAppFileDialog(request, parentWidget()));
}

FileChoice QtFileChooser::chooseFile(const FileRequest &request)
{
    return runDialog(buildFileDialog(request, parentWidget()));
}
