#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "labels/label_images.h"
#include "labels/label_layout.h"
#include "labels/label_settings.h"
#include "labels/serial_label_request.h"

namespace vg {

// One page of a label document: its content inside the page's own margins.
struct LabelPage {
    label_layout::BoxPtr content;
    double horizontalMargin = 0;
    double verticalMargin = 0;
};

// The label pages, each 57 × 32 mm.
class LabelPages {
  public:
    // 57 mm and 32 mm at 2.834645669 points per millimetre.
    static constexpr double kWidth = 161.574803133;
    static constexpr double kHeight = 90.708661408;

    // The product text and serial number, the input rating, the maker's address and the
    // country of origin beside the maker's logo and contacts and the conformity marks.
    static LabelPage serialLabel(const PdfDocument& pdf, const LabelImages& images,
                                 const LabelSettings& settings, const QString& productText,
                                 const QString& serialNumber);
    // The force plate's note on plate modes and its 1000 kg maximum load.
    static LabelPage maxLoadLabel(const PdfDocument& pdf);
    // The groin device's 200 kg maximum load.
    static LabelPage adloxMaxLoadLabel(const PdfDocument& pdf);
    // The shipping box's label: name, SKU, serial numbers, weight, dimensions, origin, date
    // and the SKU's barcode. What the request leaves out comes from the product table.
    static LabelPage logisticsLabel(const PdfDocument& pdf, const LabelImages& images,
                                    const LabelSettings& settings,
                                    const SerialLabelRequest& request, const QDate& today);
    // The serial number, or the pair, as a QR code.
    static LabelPage serialBarcodeLabel(const PdfDocument& pdf,
                                        const std::optional<QString>& pairedSerialNumber,
                                        const QString& serialNumber);

    // Adds the page to the document and draws it.
    static void paint(PdfDocument& pdf, const LabelPage& page);
};

}  // namespace vg
