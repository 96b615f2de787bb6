#pragma once

#include <QRectF>
#include <QString>
#include <vector>

namespace vg {

// The dark parts of a barcode as rectangles, from zint's vector output, in zint's units
// (two per module), without quiet zones or human-readable text. Both the PDF and the SVG
// forms of a barcode are drawn from it.
struct BarcodeGeometry {
    double width = 0;
    double height = 0;
    // Number of modules across and down (rows is 1 for a linear barcode).
    int columns = 0;
    int rows = 0;
    std::vector<QRectF> bars;

    // Code 128 with automatic switching between code sets A, B and C (not GS1-128).
    static BarcodeGeometry code128(const QString& text);
    // A QR code at error-correction level L, its version the smallest that holds the text.
    static BarcodeGeometry qrCode(const QString& text);
};

}  // namespace vg
