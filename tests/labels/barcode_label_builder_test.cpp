/*
 * Checks the barcode module grids, then the SVG and the label box built from them. The geometry
 * tests fix module counts that follow from the symbol rules. The builder tests count the drawn
 * bars against that same geometry, so a bar lost or doubled in drawing shows up. The last tests
 * cover the scaling to the label's width and the text a QR code carries.
 */
#include "labels/barcode_label_builder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "labels/barcode_geometry.h"
#include "labels/label_pages.h"

namespace vg {
namespace {

// The text has 41 characters, all capitals, digits, "-" and "+", so it can use QR alphanumeric
// mode. Version 2 at level L holds 47 of those but only 32 bytes, so byte mode would need a larger
// code. A version has 21 + 4 * (version - 1) modules a side: 21 for "ACC", 25 here.
TEST(BarcodeGeometryTest, QrCodeOfAPlatePairIsVersionTwoAtLevelL) {
    const BarcodeGeometry qr = BarcodeGeometry::qrCode("PLATE-R5B1-0825-0001+PLATE-R5B1-0825-0002");
    EXPECT_EQ(qr.columns, 25);
    EXPECT_EQ(qr.rows, 25);
    EXPECT_DOUBLE_EQ(qr.width, qr.height);
    EXPECT_EQ(BarcodeGeometry::qrCode("ACC").columns, 21);
}

TEST(BarcodeGeometryTest, Code128SwitchesCodeSetsAndRefusesWhatItCannotEncode) {
    // Start, eleven characters of code set B, check character and stop: 156 modules.
    EXPECT_EQ(BarcodeGeometry::code128("Stadex-Grey").columns, 156);
    // Twelve digits go in code set C, two per character: start, six, check, stop.
    EXPECT_EQ(BarcodeGeometry::code128("123456789012").columns, 11 + 6 * 11 + 11 + 13);
    EXPECT_THROW(BarcodeGeometry::code128(QString::fromUtf8("Ω")), std::runtime_error);
    EXPECT_THROW(BarcodeGeometry::code128(""), std::runtime_error);
}

TEST(BarcodeLabelBuilderTest, SvgHasTheViewBoxTheBarsAndTheEscapedText) {
    const QString svg = BarcodeLabelBuilder::generateBarcodeSvg("Stadex-Grey");
    EXPECT_TRUE(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 150 28\""));
    const auto bars = QRegularExpression(
                          "<rect x=\"([\\d.]+)\" y=\"0\" width=\"([\\d.]+)\" "
                          "height=\"20.1\" fill=\"#000000\"/>")
                          .globalMatch(svg);
    int count = 0;
    double right = 0;
    // Counts the bars and keeps the furthest right edge. A Code 128 stop pattern ends in a bar, so
    // that edge must meet the view box width of 150; the tolerance covers decimals rounded in the
    // SVG.
    for (auto it = bars; it.hasNext(); ++count) {
        const auto match = it.next();
        right = std::max(right, match.captured(1).toDouble() + match.captured(2).toDouble());
    }
    EXPECT_EQ(static_cast<std::size_t>(count), BarcodeGeometry::code128("Stadex-Grey").bars.size());
    EXPECT_NEAR(right, 150, 0.01);
    EXPECT_TRUE(
        svg.contains("<text x=\"75\" y=\"26.7\" font-family=\"monospace\" font-size=\"6.5\" "
                     "text-anchor=\"middle\" fill=\"#000000\">Stadex-Grey</text>"));
    EXPECT_TRUE(BarcodeLabelBuilder::generateBarcodeSvg("a<b>&\"c\"")
                    .contains(">a&lt;b&gt;&amp;&quot;c&quot;</text>"));
}

// The width decides the scale: 161.575 - 12 leaves about 149.575 pt, and 149.575 * 28 / 150 gives
// a height of about 27.9 pt, far below the 82.7 pt offered.
TEST(BarcodeLabelBuilderTest, Code128FitsTheLogisticsLabelsContentWidth) {
    const double contentWidth = LabelPages::kWidth - 2 * 6;
    const auto size = BarcodeLabelBuilder::code128Box("Stadex-Grey")->measure({contentWidth, 82.7});
    EXPECT_LE(size.width, 149.6);
    EXPECT_NEAR(size.width, contentWidth, 1e-9);
    EXPECT_NEAR(size.height, contentWidth * 28 / 150, 1e-9);
}

// The paired serial is the first argument but comes second in the text.
TEST(BarcodeLabelBuilderTest, QrTextJoinsAPairWithPlus) {
    EXPECT_EQ(BarcodeLabelBuilder::qrText(QString("B-2"), "A-1"), "A-1+B-2");
    EXPECT_EQ(BarcodeLabelBuilder::qrText(std::nullopt, "A-1"), "A-1");
}

}  // namespace
}  // namespace vg
