#pragma once

#include <QString>
#include <optional>

#include "labels/label_layout.h"

namespace vg {

// The barcode parts of the labels: the QR page of a serial number (or of a pair of serial
// numbers) and the Code 128 barcode of the logistics label, in PDF and as SVG. The drawing
// of a Code 128 barcode has a 150 × 28 view box: the bars on top, the text in monospace
// under them.
class BarcodeLabelBuilder {
  public:
    // The text of a QR page: the serial number, or both serial numbers joined by "+".
    static QString qrText(const std::optional<QString>& pairedSerialNumber,
                          const QString& serialNumber);

    // The content of the QR page: "Serial number:" over the QR text, beside the QR code.
    static label_layout::BoxPtr buildSerialBarcodeLabel(
        const PdfDocument& pdf, const std::optional<QString>& pairedSerialNumber,
        const QString& serialNumber);

    // The Code 128 barcode of the text as SVG (view box 0 0 150 28).
    static QString generateBarcodeSvg(const QString& text);

    // The same barcode as a box that fits the 150 × 28 drawing to the width offered, its
    // text in Courier.
    static label_layout::BoxPtr code128Box(const QString& text);
};

}  // namespace vg
