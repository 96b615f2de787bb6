#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vg {

// One of the maker's sellable items with what its labels print: product name, colour
// variant, package size and weight. The table is fixed and compiled in.
struct ProductRow {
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
    static const ProductRow stadexBlue;
    static const ProductRow stadexGrey;
    static const ProductRow adlox;
    static const ProductRow harnex;
    static const ProductRow tenvo;
    static const ProductRow stadexFlightCase;
    static const ProductRow stadexFlightCasePro;
    static const ProductRow stadexConnectorCable;
    static const ProductRow usbBCable;
    static const ProductRow cushionFrame;
    static const ProductRow cushionFramePro;
    static const ProductRow wirelessModule;

    // The row for a device-type text, found by keywords of its upper-case form; the plate
    // colour comes from `color` or, without one, from a parenthesised part of the text
    // ("Stadex (Grey)"). Nothing for a text of no known product.
    static std::optional<ProductRow> getSpecs(const QString& deviceType,
                                              const std::optional<QString>& color = {});
    // The twelve rows in table order.
    static QList<ProductRow> allSpecs();

    // "Stadex (Blue)", or the product name alone for a row without a colour.
    QString displayName() const;
    // "Stadex-Grey", or the product name alone for a row without a colour.
    QString generateSKU() const;
    // The package weight with exactly one decimal ("21.3", "8.0").
    QString formattedWeight() const;

    friend bool operator==(const ProductRow&, const ProductRow&) = default;
};

}  // namespace vg
