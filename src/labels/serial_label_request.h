#pragma once

#include <QString>
#include <optional>

#include "labels/dymo_label_format.h"
#include "labels/product_table.h"

namespace vg {

// What a label document is made of: the device's serial number and device-type text
// ("STADEX", "Adlox", a table key), which pages to add and the package data of the
// logistics label (taken from the product table when left out).
struct SerialLabelRequest {
    QString deviceType;
    QString serialNumber;
    bool includeLogisticsLabel = false;
    DymoLabelFormat labelFormat = DymoLabelFormat::defaultFormat();
    // The second plate of a pair: printed on the logistics label and encoded on the QR page.
    std::optional<QString> pairedSerialNumber;
    bool includeMaxLoadLabel = true;
    bool includeSerialLabel = true;
    std::optional<QString> packageDimensions;
    std::optional<QString> packageWeight;
    std::optional<QString> productDisplayName;
    std::optional<QString> productSku;
    // The plate's colour variant ("Blue", "Grey"): which plate row fills the logistics label
    // where the SKU and name are left out.
    std::optional<QString> plateColor;
};

// A label document of a product-table row.
struct SpecsLabelRequest {
    bool includeLogisticsLabel = false;
    DymoLabelFormat labelFormat = DymoLabelFormat::defaultFormat();
    QString serialNumber;
    ProductRow product;
    bool includeMaxLoadLabel = true;
    bool includeSerialLabel = true;
    std::optional<QString> pairedSerialNumber;

    // The plain request: the row's key, display name, SKU, weight and dimensions; the
    // max-load label only for plate and groin rows.
    SerialLabelRequest toLabelRequest() const;
};

}  // namespace vg
