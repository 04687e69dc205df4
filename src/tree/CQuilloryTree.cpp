#include "tree/CQuilloryTree.h"

#include "CommandIds.h"
#include "document/CQuilloryDoc.h"
#include "document/CommandState.h"
#include "settings/SettingsRegistry.h"
#include "tree/OutlineTreeModel.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

// Settings keep colours as 0x00BBGGRR.
QColor colourFromSetting(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A label is one line: whatever follows a line break would become body text.
QString oneLine(const QString &text)
{
    qsizetype end = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')) {
            end = i;
            break;
        }
    }
    return text.left(end);
}

} // namespace

CQuilloryTree::CQuilloryTree(CQuilloryDoc &doc, QWidget *parent)
    : QTreeView(parent)
    , m_doc(doc)
    , m_model(new OutlineTreeModel(doc.store(), this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are one line each; Qt then need not measure every row of a large
    // outline to lay it out.
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setIconSize(QSize(16, 16));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    // A composition the pane would never show survives a click on another
    // item and then swallows keys; only a label edit takes one.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    connect(m_model, &OutlineTreeModel::renameRequested, this, &CQuilloryTree::onRenameRequested);

    // The hidden header would stretch the column to the pane and cut long
    // labels; the column follows the labels instead (fitColumn).
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Measured over the rows in view only: Qt would otherwise shape up to a
    // thousand labels around them at every fit, the largest part of opening
    // a long outline. Rows scrolled into view widen the column as they come.
    header()->setResizeContentsPrecision(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CQuilloryTree::scheduleFitColumn);
    connect(this, &QTreeView::expanded, this, &CQuilloryTree::scheduleFitColumn);
    connect(this, &QTreeView::collapsed, this, &CQuilloryTree::scheduleFitColumn);
    // Rows scrolled into view may be longer; the column does not shrink
    // under the user's eyes while scrolling.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fitColumn(true); });

    applySettings();
    m_doc.setTreePane(this);
}

CQuilloryTree::~CQuilloryTree()
{
    m_doc.setTreePane(nullptr);
}

void CQuilloryTree::applySettings()
{
    m_expand = m_doc.settings().TreeExpand;
    applyTreeFont();
}

void CQuilloryTree::applyTreeFont()
{
    const QuillorySettings &settings = m_doc.settings();
    m_fontName = settings.Tree_FontName;
    m_fontSize = settings.Tree_FontSize;
    m_textColour = settings.Tree_FontColor;
    m_backColour = settings.Tree_BackColor;

    QFont treeFont = font();
    if (!m_fontName.isEmpty())
        treeFont.setFamily(m_fontName);
    // The size is the character cell in pixels. Settings are not checked
    // when read, so a size of 0 or less keeps the current one.
    if (m_fontSize > 0)
        treeFont.setPixelSize(m_fontSize);
    treeFont.setWeight(QFont::Normal);
    setFont(treeFont);

    // Colours still at their defaults are the look's: a dark look gives a
    // dark tree. Only colours the user chose are the pane's own.
    QPalette colours;
    if (m_textColour != SettingsRegistry::intDefault(SettingId::Tree_FontColor)) {
        const QColor text = colourFromSetting(m_textColour);
        colours.setColor(QPalette::Text, text);
        colours.setColor(QPalette::WindowText, text);
        // Styles that draw branch lines draw them in this colour.
        colours.setColor(QPalette::Dark, text);
    }
    if (m_backColour != SettingsRegistry::intDefault(SettingId::Tree_BackColor)) {
        const QColor back = colourFromSetting(m_backColour);
        colours.setColor(QPalette::Base, back);
        colours.setColor(QPalette::Window, back);
    }
    setPalette(colours);
    viewport()->update();
}

bool CQuilloryTree::handlesCommand(int id)
{
    switch (id) {
    case Cmd::TreeAddAbove:
    case Cmd::TreeAddBelow:
    case Cmd::TreeAddChild:
    case Cmd::TreeMoveUp:
    case Cmd::TreeMoveDown:
    case Cmd::TreeRaiseLevel:
    case Cmd::TreeLowerLevel:
    case Cmd::TreeDelete:
    case Cmd::TreeExpand:
    case Cmd::TreeCollapse:
    case Cmd::TreeUndo:
    case Cmd::TreeRedo:
        return true;
    default:
        return false;
    }
}

void CQuilloryTree::addCommandState(CommandState &state) const
{
    const QModelIndex current = selectionModel()->currentIndex();
    if (!m_doc.store().contains(m_model->numberAt(current)))
        state.treeSelection = CommandState::TreeSelection::None;
    else if (m_model->hasChildren(current))
        state.treeSelection = CommandState::TreeSelection::Branch;
    else
        state.treeSelection = CommandState::TreeSelection::Leaf;
}

bool CQuilloryTree::isCommandEnabled(int id) const
{
    if (!handlesCommand(id))
        return false;
    CommandState state = commandStateOf(m_doc);
    addCommandState(state);
    return commandStatus(id, state).enabled;
}

bool CQuilloryTree::runCommand(int id)
{
    if (!isCommandEnabled(id))
        return false;
    CTreeList &store = m_doc.store();
    const qint32 s = selectedNumber();
    switch (id) {
    case Cmd::TreeAddAbove:
        runEdit(store.editAddAbove(s));
        break;
    case Cmd::TreeAddBelow:
        runEdit(store.editAddBelow(s));
        break;
    case Cmd::TreeAddChild:
        runEdit(store.editAddChild(s));
        break;
    case Cmd::TreeMoveUp:
        runEdit(store.editMoveUp(s));
        break;
    case Cmd::TreeMoveDown:
        runEdit(store.editMoveDown(s));
        break;
    case Cmd::TreeRaiseLevel:
        runEdit(store.editRaiseLevel(s));
        break;
    case Cmd::TreeLowerLevel:
        runEdit(store.editLowerLevel(s));
        break;
    case Cmd::TreeDelete:
        deleteSelected(s);
        break;
    case Cmd::TreeExpand:
        expandAllItems(true);
        break;
    case Cmd::TreeCollapse:
        expandAllItems(false);
        break;
    case Cmd::TreeUndo:
        replayHistory(true);
        break;
    case Cmd::TreeRedo:
        replayHistory(false);
        break;
    }
    emit commandStateChanged();
    return true;
}

void CQuilloryTree::runEdit(const TreeEditResult &result)
{
    m_doc.showNotices(result.notices);
    if (!result.select)
        return;
    rebuildKeepingScroll();
    selectItem(*result.select);
    m_doc.setModified(true);
}

void CQuilloryTree::rebuildKeepingScroll()
{
    // The reset inside the rebuild scrolls back to the first row; a command
    // deep in the outline should leave the view where the user was, and the
    // selection that follows scrolls only if its row is out of sight.
    const int scroll = verticalScrollBar()->value();
    rebuild();
    if (!m_doc.store().items().empty())
        verticalScrollBar()->setValue(scroll);
}

void CQuilloryTree::deleteSelected(qint32 selected)
{
    const std::optional<qint32> result = m_doc.store().editDelete(selected).select;
    if (!result)
        return;
    m_doc.setModified(true);
    if (*result >= 0) {
        // Only the descendants went; the item itself stays selected.
        rebuildKeepingScroll();
        selectItem(*result);
        return;
    }
    // The item went with its subtree. Its rows go the same way, without a
    // rebuild, and the selection moves where a redo of this delete would put
    // it. Qt moves the current row by its own rule while the rows go; the
    // document hears only of the final choice.
    const qint32 next = m_model->neighbourAfterRemoval(selected);
    m_quiet = true;
    m_model->removeItem(selected);
    const QModelIndex target = m_model->indexOfNumber(next);
    if (target.isValid()) {
        setCurrentRow(target);
        scrollTo(target);
    }
    m_quiet = false;
    if (target.isValid())
        m_doc.selectItem(next);
}

void CQuilloryTree::replayHistory(bool undo)
{
    CTreeList &store = m_doc.store();
    const std::optional<qint32> result = undo ? store.undoTree() : store.redoTree();
    if (!result)
        return;
    rebuildKeepingScroll();
    if (*result != -1)
        selectItem(*result);
    // The outline differs from the one last saved as much as after the edit.
    m_doc.setModified(true);
}

void CQuilloryTree::expandAllItems(bool expand)
{
    // Images follow the rows' children by themselves; only the expansion
    // is set here.
    if (expand)
        expandEverything();
    else
        collapseAllItems();
}

void CQuilloryTree::expandEverything()
{
    {
        // One expanded() per branch, tens of thousands in a long outline,
        // would only ask for the fit that is asked for once here.
        const QSignalBlocker quiet(this);
        expandAll();
    }
    scheduleFitColumn();
}

void CQuilloryTree::collapseAllItems()
{
    // collapseAll() lets go of each expanded row's persistent index on its
    // own, looking it up in the model's table of them; with 100,000 rows
    // open that takes twice as long as a model reset, which empties the
    // table at once and forgets every expansion with it. An open label
    // editor would be closed unsaved by the reset, so it keeps Qt's way.
    if (state() == EditingState || m_model->rowCount() == 0) {
        collapseAll();
        return;
    }
    const QModelIndex current = selectionModel()->currentIndex();
    const qint32 number = m_model->numberAt(current);
    m_quiet = true;
    m_model->resetViews();
    // The same item stays current, out of sight inside its collapsed
    // branch as after collapseAll(): the view must not scroll to it, which
    // would open the branch again.
    if (const QModelIndex again = m_model->indexOfNumber(number); again.isValid()) {
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        setCurrentRow(again);
        setAutoScroll(scrolls);
    }
    m_quiet = false;
}

void CQuilloryTree::deleteAllItems()
{
    m_model->clear();
    emit commandStateChanged();
}

void CQuilloryTree::setItemLabel(qint32 number, const QString &label)
{
    m_model->setLabel(number, label);
}

void CQuilloryTree::setSelectedLabel(const QString &label)
{
    // The label is the document's current item's. The current row can
    // already be another one: a click on it is what ends an in-place
    // rename, and the rename arrives before the document hears of the click.
    qint32 number = m_doc.currentNumber();
    if (!m_model->indexOfNumber(number).isValid())
        number = selectedNumber();
    if (number >= 0)
        m_model->setLabel(number, label);
}

void CQuilloryTree::rebuild()
{
    if (m_doc.store().items().empty()) {
        // Nothing to show; rows left over would stand for items that are gone.
        if (m_model->rowCount() > 0)
            m_model->clear();
        emit commandStateChanged();
        return;
    }
    const bool updating = updatesEnabled();
    setUpdatesEnabled(false);
    m_model->rebuild();
    // The first top-level row is the head of the outline; selecting it makes
    // it the document's current item.
    setCurrentRow(m_model->index(0, 0));
    // The reset has closed every branch already.
    if (m_expand != 0)
        expandEverything();
    else
        collapseAll();
    setUpdatesEnabled(updating);
    emit commandStateChanged();
}

void CQuilloryTree::selectItem(qint32 number)
{
    const QModelIndex index = m_model->indexOfNumber(number);
    if (!index.isValid())
        return;
    setCurrentRow(index);
    // Opens the collapsed branches above it.
    scrollTo(index);
}

void CQuilloryTree::setCurrentRow(const QModelIndex &index)
{
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

qint32 CQuilloryTree::selectedNumber() const
{
    return m_model->numberAt(selectionModel()->currentIndex());
}

void CQuilloryTree::commitLabelEdit()
{
    if (state() != EditingState)
        return;
    // indexWidget() also finds the editor that edit() opened.
    QWidget *const editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CQuilloryTree::onCurrentChanged(const QModelIndex &current)
{
    if (m_quiet)
        return;
    const qint32 number = m_model->numberAt(current);
    if (number >= 0)
        m_doc.selectItem(number);
    emit commandStateChanged();
}

void CQuilloryTree::onRenameRequested(qint32 number, const QString &text)
{
    const QString label = oneLine(text);
    // Confirming the text as it was is no rename.
    if (label == m_model->label(number))
        return;
    if (number != m_doc.currentNumber()) {
        m_doc.selectItem(number);
        if (number != m_doc.currentNumber())
            return;
    }
    m_doc.renameCurrent(label);
    emit commandStateChanged();
}

void CQuilloryTree::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    m_doc.setEditorActive(false);
    emit commandStateChanged();
}

void CQuilloryTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    // A document given its content before the pane existed is shown now.
    if (m_model->rowCount() == 0 && !m_doc.store().items().empty())
        rebuild();
}

void CQuilloryTree::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitColumn();
}

