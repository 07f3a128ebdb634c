// A grid cell drawn as the style draws it, its text laid out once: the style's own drawing lays a
// text out four times over (to place it, to elide it, to place the elided text, to draw it),
// which a grid of Chinese names and addresses feels on every repaint.  The lines so set are kept
// for the next repaint of any grid (a row selected, a window activated or opened again).
#pragma once

#include <QStyledItemDelegate>

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
