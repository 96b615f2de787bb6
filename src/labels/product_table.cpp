/*
 * Keeps the fixed table of items that labels describe and finds a row from loosely written
 * device-type text. getSpecs upper-cases the text, settles a colour from the argument or the
 * brackets, then tries keywords in a set order and returns a copy of the first row that fits. The
 * remaining row methods build the printed name, SKU and weight from one row's fields; whether the
 * row has a colour name decides the form of the first two.
 */
#include "labels/product_table.h"

#include <QRegularExpression>

#include "core/debug_log.h"

namespace vg {

namespace {

void logProductRow(const QString& line) {
    DebugLog::write(line.toStdString());
}

// Looks for each word anywhere in the text and in any order, so "CASE FOR FLIGHT" satisfies FLIGHT
// and CASE. The comparison is case-sensitive, which is why getSpecs passes upper-case text.
bool containsAll(const QString& text, std::initializer_list<QLatin1StringView> words) {
    for (const auto& word : words) {
        if (!text.contains(word)) {
            return false;
        }
    }
    return true;
}

// The part between the first "(" followed by something other than ")" and the next ")".
std::optional<QString> parenthesisedColor(const QString& upper) {
    static const QRegularExpression pattern(QStringLiteral("\\(([^)]+)\\)"));
    const auto match = pattern.match(upper);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The group needs at least one character: "()" gives no match, while "( )" matches and trims
    // to an empty colour.
    return match.captured(1).trimmed();
}

ProductRow plateRow(bool grey) {
    if (grey) {
        logProductRow(QStringLiteral("  Returning stadexGrey"));
        return ProductRow::stadexGrey;
    }
    logProductRow(QStringLiteral("  Returning stadexBlue (default)"));
    return ProductRow::stadexBlue;
}

}  // namespace

// The values are matched to the struct's fields by position, ending with isPlateFamily and
// isAccessory; swapping two fields of the same type in the struct would still compile and mislabel
// the rows. The rows are built at start-up, so static objects in other source files must not read
// them while being built themselves.
const ProductRow ProductRow::stadexBlue{"STADEX",      "Stadex", "PL", "BLU", "Blue",
                                        "60×40×20 cm", 21.3,     true, false};
// Differs from stadexBlue only in the colour code and name; a new size or weight has to be entered
// in both rows to keep them alike.
const ProductRow ProductRow::stadexGrey{"STADEX",      "Stadex", "PL", "GRY", "Grey",
                                        "60×40×20 cm", 21.3,     true, false};
const ProductRow ProductRow::adlox{"ADLOX",       "Adlox", "GR",  std::nullopt, std::nullopt,
                                   "60×40×20 cm", 5.8,     false, false};
const ProductRow ProductRow::harnex{"HARNEX",      "Harnex", "NO",  std::nullopt, std::nullopt,
                                    "60×40×20 cm", 5.8,      false, false};
const ProductRow ProductRow::tenvo{"TENVO",       "Tenvo", "CB",  std::nullopt, std::nullopt,
                                   "30×30×15 cm", 2.6,     false, false};
const ProductRow ProductRow::stadexFlightCase{
    "STADEX_FLIGHT_CASE", "Case-Stadex", "ACC", std::nullopt, std::nullopt,
    "70×50×30 cm",        8.0,           false, true};
const ProductRow ProductRow::stadexFlightCasePro{"STADEX_FLIGHT_CASE_PRO",
                                                 "Pro-Case-Stadex",
                                                 "ACC",
                                                 std::nullopt,
                                                 std::nullopt,
                                                 "70×53×30 cm",
                                                 10.9,
                                                 false,
                                                 true};
const ProductRow ProductRow::stadexConnectorCable{"STADEX_CONNECTOR_CABLE",
                                                  "Stadex-Connector-cable",
                                                  "ACC",
                                                  std::nullopt,
                                                  std::nullopt,
                                                  "11×9×6 cm",
                                                  0.3,
                                                  false,
                                                  true};
const ProductRow ProductRow::usbBCable{"USB_B_CABLE", "USB-B-to-USB-C-cable",
                                       "ACC",         std::nullopt,
                                       std::nullopt,  "11×9×6 cm",
                                       0.3,           false,
                                       true};
const ProductRow ProductRow::cushionFrame{"CUSHION_FRAME",
                                          "Cushion-Frame",
                                          "ACC",
                                          std::nullopt,
                                          std::nullopt,
                                          "92×22×22 cm",
                                          2.5,
                                          false,
                                          true};
const ProductRow ProductRow::cushionFramePro{"CUSHION_FRAME_PRO",
                                             "Cushion-Frame-Pro",
                                             "ACC",
                                             std::nullopt,
                                             std::nullopt,
                                             "120×30×30 cm",
                                             8.0,
                                             false,
                                             true};
const ProductRow ProductRow::wirelessModule{"WIRELESS_MODULE",
                                            "Vigrant-Wireless",
                                            "WM",
                                            std::nullopt,
                                            std::nullopt,
                                            "11×9×6 cm",
                                            0.4,
                                            false,
                                            true};

// "Stadex (Grey)" without a colour argument becomes "STADEX (GREY)", gives the colour "GREY" and
// so the grey row; with the argument "Blue" the same text gives the blue row.
std::optional<ProductRow> ProductRow::getSpecs(const QString& deviceType,
                                               const std::optional<QString>& color) {
    const QString upper = deviceType.toUpper();
    std::optional<QString> upperColor;
    if (color) {
        upperColor = color->toUpper();
    }
    logProductRow(QStringLiteral("ProductRow.getSpecs called with:"));
    logProductRow(QStringLiteral("  deviceType: ") + deviceType + QStringLiteral(" (upper: ") +
                  upper + u')');
    logProductRow(QStringLiteral("  color: ") + color.value_or(QStringLiteral("null")) +
                  QStringLiteral(" (upper: ") + upperColor.value_or(QStringLiteral("null")) + u')');

    // A colour argument, even an empty one, keeps the brackets from being read. Finding both
    // brackets does not ensure a colour: "STADEX ()" passes this test but leaves upperColor unset.
    if (!upperColor && upper.contains(u'(') && upper.contains(u')')) {
        upperColor = parenthesisedColor(upper);
        if (upperColor) {
            logProductRow(QStringLiteral("  Extracted color from deviceType: ") + *upperColor);
        }
    }

    // The first test that fits returns, so a text holding STADEX gives a plate row whatever other
    // keywords it holds.
    if (upper.contains(QLatin1StringView("STADEX"))) {
        if (!upperColor) {
            return plateRow(false);
        }
        // "GR" alone decides: it already covers "GREY" and "GRAY" (and, as it happens, green).
        const bool grey = upperColor->contains(QLatin1StringView("GR"));
        logProductRow(QStringLiteral("  Checking if color matches Grey: ") +
                      (grey ? QStringLiteral("true") : QStringLiteral("false")));
        // An unknown colour falls back to blue: "RED" holds no "GR" and gives stadexBlue.
        return plateRow(grey);
    }
    if (upper.contains(QLatin1StringView("ADLOX"))) {
        return adlox;
    }
    if (upper.contains(QLatin1StringView("HARNEX"))) {
        return harnex;
    }
    if (upper.contains(QLatin1StringView("TENVO"))) {
        return tenvo;
    }
    if (containsAll(upper, {QLatin1StringView("FLIGHT"), QLatin1StringView("CASE")})) {
        // PRO may stand anywhere, so "Pro Flight Case" and "Flight Case Pro" give the same row.
        return upper.contains(QLatin1StringView("PRO")) ? stadexFlightCasePro : stadexFlightCase;
    }
    // Tried before the USB test, so "USB connector cable" gives this row and not usbBCable.
    if (containsAll(upper, {QLatin1StringView("CONNECTOR"), QLatin1StringView("CABLE")})) {
        return stadexConnectorCable;
    }
    if (containsAll(upper, {QLatin1StringView("USB"), QLatin1StringView("CABLE")})) {
        return usbBCable;
    }
    if (containsAll(upper, {QLatin1StringView("CUSHION"), QLatin1StringView("FRAME")})) {
        return upper.contains(QLatin1StringView("PRO")) ? cushionFramePro : cushionFrame;
    }
    if (upper.contains(QLatin1StringView("WIRELESS"))) {
        return wirelessModule;
    }
    return std::nullopt;
}

// Returns copies, so changing the list leaves the table alone. A new row has to be added here by
// hand, and getSpecs needs a keyword test to find it.
QList<ProductRow> ProductRow::allSpecs() {
    return {stadexBlue,
            stadexGrey,
            adlox,
            harnex,
            tenvo,
            stadexFlightCase,
            stadexFlightCasePro,
            stadexConnectorCable,
            usbBCable,
            cushionFrame,
            cushionFramePro,
            wirelessModule};
}

QString ProductRow::displayName() const {
    return colorName ? productName + QStringLiteral(" (") + *colorName + u')' : productName;
}

// Uses the colour's name, not its code: stadexBlue gives "Stadex-Blue", not "Stadex-BLU".
QString ProductRow::generateSKU() const {
    return colorName ? productName + u'-' + *colorName : productName;
}

QString ProductRow::formattedWeight() const {
    // The 'f' format with one decimal keeps the zero of 8.0, and QString::number writes a point
    // whatever the user's locale.
    return QString::number(packageWeightKg, 'f', 1);
}

}  // namespace vg
