#pragma once

#include <QByteArray>
#include <QRectF>
#include <memory>
#include <string>

namespace vg {

// The standard Type 1 fonts the labels use; none is embedded.
enum class PdfFont { helvetica, helveticaBold, courier };

// An image loaded into a document, with its size in pixels.
struct PdfImage {
    void* handle = nullptr;
    double pixelWidth = 0;
    double pixelHeight = 0;
};

// A PDF being written with libharu: pages of any size in points, standard fonts in the
// Windows-1252 encoding, filled rectangles, outlines and PNG images. Coordinates have their
// origin at the page's top-left corner and grow downwards. Every libharu failure becomes a
// std::runtime_error naming what was being done.
class PdfDocument {
  public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts a new page; drawing goes to it from now on.
    void addPage(double width, double height);

    // Loads PNG bytes, alpha channel included.
    PdfImage loadPng(const QByteArray& png, const std::string& name);

    // Metrics of the built-in fonts; texts are Windows-1252 bytes.
    double textWidth(PdfFont font, double size, const std::string& text) const;
    double ascent(PdfFont font, double size) const;
    // Below the baseline, as a positive distance.
    double descent(PdfFont font, double size) const;

    // Drawing on the current page, in black.
    void drawText(PdfFont font, double size, double x, double baseline, const std::string& text);
    void fillRect(const QRectF& rect);
    void strokeRoundedRect(const QRectF& rect, double radius, double lineWidth);
    void drawImage(const PdfImage& image, const QRectF& rect);

    // The finished document.
    QByteArray save();

  private:
    struct State;
    void throwIfFailed(const char* what) const;

    std::unique_ptr<State> state_;
};

}  // namespace vg
