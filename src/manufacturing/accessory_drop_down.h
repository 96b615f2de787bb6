#pragma once

#include <QComboBox>
#include <functional>

#include "labels/product_table.h"

namespace vg {

// A drop-down of the accessory rows of the product table, in table order, nothing chosen at
// first. Its entries read either the display name and the package weight ("Cushion-Frame
// (2.5 kg)") or the display name with "SKU: … | … kg | …" in small grey under it.
class AccessoryDropDown : public QComboBox {
    Q_OBJECT

  public:
    enum class Entries { nameAndWeight, nameWithDetails };

    AccessoryDropDown(const QString& objectName, const QString& placeholder, Entries entries,
                      std::function<void(const ProductRow&)> chosen, QWidget* parent = nullptr);

  private:
    QList<ProductRow> rows_;
};

}  // namespace vg
