#include "tree/CQuilloryTree.h"

#include "CommandIds.h"
#include "document/CQuilloryDoc.h"
#include "document/CommandState.h"
#include "settings/SettingsRegistry.h"
#include "tree/OutlineRowDelegate.h"
#include "tree/OutlineTreeModel.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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
    : QListView(parent)
    , m_doc(doc)
    , m_model(new OutlineTreeModel(doc.store(), this))
{
    setModel(m_model);
    setItemDelegate(new OutlineRowDelegate(*this, *m_model));
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are one line each, as wide as the column: Qt then keeps only a
    // position per row and need not measure every row of a large outline.
    setUniformItemSizes(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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

    // The column follows the labels in view (fitColumn), measured over
    // those rows only: shaping every label of a long outline would be the
    // largest part of opening it. Rows scrolled into view widen the column
    // as they come.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CQuilloryTree::reselectHiddenItem);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &CQuilloryTree::reselectHiddenItem);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CQuilloryTree::scheduleFitColumn);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CQuilloryTree::scheduleFitColumn);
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
    const qint32 selected = selectedNumber();
    if (!m_doc.store().contains(selected))
        state.treeSelection = CommandState::TreeSelection::None;
    else if (m_model->isBranch(selected))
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
    m_hiddenSelection = -1;
    m_model->showItem(next);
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
        expandAll();
    else
        collapseAll();
}

void CQuilloryTree::expandAll()
{
    // An open label editor would be closed unsaved by the reset.
    commitLabelEdit();
    const qint32 selected = selectedNumber();
    const int scroll = verticalScrollBar()->value();
    m_model->setAllExpanded(true);
    m_hiddenSelection = -1;
    setCurrentRowQuietly(m_model->indexOfNumber(selected));
    verticalScrollBar()->setValue(scroll);
}

void CQuilloryTree::collapseAll()
{
    commitLabelEdit();
    const qint32 selected = selectedNumber();
    m_model->setAllExpanded(false);
    // The same item stays selected, out of sight inside its closed branch
    // unless it is at the top: the view must not scroll to it, which would
    // open the branch again.
    m_hiddenSelection = -1;
    const QModelIndex again = m_model->indexOfNumber(selected);
    if (again.isValid())
        setCurrentRowQuietly(again);
    else if (m_model->hasRow(selected))
        m_hiddenSelection = selected;
}

void CQuilloryTree::setExpanded(qint32 number, bool expanded)
{
    if (!m_model->isBranch(number) || m_model->isExpanded(number) == expanded)
        return;
    if (!expanded) {
        // A selected row about to go out of sight keeps its item selected
        // without a row; Qt would move the selection to a neighbour.
        const QModelIndex current = currentIndex();
        const qint32 selected = m_model->numberAt(current);
        bool inside = false;
        for (qint32 p = m_model->parentOf(selected); p >= 0 && !inside; p = m_model->parentOf(p))
            inside = p == number;
        if (inside) {
            m_quiet = true;
            selectionModel()->clear();
            m_quiet = false;
            m_hiddenSelection = selected;
        }
    }
    m_model->setExpanded(number, expanded);
    if (expanded)
        reselectHiddenItem();
}

bool CQuilloryTree::isExpanded(qint32 number) const
{
    return m_model->isExpanded(number);
}

void CQuilloryTree::reselectHiddenItem()
{
    if (m_hiddenSelection < 0)
        return;
    const QModelIndex shown = m_model->indexOfNumber(m_hiddenSelection);
    if (!shown.isValid())
        return;
    m_hiddenSelection = -1;
    setCurrentRowQuietly(shown);
}

void CQuilloryTree::setCurrentRowQuietly(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    m_quiet = true;
    setCurrentRow(index);
    m_quiet = false;
    setAutoScroll(scrolls);
}

void CQuilloryTree::deleteAllItems()
{
    m_model->clear();
    m_hiddenSelection = -1;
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
        m_hiddenSelection = -1;
        emit commandStateChanged();
        return;
    }
    const bool updating = updatesEnabled();
    setUpdatesEnabled(false);
    m_model->rebuild(m_expand != 0);
    m_hiddenSelection = -1;
    // The first top-level row is the head of the outline; selecting it makes
    // it the document's current item.
    setCurrentRow(m_model->index(0, 0));
    setUpdatesEnabled(updating);
    emit commandStateChanged();
}

void CQuilloryTree::selectItem(qint32 number)
{
    if (!m_model->hasRow(number))
        return;
    // Opens the closed branches above it.
    m_model->showItem(number);
    const QModelIndex index = m_model->indexOfNumber(number);
    m_hiddenSelection = -1;
    setCurrentRow(index);
    scrollTo(index);
}

void CQuilloryTree::setCurrentRow(const QModelIndex &index)
{
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

qint32 CQuilloryTree::selectedNumber() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid())
        return m_model->numberAt(current);
    return m_model->hasRow(m_hiddenSelection) ? m_hiddenSelection : -1;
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
    if (current.isValid())
        m_hiddenSelection = -1;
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
    QListView::focusInEvent(event);
    m_doc.setEditorActive(false);
    emit commandStateChanged();
}

void CQuilloryTree::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    // A document given its content before the pane existed is shown now.
    if (m_model->rowCount() == 0 && !m_doc.store().items().empty())
        rebuild();
}

void CQuilloryTree::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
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

