#pragma once

#include <QPointer>
#include <functional>

#include "platform/pdf_printer.h"

class QPrinter;
class QWidget;

namespace vg {

// Printing through the system print dialog: the user chooses the printer, then every page of
// the document is rendered with QtPdf at the printer's resolution and drawn onto the printer,
// whose paper is the job's page size without margins.
class SystemPdfPrinter : public PdfPrinter {
  public:
    // Lets the user choose and set up the printer; true to print. The default opens the
    // system print dialog over the parent.
    using PrinterSetup = std::function<QCoro::Task<bool>(QPrinter& printer)>;

    explicit SystemPdfPrinter(QWidget* dialogParent, PrinterSetup setup = {});

    QCoro::Task<bool> printPdf(PdfPrintJob job) override;

    // Draws every page of the document onto the printer, each fitted to the printer's paper
    // and centred. Throws a std::runtime_error when the document cannot be read or the
    // printer cannot be started.
    static QCoro::Task<> printPages(QByteArray pdf, QPrinter& printer);

  private:
    static QCoro::Task<bool> showPrintDialog(QPointer<QWidget> parent, QPrinter& printer);

    QPointer<QWidget> dialogParent_;
    PrinterSetup setup_;
};

}  // namespace vg
