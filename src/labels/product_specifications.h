#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vg {

// One of the maker's sellable items with what its labels print: product name, colour
// variant, package size and weight. The table is fixed and compiled in.
struct ProductSpecifications {
    QString key;
    QString productName;
    QString productCode;
    std::optional<QString> colorCode;
    std::optional<QString> colorName;
    // Length, width and height in whole centimetres joined by "×", then " cm".
    QString packageDimensions;
    double packageWeightKg = 0;
    bool isPlateFamily = false;
    bool isAccessory = false;

    // The rows of the table; the two plate rows share the key "STADEX".
    static const ProductSpecifications stadexBlue;
    static const ProductSpecifications stadexGrey;
    static const ProductSpecifications adlox;
    static const ProductSpecifications harnex;
    static const ProductSpecifications tenvo;
    static const ProductSpecifications stadexFlightCase;
    static const ProductSpecifications stadexFlightCasePro;
    static const ProductSpecifications stadexConnectorCable;
    static const ProductSpecifications usbBCable;
    static const ProductSpecifications cushionFrame;
    static const ProductSpecifications cushionFramePro;
    static const ProductSpecifications wirelessModule;

    // The row for a device-type text, found by keywords of its upper-case form; the plate
    // colour comes from `color` or, without one, from a parenthesised part of the text
    // ("Stadex (Grey)"). Nothing for a text of no known product.
    static std::optional<ProductSpecifications> getSpecs(const QString& deviceType,
                                                         const std::optional<QString>& color = {});
    // The twelve rows in table order.
    static QList<ProductSpecifications> allSpecs();

    // "Stadex (Blue)", or the product name alone for a row without a colour.
    QString displayName() const;
    // "Stadex-Grey", or the product name alone for a row without a colour.
    QString generateSKU() const;
    // The package weight with exactly one decimal ("21.3", "8.0").
    QString formattedWeight() const;

    friend bool operator==(const ProductSpecifications&, const ProductSpecifications&) = default;
};

}  // namespace vg
