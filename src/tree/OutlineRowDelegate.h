#pragma once
#include <QStyledItemDelegate>

class CQuilloryTree;
class OutlineTreeModel;

// A row of the tree pane as a tree view draws it: the branch area with the
// style's indicators at each level, then the icon and the label. Every row
// is as wide as the pane's column and as high as the first.
class OutlineRowDelegate : public QStyledItemDelegate
{
public:
    OutlineRowDelegate(CQuilloryTree &pane, const OutlineTreeModel &model);

    int branchWidth(const QModelIndex &index) const;
    // The width the row's label needs, indentation included.
    int naturalWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    CQuilloryTree &m_pane;
    const OutlineTreeModel &m_model;
};
