/*
 * Wraps libharu's C interface so that callers draw with top-left coordinates and get exceptions
 * instead of status codes. The constructor opens the document and fetches the fonts; addPage then
 * sets the current page and the height that the drawing methods use to flip y, so it has to run
 * before them. Measuring text needs no page, so a layout can be worked out first. Errors gather in
 * one shared record that throwIfFailed reads after library calls, and save copies the finished
 * bytes out.
 */
#include "labels/pdf_document.h"

#include <hpdf.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace vg {

namespace {

// libharu reports failures to a handler; it must not throw through the C library, so the
// handler keeps the first failure and the document raises it once the call has returned.
struct Failure {
    // HPDF_OK means that nothing has failed yet. The record is not reset, so after one failure
    // each later check throws again with the same code.
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void recordFailure(HPDF_STATUS error, HPDF_STATUS detail, void* userData) {
    auto* failure = static_cast<Failure*>(userData);
    if (failure->error == HPDF_OK) {
        failure->error = error;
        failure->detail = detail;
    }
}

// Listed in the order of PdfFont's enumerators, because State::font uses the enumerator's value as
// the index; a new font has to take the same place in both.
constexpr std::array<const char*, 3> kFontNames = {"Helvetica", "Helvetica-Bold", "Courier"};

}  // namespace

struct PdfDocument::State {
    Failure failure;
    HPDF_Doc pdf = nullptr;
    HPDF_Page page = nullptr;
    double pageHeight = 0;
    std::array<HPDF_Font, 3> fonts{};

    HPDF_Font font(PdfFont which) const { return fonts[static_cast<std::size_t>(which)]; }
};

PdfDocument::PdfDocument() : state_(std::make_unique<State>()) {
    // The handler gets the address of the record inside the heap-held State, so it stays valid as
    // long as the document does.
    state_->pdf = HPDF_New(recordFailure, &state_->failure);
    if (state_->pdf == nullptr) {
        throw std::runtime_error("Could not start a PDF document");
    }
    HPDF_SetCompressionMode(state_->pdf, HPDF_COMP_ALL);
    // The standard encoding of the base fonts lacks "×"; Windows-1252 has it.
    for (std::size_t i = 0; i < kFontNames.size(); ++i) {
        state_->fonts[i] = HPDF_GetFont(state_->pdf, kFontNames[i], "WinAnsiEncoding");
    }
    throwIfFailed("loading the label fonts");
}

PdfDocument::~PdfDocument() {
    HPDF_Free(state_->pdf);
}

void PdfDocument::throwIfFailed(const char* what) const {
    if (state_->failure.error == HPDF_OK) {
        return;
    }
    char code[64];
    std::snprintf(code, sizeof code, "0x%04X, detail %u",
                  static_cast<unsigned>(state_->failure.error),
                  static_cast<unsigned>(state_->failure.detail));
    throw std::runtime_error(std::string("PDF error while ") + what + " (libharu error " + code +
                             ")");
}

void PdfDocument::addPage(double width, double height) {
    state_->page = HPDF_AddPage(state_->pdf);
    throwIfFailed("adding a page");
    HPDF_Page_SetWidth(state_->page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(state_->page, static_cast<HPDF_REAL>(height));
    state_->pageHeight = height;
    throwIfFailed("sizing a page");
}

PdfImage PdfDocument::loadPng(const QByteArray& png, const std::string& name) {
    HPDF_Image image =
        HPDF_LoadPngImageFromMem(state_->pdf, reinterpret_cast<const HPDF_BYTE*>(png.constData()),
                                 static_cast<HPDF_UINT>(png.size()));
    throwIfFailed(("loading the image " + name).c_str());
    // The recorded failure is raised first because it carries libharu's code; this catches a null
    // handle that came without one.
    if (image == nullptr) {
        throw std::runtime_error("The image " + name + " could not be read");
    }
    return {image, static_cast<double>(HPDF_Image_GetWidth(image)),
            static_cast<double>(HPDF_Image_GetHeight(image))};
}

double PdfDocument::textWidth(PdfFont font, double size, const std::string& text) const {
    const HPDF_TextWidth width =
        HPDF_Font_TextWidth(state_->font(font), reinterpret_cast<const HPDF_BYTE*>(text.data()),
                            static_cast<HPDF_UINT>(text.size()));
    // libharu gives widths in thousandths of the font size: a text 2000 units wide at size 8
    // measures 2000 × 8 / 1000 = 16 points.
    return width.width * size / 1000.0;
}

double PdfDocument::ascent(PdfFont font, double size) const {
    return HPDF_Font_GetAscent(state_->font(font)) * size / 1000.0;
}

double PdfDocument::descent(PdfFont font, double size) const {
    // libharu's descent is negative below the baseline, so the sign is turned: -200 at size 10
    // becomes 2 points.
    return -HPDF_Font_GetDescent(state_->font(font)) * size / 1000.0;
}

void PdfDocument::drawText(PdfFont font, double size, double x, double baseline,
                           const std::string& text) {
    HPDF_Page page = state_->page;
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, state_->font(font), static_cast<HPDF_REAL>(size));
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x),
                      static_cast<HPDF_REAL>(state_->pageHeight - baseline), text.c_str());
    HPDF_Page_EndText(page);
    throwIfFailed("writing text");
}

