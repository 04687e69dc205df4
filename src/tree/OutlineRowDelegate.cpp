/*
 * Draws each row of the pane's flat list the way a tree view would, and sizes it: a branch area of
 * one indentation per level plus one, filled with the style's branch indicators, then the ordinary
 * styled cell to its right. Depth and sibling lines come from the outline model, and indentation
 * and column width from the pane, so the painted label, the editor and the size hint all start at
 * the same offset.
 */
#include "tree/OutlineRowDelegate.h"

#include "tree/CQuilloryTree.h"
#include "tree/OutlineTreeModel.h"

#include <QPainter>

OutlineRowDelegate::OutlineRowDelegate(CQuilloryTree &pane, const OutlineTreeModel &model)
    : QStyledItemDelegate(&pane)
    , m_pane(pane)
    , m_model(model)
{
}

int OutlineRowDelegate::branchWidth(const QModelIndex &index) const
{
    // One indentation per ancestor plus one for the row's own indicator: at 20 pixels, an item two
    // levels down gets 60.
    return m_pane.indentation() * (m_model.depthAtRow(index.row()) + 1);
}

int OutlineRowDelegate::naturalWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return branchWidth(index) + QStyledItemDelegate::sizeHint(option, index).width();
}

QSize OutlineRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    // Once the pane has fixed a column width, every row takes it, so rows line up and the scroll
    // bar covers the longest label; before that, each row asks for what it needs itself.
    const int width = m_pane.columnWidth() > 0 ? m_pane.columnWidth() : branchWidth(index) + natural.width();
    return QSize(width, natural.height());
}

void OutlineRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const OutlineTreeModel::RowShape shape = m_model.rowShape(index.row());
    const int indent = m_pane.indentation();
    QStyle *style = m_pane.style();
    const QRect branches(option.rect.left(), option.rect.top(), indent * (shape.depth + 1),
                         option.rect.height());

    QStyleOptionViewItem branchOption = option;
    branchOption.rect = branches;
    branchOption.showDecorationSelected =
        style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, &m_pane);
    // The selection reaches into the branch area where the style says so.
    if (branchOption.showDecorationSelected)
        style->drawPrimitive(QStyle::PE_PanelItemViewRow, &branchOption, painter, &m_pane);

    QStyle::State flags = QStyle::State_None;
    if (m_pane.isEnabled())
        flags |= QStyle::State_Enabled;
    if (m_pane.hasFocus())
        flags |= QStyle::State_Active;
    if (option.state.testFlag(QStyle::State_Selected))
        flags |= QStyle::State_Selected;
    const bool hoverRow = branchOption.showDecorationSelected && option.state.testFlag(QStyle::State_MouseOver);
    // Each level gets one indicator cell. State_Sibling at a level makes the style carry the
    // vertical line on to a later sibling at that level, and only the row's own level gets the
    // item, children and open marks.
    for (int level = shape.depth; level >= 0; --level) {
        branchOption.rect = QRect(branches.left() + level * indent, branches.top(), indent, branches.height());
        branchOption.state = flags;
        if (shape.laterSibling.at(level))
            branchOption.state |= QStyle::State_Sibling;
        if (level == shape.depth) {
            branchOption.state |= QStyle::State_Item;
            if (shape.branch)
                branchOption.state |= QStyle::State_Children;
            if (shape.expanded)
                branchOption.state |= QStyle::State_Open;
        }
        // Hover shows in the branch area only where the selection also reaches into it.
        branchOption.state.setFlag(QStyle::State_MouseOver, hoverRow);
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &branchOption, painter, &m_pane);
    }

    QStyleOptionViewItem cell = option;
    // The icon and label start just right of the branch area, where the editor is also placed.
    cell.rect.setLeft(branches.right() + 1);
    QStyledItemDelegate::paint(painter, cell, index);
}

void OutlineRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    // The in-place editor starts at the label, not over the indentation.
    cell.rect.setLeft(option.rect.left() + branchWidth(index));
    QStyledItemDelegate::updateEditorGeometry(editor, cell, index);
}
