/*
 * Fills a combo box with the accessory rows and hands the chosen row to a callback. The entries
 * are added in the order of the stored rows, so an entry's index is also its row's index; sorting
 * or inserting entries would break that link.
 */
#include "manufacturing/accessory_drop_down.h"

#include "manufacturing/label_screen_support.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/two_line_item_delegate.h"

namespace vg {

AccessoryDropDown::AccessoryDropDown(const QString& objectName, const QString& placeholder,
                                     Entries entries, std::function<void(const ProductRow&)> chosen,
                                     QWidget* parent)
    : QComboBox(parent), rows_(LabelScreenSupport::accessoryRows()) {
    setObjectName(objectName);
    setPlaceholderText(placeholder);
    if (entries == Entries::nameWithDetails) {
        setItemDelegate(new TwoLineItemDelegate(this));
    }
    for (const ProductRow& row : rows_) {
        if (entries == Entries::nameAndWeight) {
            addItem(row.displayName() + QStringLiteral(" (") + row.formattedWeight() +
                    QStringLiteral(" kg)"));
            continue;
        }
        addItem(row.displayName());
        // The entry just added is the last one, so its subtitle goes to count() - 1.
        setItemData(count() - 1,
                    QStringLiteral("SKU: ") + row.generateSKU() + QStringLiteral(" | ") +
                        row.formattedWeight() + QStringLiteral(" kg | ") + row.packageDimensions,
                    TwoLineItemDelegate::subtitleRole);
    }
    // Without a current entry the combo box shows the placeholder.
    setCurrentIndex(-1);
    LabelViewStyle::styleDropDown(this);
    // Qt emits activated only for a choice by the user, so setting the index in code does not call
    // back.
    connect(this, &QComboBox::activated, this, [this, chosen = std::move(chosen)](int index) {
        if (chosen && index >= 0 && index < rows_.size()) {
            chosen(rows_.at(index));
        }
    });
}

}  // namespace vg

#include "moc_accessory_drop_down.cpp"
