/*
 * Has zint encode a text and copies the resulting rectangles into a geometry that no longer
 * depends on zint's symbol. Both kinds of barcode share encode(), differing only in symbology and
 * option.
 */
#include "labels/barcode_geometry.h"

#include <zint.h>

#include <memory>
#include <stdexcept>

namespace vg {

namespace {

constexpr int kQrErrorCorrectionL = 1;

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

BarcodeGeometry encode(int symbology, int option1, const QString& text) {
    // The owner frees the symbol on the throwing paths too.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        throw std::runtime_error("Could not start a barcode");
    }
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    // Zero means that zint's own default stays in place.
    if (option1 != 0) {
        symbol->option_1 = option1;
    }
    const QByteArray bytes = text.toUtf8();
    int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    // Codes below ZINT_ERROR are success or warnings, so the vector form is still built; its
    // status then replaces the first one.
    if (status < ZINT_ERROR) {
        status = ZBarcode_Buffer_Vector(symbol.get(), 0);
    }
    if (status >= ZINT_ERROR || symbol->vector == nullptr) {
        throw std::runtime_error("Could not make the barcode of \"" + text.toStdString() +
                                 "\": " + symbol->errtxt);
    }
    BarcodeGeometry geometry;
    geometry.width = symbol->vector->width;
    geometry.height = symbol->vector->height;
    // This counts modules, whereas the vector's width is in units: a QR code of 21 modules has 21
    // columns and a width of 42.
    geometry.columns = symbol->width;
    geometry.rows = symbol->rows;
    // The linked list belongs to the symbol, so its values are copied out before the symbol is
    // freed.
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect != nullptr;
         rect = rect->next) {
        geometry.bars.emplace_back(rect->x, rect->y, rect->width, rect->height);
    }
    return geometry;
}

}  // namespace

BarcodeGeometry BarcodeGeometry::code128(const QString& text) {
    return encode(BARCODE_CODE128, 0, text);
}

BarcodeGeometry BarcodeGeometry::qrCode(const QString& text) {
    return encode(BARCODE_QRCODE, kQrErrorCorrectionL, text);
}

}  // namespace vg
