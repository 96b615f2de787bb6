/*
 * Lets the user pick one device from a list and reports the choice through the close callback. A
 * click on an entry passes its row, and Cancel passes an invalid QVariant, so the first entry's 0
 * stays distinct from no choice. The row serves as an index into the caller's vector, so the list
 * must keep the vector's order.
 */
#include "manufacturing/device_choice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "manufacturing/label_view_style.h"
#include "manufacturing/two_line_item_delegate.h"
#include "widgets/material_color.h"

namespace vg {

namespace {
constexpr int kWidth = 360;
constexpr int kDeviceChoiceDialogPadding = 24;
}  // namespace

DeviceChoiceDialog::DeviceChoiceDialog(const std::vector<AvailableUsbDevice>& devices,
                                       std::function<void(QVariant result)> close, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("select_device_dialog"));
    setFixedWidth(kWidth);

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("select_device_list"));
    list->setItemDelegate(new TwoLineItemDelegate(list));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: %1; }"
                       "QListWidget::item:hover { background: %2; }")
            .arg(LabelViewStyle::rgb(colors::lightText), LabelViewStyle::rgb(colors::panel)));
    for (const AvailableUsbDevice& device : devices) {
        // Giving the list as parent appends the item at once, so row n shows devices[n]. Sorting
        // or filtering the list would break the index that is handed back.
        auto* item = new QListWidgetItem(QString::fromStdString(device.serialNumber()), list);
        item->setData(TwoLineItemDelegate::subtitleRole,
                      QString::fromStdString(device.productName()));
    }
    // The row heights come from the delegate and the items, so both must be in place before this
    // sum. Five rows of 50 give 250 + 4 = 254; seven would give 354 and are held to 320, where the
    // list scrolls. With no devices the height is 4.
    int listHeight = 0;
    for (int row = 0; row < list->count(); ++row) {
        listHeight += list->sizeHintForRow(row);
    }
    list->setFixedHeight(std::min(listHeight + 4, 320));
    // The callback is copied into both connections, so it does not depend on the constructor's
    // parameter living on.
    connect(list, &QListWidget::itemClicked, this,
            [list, close](QListWidgetItem* item) { close(list->row(item)); });

    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("select_device_cancel"));
    LabelViewStyle::styleText(cancel);
    connect(cancel, &QPushButton::clicked, this, [close] { close(QVariant()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    // The bottom margin is half of the others, 12 instead of 24, below the button row.
    layout->setContentsMargins(kDeviceChoiceDialogPadding, kDeviceChoiceDialogPadding,
                               kDeviceChoiceDialogPadding, kDeviceChoiceDialogPadding / 2);
    layout->setSpacing(12);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Select Device"), 20, true,
                                           QStringLiteral("select_device_title")));
    layout->addWidget(list);
    layout->addLayout(buttons);
}

void DeviceChoiceDialog::paintEvent(QPaintEvent*) {
    LabelViewStyle::paintDialog(*this);
}

}  // namespace vg

#include "moc_device_choice_dialog.cpp"
