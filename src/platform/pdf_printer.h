#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace vg {

// A PDF document to print, page for page.
struct PdfPrintJob {
    QByteArray pdf;
    // The name the print queue shows.
    QString jobName;
    // The paper the pages are made for, in points; printed without margins.
    QSizeF pageSizePoints;
};

// Printing through the system print dialog. The application's implementation renders the
// pages onto the printer the user chooses (SystemPdfPrinter); tests use a double that
// records the jobs (RecordingPdfPrinter).
class PdfPrinter {
  public:
    virtual ~PdfPrinter() = default;

    // Asks the user for a printer and prints. True when the job was sent, false when the
    // user cancelled; throws a std::exception when the document cannot be printed.
    virtual QCoro::Task<bool> printPdf(PdfPrintJob job) = 0;
};

}  // namespace vg
