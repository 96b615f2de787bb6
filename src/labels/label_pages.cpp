/*
 * Builds the contents of the label pages as box trees and paints them. Each builder returns a page
 * with its content, horizontal margin and vertical margin; the document it takes is const and
 * serves for measuring text, so nothing is drawn until paint gets the page. The logistics label
 * first settles its values from the request, the product table and fixed fallbacks. Images must
 * have been loaded into the document that is painted.
 */
#include "labels/label_pages.h"

#include "labels/barcode_label_builder.h"
#include "labels/product_table.h"

namespace vg {

namespace {

namespace l = label_layout;
using l::Align;
using l::Spread;

constexpr double kSmallText = 6;
constexpr double kMarkHeight = 10;

l::BoxPtr smallLines(const PdfDocument& pdf, const QStringList& lines, Align align) {
    return l::text(pdf, lines, PdfFont::helvetica, kSmallText, align);
}

// Values of the logistics label, each from the first source that has one.
struct LogisticsValues {
    QString sku;
    QString name;
    QString weight;
    QString dimensions;
};

LogisticsValues settle(const SerialLabelRequest& request) {
    const auto row = ProductRow::getSpecs(request.deviceType, request.plateColor);
    LogisticsValues values;
    // value_or computes its argument even when the request has a value, so each fallback must cope
    // with a missing row. A value set in the request wins even if it is an empty string. With no
    // row and nothing set, device type "abc" gives SKU "abc", name "ABC" and weight "____".
    values.sku = request.productSku.value_or(row ? row->generateSKU() : request.deviceType);
    values.name = request.productDisplayName.value_or(row ? row->displayName()
                                                          : request.deviceType.toUpper());
    values.weight =
        request.packageWeight.value_or(row ? row->formattedWeight() : QStringLiteral("____"));
    values.dimensions = request.packageDimensions.value_or(row ? row->packageDimensions
                                                               : QStringLiteral("60×40×15 cm"));
    return values;
}

}  // namespace

LabelPage LabelPages::serialLabel(const PdfDocument& pdf, const LabelImages& images,
                                  const LabelSettings& settings, const QString& productText,
                                  const QString& serialNumber) {
    const l::BoxPtr input =
        l::row({smallLines(pdf, {QStringLiteral("Input: USB-B: 5V")}, Align::start), l::gap(2, 0),
                l::image(images.dcSymbol, {8, 8})},
               {.cross = Align::center});
    // The column takes the full height offered, and its four children get three equal gaps. At
    // most two address lines are used; with none, the empty text still counts as a child between
    // two gaps.
    const l::BoxPtr left = l::padding(
        l::column(
            {smallLines(pdf, {QStringLiteral("Product: ") + productText, serialNumber},
                        Align::center),
             input, smallLines(pdf, settings.makerAddressLines.mid(0, 2), Align::center),
             smallLines(pdf, {QStringLiteral("Made in ") + settings.originCountry}, Align::center)},
            {.spread = Spread::spaceBetween, .cross = Align::center}),
        4, 0);
    const l::BoxPtr marks = l::row({l::imageOfHeight(images.ceMark, kMarkHeight), l::gap(6, 0),
                                    l::imageOfHeight(images.rohs, kMarkHeight), l::gap(6, 0),
                                    l::imageOfHeight(images.wheelieBin, kMarkHeight)},
                                   {.cross = Align::center});
    // The flexible gap takes the height the other children leave and so pushes the marks to the
    // bottom.
    const l::BoxPtr right =
        l::column({l::imageOfHeight(images.logo, kMarkHeight), l::gap(0, 7),
                   smallLines(pdf, settings.makerContactLines.mid(0, 2), Align::center),
                   l::flexibleGap(), marks},
                  {.cross = Align::center});
    return {l::row({left, right}, {.spread = Spread::spaceBetween, .cross = Align::start}), 6, 8};
}

LabelPage LabelPages::maxLoadLabel(const PdfDocument& pdf) {
    // Each line is a box of its own because one text box has a single font and size.
    const auto line = [&](const QString& text, PdfFont font, double size) {
        return l::text(pdf, {text}, font, size, Align::center);
    };
    return {l::column({line(QStringLiteral("Note: Disconnect USB cable"), PdfFont::helvetica, 8),
                       line(QStringLiteral("when switching between"), PdfFont::helvetica, 9),
                       line(QStringLiteral("single and dual plate modes."), PdfFont::helvetica, 9),
                       l::gap(0, 10),
                       line(QStringLiteral("Max peak load: 1000 kg"), PdfFont::helveticaBold, 9),
                       line(QStringLiteral("(each load cell)"), PdfFont::helveticaBold, 9)},
                      {.cross = Align::center, .fillCross = true}),
            8, 10};
}

LabelPage LabelPages::adloxMaxLoadLabel(const PdfDocument& pdf) {
    // Both lines share a font, so one box holds them, with half the free height above it.
    return {
        l::column(
            {l::text(pdf,
                     {QStringLiteral("Max peak load: 200 kg"), QStringLiteral("(each load cell)")},
                     PdfFont::helveticaBold, 11, Align::center)},
            {.spread = Spread::center, .cross = Align::center, .fillCross = true}),
        8, 10};
}

LabelPage LabelPages::logisticsLabel(const PdfDocument& pdf, const LabelImages& images,
                                     const LabelSettings& settings,
                                     const SerialLabelRequest& request, const QDate& today) {
    const LogisticsValues values = settle(request);
    const l::BoxPtr brand =
        l::column({l::imageOfHeight(images.logo, kMarkHeight), l::gap(0, 1),
                   l::text(pdf, {values.name}, PdfFont::helveticaBold, 7, Align::start)});
    const l::BoxPtr fragile = l::outlined(
        l::text(pdf, {QStringLiteral("FRAGILE")}, PdfFont::helveticaBold, 6), 3, 1, 0.8, 1);
    // A row packed at the start would report just its children's width; the spread makes it claim
    // the whole width, so the outline reaches the right edge.
    const l::BoxPtr top = l::row({brand, fragile}, {.spread = Spread::spaceBetween});

    QStringList identity = {QStringLiteral("SKU: ") + values.sku,
                            QStringLiteral("SN: ") + request.serialNumber};
    if (request.pairedSerialNumber) {
        // Seven spaces indent the second serial number on its own line under the first.
        identity << QStringLiteral("       ") + *request.pairedSerialNumber;
    }
    // The unit " kg" is added here, so a weight must come without one, while dimensions carry
    // their own.
    const QStringList package = {
        QStringLiteral("Weight: ") + values.weight + QStringLiteral(" kg"),
        QStringLiteral("Dims: ") + values.dimensions,
        QStringLiteral("Made in: ") + settings.originCountry,
        QStringLiteral("Date: ") + today.toString(QStringLiteral("yyyy-MM-dd"))};
    const l::BoxPtr details = l::row({smallLines(pdf, identity, Align::start), l::gap(10, 0),
                                      smallLines(pdf, package, Align::start)},
                                     {.cross = Align::center});

    // The gap is a child as well, so the barcode stands 4 points plus two equal spaces below the
    // details. It is made from the same settled SKU that is printed as text.
    const l::BoxPtr content =
        l::column({top, details, l::gap(0, 4), BarcodeLabelBuilder::code128Box(values.sku)},
                  {.spread = Spread::spaceBetween});
    // The padding does the work of the margins, which are zero.
    return {l::padding(content, 6, 4), 0, 0};
}

LabelPage LabelPages::serialBarcodeLabel(const PdfDocument& pdf,
                                         const std::optional<QString>& pairedSerialNumber,
                                         const QString& serialNumber) {
    return {BarcodeLabelBuilder::buildSerialBarcodeLabel(pdf, pairedSerialNumber, serialNumber), 8,
            10};
}

// The content gets the whole area without being measured first, so a row or column at the top of
// the tree spreads and centres over all of it. A margin counts twice: 6 on each side takes 12 off
// the width.
void LabelPages::paint(PdfDocument& pdf, const LabelPage& page) {
    pdf.addPage(kWidth, kHeight);
    const l::Extent area{kWidth - 2 * page.horizontalMargin, kHeight - 2 * page.verticalMargin};
    page.content->paint(pdf, page.horizontalMargin, page.verticalMargin, area);
}

}  // namespace vg