void CQuilloryTree::scheduleFitColumn()
{
    // A rebuild inserts, expands and selects in one go: measured once after.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        fitColumn();
    });
}

void CQuilloryTree::fitColumn(bool growOnly)
{
    if (!model() || model()->columnCount() == 0)
        return;
    const int width = std::max(sizeHintForColumn(0), viewport()->width());
    const int now = columnWidth(0);
    if (width != now && (!growOnly || width > now))
        setColumnWidth(0, width);
}

bool CQuilloryTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTreeView::edit(index, trigger, event);
    acceptInputMethod(state() == EditingState);
    return editing;
}

void CQuilloryTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    acceptInputMethod(state() == EditingState);
}

void CQuilloryTree::inputMethodEvent(QInputMethodEvent *event)
{
    // Outside a label edit a commit would search the rows and move the
    // selection by text nobody saw being typed.
    if (state() != EditingState) {
        event->ignore();
        return;
    }
    QTreeView::inputMethodEvent(event);
}

QVariant CQuilloryTree::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return state() == EditingState;
    return QTreeView::inputMethodQuery(query);
}

void CQuilloryTree::acceptInputMethod(bool accept)
{
    if (testAttribute(Qt::WA_InputMethodEnabled) == accept)
        return;
    setAttribute(Qt::WA_InputMethodEnabled, accept);
    // A composition the pane still has is dropped with the permission.
    if (!accept && hasFocus())
        QGuiApplication::inputMethod()->reset();
}

QItemSelectionModel::SelectionFlags CQuilloryTree::selectionCommand(const QModelIndex &index,
                                                                    const QEvent *event) const
{
    // The selected row is the document's current item: it can move, never
    // vanish (Ctrl+click on it, or a click below the rows, would clear it).
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    if (flags.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return flags;
}