int CQuilloryTree::indentation() const
{
    return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

int CQuilloryTree::rowWidth(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return static_cast<const OutlineRowDelegate *>(itemDelegate())->naturalWidth(option, index);
}

int CQuilloryTree::labelsWidth() const
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return -1;
    // The rows in view; before the pane is laid out, as many as a page
    // from the top would hold.
    int first = std::max(0, indexAt(QPoint(0, 0)).row());
    const int height = std::max(1, sizeHintForRow(first));
    const int page = std::max(viewport()->height(), 1) / height + 1;
    const int last = std::min(rows - 1, first + page);
    int width = 0;
    for (int row = first; row <= last; ++row)
        width = std::max(width, rowWidth(m_model->index(row, 0)));
    return width;
}

QRect CQuilloryTree::labelRect(const QModelIndex &index) const
{
    QRect rect = visualRect(index);
    if (rect.isValid())
        rect.setLeft(rect.left() + indentation() * (m_model->depthAtRow(index.row()) + 1));
    return rect;
}

void CQuilloryTree::fitColumn(bool growOnly)
{
    const int width = std::max(labelsWidth(), viewport()->width());
    const int now = m_columnWidth;
    if (width != now && (!growOnly || width > now)) {
        m_columnWidth = width;
        // Every row takes the new width: one layout pass over the rows'
        // positions, before the next paint. Laying out here, inside a
        // scroll, would scroll again.
        scheduleDelayedItemsLayout();
    }
}

bool CQuilloryTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QListView::edit(index, trigger, event);
    acceptInputMethod(state() == EditingState);
    return editing;
}

void CQuilloryTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListView::closeEditor(editor, hint);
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
    QListView::inputMethodEvent(event);
}

QVariant CQuilloryTree::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return state() == EditingState;
    return QListView::inputMethodQuery(query);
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
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

QModelIndex CQuilloryTree::indicatorAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const int depth = m_model->depthAtRow(index.row());
    const int x = pos.x() - visualRect(index).left();
    const int indent = indentation();
    if (x < depth * indent || x >= (depth + 1) * indent)
        return {};
    return index;
}

void CQuilloryTree::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // A new label changes no row's size (rows are uniform, the column is
    // fitted on its own): the list view would lay out every row again.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// The keys and clicks a tree view takes, the way it takes them.

QModelIndex CQuilloryTree::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = currentIndex();
    if (!current.isValid() && m_model->hasRow(m_hiddenSelection)) {
        // The selected item is out of sight: keys move from the row of the
        // closed branch it is in.
        qint32 shown = m_model->parentOf(m_hiddenSelection);
        while (shown >= 0 && !m_model->isShown(shown))
            shown = m_model->parentOf(shown);
        const QModelIndex base = m_model->indexOfNumber(shown);
        if (cursorAction == MoveUp || cursorAction == MoveLeft || cursorAction == MovePrevious)
            return base;
        if (cursorAction == MoveDown || cursorAction == MoveNext || cursorAction == MoveRight) {
            const QModelIndex below = m_model->index(base.row() + 1, 0);
            return below.isValid() ? below : base;
        }
        return QListView::moveCursor(cursorAction, modifiers);
    }
    if (!current.isValid() || (cursorAction != MoveLeft && cursorAction != MoveRight))
        return QListView::moveCursor(cursorAction, modifiers);

    const qint32 number = m_model->numberAt(current);
    const bool intoChildren = style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this);
    if ((cursorAction == MoveLeft) != isRightToLeft()) {
        if (m_model->isExpanded(number)) {
            setExpanded(number, false);
        } else if (intoChildren && m_model->parentOf(number) >= 0) {
            return m_model->indexOfNumber(m_model->parentOf(number));
        } else {
            QScrollBar *bar = horizontalScrollBar();
            bar->setValue(bar->value() - bar->singleStep());
        }
        return current;
    }
    if (m_model->isBranch(number) && !m_model->isExpanded(number)) {
        setExpanded(number, true);
    } else if (intoChildren && m_model->isBranch(number)) {
        return m_model->index(current.row() + 1, 0);
    } else {
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + bar->singleStep());
    }
    return current;
}

void CQuilloryTree::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && state() != EditingState) {
        const qint32 number = m_model->numberAt(current);
        switch (event->key()) {
        case Qt::Key_Asterisk:
            m_model->expandSubtree(number);
            break;
        case Qt::Key_Plus:
            setExpanded(number, true);
            break;
        case Qt::Key_Minus:
            setExpanded(number, false);
            break;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void CQuilloryTree::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex indicator = indicatorAt(pos);
    m_pressed = indexAt(pos);
    if (indicator.isValid()) {
        // A click on the indicator opens or closes the branch and selects
        // nothing.
        if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonPress) {
            const qint32 number = m_model->numberAt(indicator);
            setExpanded(number, !m_model->isExpanded(number));
        }
        return;
    }
    QListView::mousePressEvent(event);
}

void CQuilloryTree::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex indicator = indicatorAt(event->position().toPoint());
    if (!indicator.isValid()) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    if (state() == DragSelectingState || state() == DraggingState)
        setState(NoState);
    if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonRelease) {
        const qint32 number = m_model->numberAt(indicator);
        setExpanded(number, !m_model->isExpanded(number));
    }
}

void CQuilloryTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (state() != NoState || !viewport()->rect().contains(pos) || indicatorAt(pos).isValid())
        return;
    const QPersistentModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    if (m_pressed != index) {
        mousePressEvent(event);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
    // A double click that opened no editor opens or closes the branch.
    if (state() == NoState && index.isValid()) {
        const qint32 number = m_model->numberAt(index);
        if (m_model->isBranch(number))
            setExpanded(number, !m_model->isExpanded(number));
    }
}
