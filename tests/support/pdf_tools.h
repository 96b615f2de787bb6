#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reading PDF files back with the command-line tools of poppler-utils and zbar-tools, the
// way a reader other than our own code sees them. Each throws std::runtime_error when a
// tool is missing or fails.
namespace vg::test {

// The page sizes as pdfinfo prints them, one per page ("161.575 x 90.7087 pts").
QStringList pdfPageSizes(const QString& path);
// The fonts as pdffonts lists them, one "name type embedded" line per font
// ("Helvetica Type 1 no").
QStringList pdfFonts(const QString& path);
// The text of one page (1-based), or of all pages with page 0, in reading layout.
QString pdfText(const QString& path, int page = 0);
// A page (1-based) rendered by pdftoppm at the resolution.
QImage renderPage(const QString& path, int page, int dpi);
// The barcodes zbarimg finds on a page rendered at the resolution, as "CODE-128:text" or
// "QR-Code:text"; none when it finds none.
QStringList decodeBarcodes(const QString& path, int page, int dpi);

}  // namespace vg::test