// PDF places a rectangle by its lower-left corner, so the bottom edge is flipped: on a page 90
// high, a rectangle at y 10 with height 20 ends at 30 and is placed at 90 - 30 = 60.
void PdfDocument::fillRect(const QRectF& rect) {
    HPDF_Page_Rectangle(state_->page, static_cast<HPDF_REAL>(rect.x()),
                        static_cast<HPDF_REAL>(state_->pageHeight - rect.bottom()),
                        static_cast<HPDF_REAL>(rect.width()),
                        static_cast<HPDF_REAL>(rect.height()));
    HPDF_Page_Fill(state_->page);
    throwIfFailed("drawing a rectangle");
}

// Draws the outline counter-clockwise from the left end of the bottom edge, each piece starting
// where the last one ended. The radius must not exceed half the shorter side, or the straight
// parts would run backwards. The line is centred on the rectangle's edge, so half its width falls
// outside.
void PdfDocument::strokeRoundedRect(const QRectF& rect, double radius, double lineWidth) {
    // Quarter circles as Bézier curves: the control points lie this fraction of the radius
    // from the corner's ends.
    constexpr double kKappa = 0.5522847498;
    HPDF_Page page = state_->page;
    const double left = rect.left();
    const double right = rect.right();
    const double bottom = state_->pageHeight - rect.bottom();
    const double top = state_->pageHeight - rect.top();
    const double r = radius;
    const double k = radius * kKappa;
    const auto f = [](double value) { return static_cast<HPDF_REAL>(value); };
    HPDF_Page_SetLineWidth(page, f(lineWidth));
    HPDF_Page_MoveTo(page, f(left + r), f(bottom));
    HPDF_Page_LineTo(page, f(right - r), f(bottom));
    HPDF_Page_CurveTo(page, f(right - r + k), f(bottom), f(right), f(bottom + r - k), f(right),
                      f(bottom + r));
    HPDF_Page_LineTo(page, f(right), f(top - r));
    HPDF_Page_CurveTo(page, f(right), f(top - r + k), f(right - r + k), f(top), f(right - r),
                      f(top));
    HPDF_Page_LineTo(page, f(left + r), f(top));
    HPDF_Page_CurveTo(page, f(left + r - k), f(top), f(left), f(top - r + k), f(left), f(top - r));
    HPDF_Page_LineTo(page, f(left), f(bottom + r));
    HPDF_Page_CurveTo(page, f(left), f(bottom + r - k), f(left + r - k), f(bottom), f(left + r),
                      f(bottom));
    HPDF_Page_ClosePathStroke(page);
    throwIfFailed("drawing an outline");
}

// Stretches the image to the rectangle; to keep its proportions the caller has to derive the
// rectangle from the pixel sizes.
void PdfDocument::drawImage(const PdfImage& image, const QRectF& rect) {
    HPDF_Page_DrawImage(
        state_->page, static_cast<HPDF_Image>(image.handle), static_cast<HPDF_REAL>(rect.x()),
        static_cast<HPDF_REAL>(state_->pageHeight - rect.bottom()),
        static_cast<HPDF_REAL>(rect.width()), static_cast<HPDF_REAL>(rect.height()));
    throwIfFailed("drawing an image");
}

QByteArray PdfDocument::save() {
    HPDF_SaveToStream(state_->pdf);
    throwIfFailed("saving the document");
    const HPDF_UINT32 size = HPDF_GetStreamSize(state_->pdf);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    HPDF_UINT32 read = 0;
    while (read < size) {
        // Goes in as the room left and comes back as the bytes delivered.
        HPDF_UINT32 chunk = size - read;
        const HPDF_STATUS status = HPDF_ReadFromStream(
            state_->pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()) + read, &chunk);
        // Counted before the status is looked at, so bytes that arrive together with an
        // end-of-stream status are kept; a zero count ends the loop instead of spinning.
        read += chunk;
        if (status != HPDF_OK || chunk == 0) {
            break;
        }
    }
    throwIfFailed("reading the saved document");
    bytes.truncate(static_cast<qsizetype>(read));
    return bytes;
}

}  // namespace vg
