/*
 * Pins the product table that supplies names, SKUs, weights and sizes to the labels. A
 * parameterized suite sends free-form device names and colours through getSpecs and compares the
 * row found, including the cases where none fits. The plain tests then check the order and
 * consistency of the rows, the texts derived from them, and the exact log lines of one lookup.
 * Keyword order matters throughout: a name may contain the words of several rows, and the first
 * match decides.
 */
#include "labels/product_table.h"

#include <gtest/gtest.h>

#include <cctype>

#include "core/debug_log.h"

namespace vg {
namespace {

using Row = ProductRow;

// One lookup and its answer. An empty colour means the caller passed none, which leaves the device
// name as the only source; an empty expected row means that the lookup must find nothing.
struct LookupCase {
    const char* deviceType;
    std::optional<QString> color;
    std::optional<Row> expected;
};

// GoogleTest finds this overload through the namespace of LookupCase and uses it in failure
// messages, where it would otherwise print the raw bytes of the struct.
void PrintTo(const LookupCase& lookup, std::ostream* out) {
    *out << '"' << lookup.deviceType << '"';
    if (lookup.color) {
        *out << " colour \"" << lookup.color->toStdString() << '"';
    }
}

class GetSpecsTest : public testing::TestWithParam<LookupCase> {};

TEST_P(GetSpecsTest, FindsTheRowByKeywords) {
    const LookupCase& lookup = GetParam();
    const auto row = Row::getSpecs(QString::fromUtf8(lookup.deviceType), lookup.color);
    // This has to be an ASSERT: once both sides agree on whether there is a row, the check below
    // may dereference the expected one without testing it again.
    ASSERT_EQ(row.has_value(), lookup.expected.has_value()) << lookup.deviceType;
    if (row) {
        EXPECT_EQ(*row, *lookup.expected) << lookup.deviceType << " gave " << row->key.toStdString()
                                          << " " << row->colorName.value_or("").toStdString();
    }
}

// Letter case does not matter, and a space, hyphen or underscore between keywords count alike. A
// plate without a colour, or with one that is not grey such as "Red", falls back to blue. Where
// two rows share keywords, the longer name must win: "flight case pro" may not stop at the plain
// flight case.
INSTANTIATE_TEST_SUITE_P(
    Table, GetSpecsTest,
    testing::Values(LookupCase{"STADEX", std::nullopt, Row::stadexBlue},
                    LookupCase{"stadex", std::nullopt, Row::stadexBlue},
                    LookupCase{"Stadex (grey)", std::nullopt, Row::stadexGrey},
                    LookupCase{"Stadex (Grey)", std::nullopt, Row::stadexGrey},
                    LookupCase{"STADEX", QString("gray"), Row::stadexGrey},
                    LookupCase{"STADEX", QString("Red"), Row::stadexBlue},
                    // "GR" decides, so green counts as grey.
                    LookupCase{"STADEX", QString("green"), Row::stadexGrey},
                    // An empty pair of parentheses holds no colour.
                    LookupCase{"STADEX () (grey)", std::nullopt, Row::stadexGrey},
                    LookupCase{"Stadex (Blue) (Grey)", std::nullopt, Row::stadexBlue},
                    // The plate word comes first, so these accessory keys give the plate row.
                    LookupCase{"STADEX_FLIGHT_CASE_PRO", std::nullopt, Row::stadexBlue},
                    LookupCase{"STADEX_CONNECTOR_CABLE", std::nullopt, Row::stadexBlue},
                    LookupCase{"Adlox", std::nullopt, Row::adlox},
                    LookupCase{"HARNEX", std::nullopt, Row::harnex},
                    LookupCase{"tenvo", std::nullopt, Row::tenvo},
                    LookupCase{"Flight Case", std::nullopt, Row::stadexFlightCase},
                    LookupCase{"flight case pro", std::nullopt, Row::stadexFlightCasePro},
                    LookupCase{"Connector Cable", std::nullopt, Row::stadexConnectorCable},
                    LookupCase{"USB_B_CABLE", std::nullopt, Row::usbBCable},
                    LookupCase{"CUSHION_FRAME", std::nullopt, Row::cushionFrame},
                    LookupCase{"Cushion-Frame-Pro", std::nullopt, Row::cushionFramePro},
                    LookupCase{"Wireless Module", std::nullopt, Row::wirelessModule},
                    LookupCase{"wireless module", std::nullopt, Row::wirelessModule},
                    LookupCase{"WIRELESS_MODULE", std::nullopt, Row::wirelessModule},
                    LookupCase{"Not our device", std::nullopt, std::nullopt},
                    LookupCase{"UNKNOWN", std::nullopt, std::nullopt},
                    LookupCase{"", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<LookupCase>& info) {
        // The index keeps names unique; letters and digits of the texts make them readable.
        std::string name = std::to_string(info.index) + "_";
        // The colour follows the device type without a gap, so the fifth case is named
        // "4_STADEXgray". GoogleTest accepts only letters, digits and underscores here, and
        // "Stadex (grey)" becomes "2_Stadex__grey_".
        for (const char c :
             std::string(info.param.deviceType) + info.param.color.value_or("").toStdString()) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold for bytes above 127.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ProductTableTest, TheTableHoldsTwelveRowsAndSevenAccessoriesInOrder) {
    const auto rows = Row::allSpecs();
    // Stops the test on a wrong size, since front() and back() on an empty list are undefined.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.front(), Row::stadexBlue);
    EXPECT_EQ(rows.back(), Row::wirelessModule);
    QStringList accessories;
    for (const auto& row : rows) {
        if (row.isAccessory) {
            accessories << row.key;
        }
    }
    EXPECT_EQ(accessories, QStringList({"STADEX_FLIGHT_CASE", "STADEX_FLIGHT_CASE_PRO",
                                        "STADEX_CONNECTOR_CABLE", "USB_B_CABLE", "CUSHION_FRAME",
                                        "CUSHION_FRAME_PRO", "WIRELESS_MODULE"}));
    // The plate family is decided by the whole key, which the blue and grey rows share. An
    // accessory such as "STADEX_FLIGHT_CASE" starts with the same word but is not part of the
    // family. Two "×" signs mean three sizes, as in "60×40×20 cm".
    for (const auto& row : rows) {
        EXPECT_EQ(row.isPlateFamily, row.key == "STADEX") << row.key.toStdString();
        EXPECT_TRUE(row.packageDimensions.endsWith(" cm")) << row.key.toStdString();
        EXPECT_EQ(row.packageDimensions.count(QChar(0x00D7)), 2) << row.key.toStdString();
    }
}

// A SKU is the base name with the colour appended where the row has one: "Stadex-Grey", but plain
// "Adlox". It can differ from the display name, which puts the colour in parentheses. Weights
// carry one decimal and no unit, so eight kilograms read "8.0".
TEST(ProductTableTest, NamesSkusAndWeightsOfTheLabels) {
    EXPECT_EQ(Row::stadexBlue.displayName(), "Stadex (Blue)");
    EXPECT_EQ(Row::stadexGrey.displayName(), "Stadex (Grey)");
    EXPECT_EQ(Row::stadexGrey.generateSKU(), "Stadex-Grey");
    EXPECT_EQ(Row::adlox.generateSKU(), "Adlox");
    EXPECT_EQ(Row::stadexFlightCase.generateSKU(), "Case-Stadex");
    EXPECT_EQ(Row::usbBCable.generateSKU(), "USB-B-to-USB-C-cable");
    EXPECT_EQ(Row::usbBCable.displayName(), "USB-B-to-USB-C-cable");
    EXPECT_EQ(Row::stadexConnectorCable.formattedWeight(), "0.3");
    EXPECT_EQ(Row::stadexFlightCase.formattedWeight(), "8.0");
    EXPECT_EQ(Row::stadexBlue.formattedWeight(), "21.3");
    EXPECT_EQ(Row::stadexGrey.packageDimensions, QString::fromUtf8("60×40×20 cm"));
}

// Compares the complete list of lines, so a reworded, added or reordered log line fails here. The
// capture must exist before the lookup runs. The colour argument is left out, which logs as
// "null", and the colour taken from the parentheses is already in upper case.
TEST(ProductTableTest, LogsTheLookup) {
    DebugLog::Capture log;
    Row::getSpecs("Stadex (Grey)");
    const std::vector<std::string> expected = {"ProductRow.getSpecs called with:",
                                               "  deviceType: Stadex (Grey) (upper: STADEX (GREY))",
                                               "  color: null (upper: null)",
                                               "  Extracted color from deviceType: GREY",
                                               "  Checking if color matches Grey: true",
                                               "  Returning stadexGrey"};
    EXPECT_EQ(log.lines(), expected);
}

}  // namespace
}  // namespace vg
