/*
 * Builds barcode labels as layout boxes that paint into a PDF, and a Code 128 barcode also as SVG.
 * Both Code 128 forms take their bars from code128Bars(), already fitted to one 150 by 28 view
 * box, so their proportions agree. A box encodes its text when it is constructed; measure() then
 * answers with a size, and paint() derives its scale again from the extent it is given.
 */
#include "labels/barcode_label_builder.h"

#include <algorithm>

#include "labels/barcode_geometry.h"
#include "labels/cp1252_text.h"

namespace vg {

namespace {

using label_layout::Align;
using label_layout::Box;
using label_layout::BoxPtr;
using label_layout::Extent;
using label_layout::Spread;

// The Code 128 drawing, in view-box units.
constexpr double kViewWidth = 150;
constexpr double kViewHeight = 28;
constexpr double kTextSize = 6.5;
// Between the bars and the text: 5 % of the height.
constexpr double kTextGap = 1.4;
// 28 - 6.5 - 1.4 leaves 20.1 units for the bars.
constexpr double kBarHeight = kViewHeight - kTextSize - kTextGap;
// 20.1 + 1.4 + 5.2 = 26.7, which leaves 1.3 units under the baseline for descending letters.
constexpr double kTextBaseline = kBarHeight + kTextGap + kTextSize * 0.8;

// The largest side a QR code is given on its page.
constexpr double kQrRequestedSide = 100;
constexpr double kQrTextWidth = 60;

// The bars of a Code 128 barcode stretched over the view box's width.
std::vector<QRectF> code128Bars(const QString& text) {
    const BarcodeGeometry geometry = BarcodeGeometry::code128(text);
    // The two directions are stretched separately, which a linear barcode allows because only the
    // relative widths of its bars carry data. With a geometry 200 units wide the factor is 0.75,
    // so a bar at 20 of width 4 moves to 15 with width 3.
    const double xScale = kViewWidth / geometry.width;
    const double yScale = kBarHeight / geometry.height;
    std::vector<QRectF> bars;
    for (const QRectF& bar : geometry.bars) {
        bars.emplace_back(bar.x() * xScale, bar.y() * yScale, bar.width() * xScale,
                          bar.height() * yScale);
    }
    return bars;
}

class Code128Box : public Box {
  public:
    // A text that cannot be encoded throws here, before any painting has begun.
    explicit Code128Box(const QString& text) : bars_(code128Bars(text)), text_(toCp1252(text)) {}

    Extent measure(Extent available) const override {
        // The smaller ratio keeps the proportions: for 300 by 42 the ratios are 2 and 1.5, so the
        // box asks for 225 by 42.
        const double scale = std::min(available.width / kViewWidth, available.height / kViewHeight);
        return {kViewWidth * scale, kViewHeight * scale};
    }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        // Taken from the extent handed over, not remembered from measure(), so the drawing also
        // fits when the two differ. Spare room stays at the right or the bottom.
        const double scale = std::min(extent.width / kViewWidth, extent.height / kViewHeight);
        for (const QRectF& bar : bars_) {
            pdf.fillRect(QRectF(x + bar.x() * scale, y + bar.y() * scale, bar.width() * scale,
                                bar.height() * scale));
        }
        const double size = kTextSize * scale;
        // Must use the font and size of the drawing call, or the text would be off centre. At
        // scale 1 a text 58.5 wide starts (150 - 58.5) / 2 = 45.75 from the left.
        const double width = pdf.textWidth(PdfFont::courier, size, text_);
        pdf.drawText(PdfFont::courier, size, x + (kViewWidth * scale - width) / 2,
                     y + kTextBaseline * scale, text_);
    }

  private:
    std::vector<QRectF> bars_;
    std::string text_;
};

// A square QR code as large as offered, up to its requested side.
class QrBox : public Box {
  public:
    explicit QrBox(const QString& text) : geometry_(BarcodeGeometry::qrCode(text)) {}

    Extent measure(Extent available) const override {
        // An offer of 80 by 120 gives a side of 80, and 200 by 150 gives 100.
        const double side = std::min({kQrRequestedSide, available.width, available.height});
        return {side, side};
    }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        const double side = std::min(extent.width, extent.height);
        // One factor serves both directions, since the modules have to stay square.
        const double scale = side / std::max(geometry_.width, geometry_.height);
        for (const QRectF& module : geometry_.bars) {
            pdf.fillRect(QRectF(x + module.x() * scale, y + module.y() * scale,
                                module.width() * scale, module.height() * scale));
        }
    }

  private:
    BarcodeGeometry geometry_;
};

// Prints three decimals and trims what is not needed: 150 goes from "150.000" through "150." to
// "150". The decimals put a point in every finite number, so the trimming cannot eat into the
// zeros of 150 itself.
QString svgNumber(double value) {
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

}  // namespace

QString BarcodeLabelBuilder::qrText(const std::optional<QString>& pairedSerialNumber,
                                    const QString& serialNumber) {
    // "A1" paired with "B2" gives "A1+B2", the device's own number first. A paired number that is
    // present but empty still adds the "+".
    return pairedSerialNumber ? serialNumber + u'+' + *pairedSerialNumber : serialNumber;
}

BoxPtr BarcodeLabelBuilder::buildSerialBarcodeLabel(
    const PdfDocument& pdf, const std::optional<QString>& pairedSerialNumber,
    const QString& serialNumber) {
    namespace l = label_layout;
    // The caption and the QR code share this text, so what is printed is what is scanned.
    const QString text = qrText(pairedSerialNumber, serialNumber);
    const BoxPtr caption = l::column(
        {l::text(pdf, {QStringLiteral("Serial number:")}, PdfFont::helvetica, 8, Align::center),
         l::gap(0, 12), l::text(pdf, {text}, PdfFont::helvetica, 6.5, Align::center, kQrTextWidth)},
        {.cross = Align::center});
    const BoxPtr content =
        l::row({caption, std::make_shared<QrBox>(text)}, {.cross = Align::center});
    return l::column({content}, {.spread = Spread::center, .fillCross = true});
}

QString BarcodeLabelBuilder::generateBarcodeSvg(const QString& text) {
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" "
                      "width=\"%1\" height=\"%2\">\n")
                      .arg(svgNumber(kViewWidth), svgNumber(kViewHeight));
    // The bars are already in view-box units, so they are written without further scaling.
    for (const QRectF& bar : code128Bars(text)) {
        svg += QStringLiteral(
                   "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#000000\"/>\n")
                   .arg(svgNumber(bar.x()), svgNumber(bar.y()), svgNumber(bar.width()),
                        svgNumber(bar.height()));
    }
    // The text is centred by its middle anchor at x = 75 and needs no measuring, unlike in the
    // PDF. All values go into one arg() call, because chained calls would treat a "%1" inside the
    // text as a placeholder. Escaping keeps characters such as "<" and "&" from breaking the
    // markup.
    svg += QStringLiteral(
               "<text x=\"%1\" y=\"%2\" font-family=\"monospace\" font-size=\"%3\" "
               "text-anchor=\"middle\" fill=\"#000000\">%4</text>\n</svg>\n")
               .arg(svgNumber(kViewWidth / 2), svgNumber(kTextBaseline), svgNumber(kTextSize),
                    text.toHtmlEscaped());
    return svg;
}

// Hands the box out under its base type, as its class is visible only in this source file.
BoxPtr BarcodeLabelBuilder::code128Box(const QString& text) {
    return std::make_shared<Code128Box>(text);
}

}  // namespace vg
