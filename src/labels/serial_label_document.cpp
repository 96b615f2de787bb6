/*
 * Turns a label request into one PDF in two steps: pagesOf picks the pages and their order from
 * the request alone, and generate builds each page and paints it into the same document. The
 * images are loaded into that document once, before the first page, and shared by the serial and
 * logistics labels. An exception from one page abandons the whole document, so callers get
 * complete bytes or none.
 */
#include "labels/serial_label_document.h"

#include "labels/label_pages.h"

namespace vg {

// The list can be empty: a plate with the three flags off and no paired serial gives no page.
std::vector<LabelPageKind> SerialLabelDocument::pagesOf(const SerialLabelRequest& request) {
    const QString upper = request.deviceType.toUpper();
    const bool plate = upper.contains(QLatin1StringView("STADEX"));
    std::vector<LabelPageKind> pages;
    if (request.includeSerialLabel) {
        pages.push_back(LabelPageKind::serial);
    }
    if (request.includeMaxLoadLabel && plate) {
        pages.push_back(LabelPageKind::plateMaxLoad);
    }
    if (request.includeMaxLoadLabel && upper.contains(QLatin1StringView("ADLOX"))) {
        pages.push_back(LabelPageKind::adloxMaxLoad);
    }
    if (request.includeLogisticsLabel) {
        pages.push_back(LabelPageKind::logistics);
    }
    // No flag governs the QR page. With just the serial and max-load flags set and no pair, an
    // Adlox gives serial, adloxMaxLoad and serialBarcode, a plate serial and plateMaxLoad.
    if (!plate || request.pairedSerialNumber) {
        pages.push_back(LabelPageKind::serialBarcode);
    }
    return pages;
}

QByteArray SerialLabelDocument::generate(const SerialLabelRequest& request,
                                         const AssetReader& readAsset,
                                         const LabelSettings& settings, const QDate& today) {
    PdfDocument pdf;
    const LabelImages images = LabelImages::load(pdf, readAsset);
    for (const LabelPageKind kind : pagesOf(request)) {
        switch (kind) {
            case LabelPageKind::serial:
                LabelPages::paint(pdf, LabelPages::serialLabel(
                                           pdf, images, settings,
                                           request.productDisplayName.value_or(request.deviceType),
                                           request.serialNumber));
                break;
            case LabelPageKind::plateMaxLoad:
                LabelPages::paint(pdf, LabelPages::maxLoadLabel(pdf));
                break;
            case LabelPageKind::adloxMaxLoad:
                LabelPages::paint(pdf, LabelPages::adloxMaxLoadLabel(pdf));
                break;
            case LabelPageKind::logistics:
                LabelPages::paint(
                    pdf, LabelPages::logisticsLabel(pdf, images, settings, request, today));
                break;
            case LabelPageKind::serialBarcode:
                LabelPages::paint(pdf, LabelPages::serialBarcodeLabel(
                                           pdf, request.pairedSerialNumber, request.serialNumber));
                break;
        }
    }
    return pdf.save();
}

}  // namespace vg
