#pragma once

#include <QStyledItemDelegate>

namespace vg {

// Draws a list entry as its text with a smaller grey line under it (the entry's
// `subtitleRole` data): the accessory entries of the label tab, the devices of the device
// choice.
class TwoLineItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int subtitleRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace vg
