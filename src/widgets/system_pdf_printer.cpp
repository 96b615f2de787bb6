/*
 * Prints a PDF by letting a setup step configure a printer, then rendering the pages to images and
 * painting them on it. printPdf creates the printer, awaits setup_ and stops with false if that
 * declines; otherwise it awaits printPages. The setup defaults to the system dialog and can be
 * replaced through the constructor. Printer and document live in coroutine frames, so they last
 * through the waits.
 */
#include "widgets/system_pdf_printer.h"

#include <qcoro/qcorosignal.h>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

#include "platform/completion.h"

namespace vg {

SystemPdfPrinter::SystemPdfPrinter(QWidget* dialogParent, PrinterSetup setup)
    : dialogParent_(dialogParent), setup_(std::move(setup)) {
    if (!setup_) {
        setup_ = [this](QPrinter& printer) { return showPrintDialog(dialogParent_, printer); };
    }
}

QCoro::Task<bool> SystemPdfPrinter::printPdf(PdfPrintJob job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.jobName);
    // ExactMatch keeps the job's own size instead of snapping to a nearby standard one.
    printer.setPageLayout(QPageLayout(
        QPageSize(job.pageSizePoints, QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF()));
    // After the layout, which sets the printer's margin mode of its own.
    printer.setFullPage(true);
    if (!co_await setup_(printer)) {
        co_return false;
    }
    co_await printPages(std::move(job.pdf), printer);
    co_return true;
}

QCoro::Task<bool> SystemPdfPrinter::showPrintDialog(QPointer<QWidget> parent, QPrinter& printer) {
    auto* dialog = new QPrintDialog(&printer, parent);
    Completion<int> closed;
    // The dialog may go with its parent before it is answered; that counts as cancelled.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [closed](int result) { closed.complete(result); });
    QObject::connect(dialog, &QObject::destroyed, [closed] { closed.complete(QDialog::Rejected); });
    dialog->open();
    // The dialog can be gone when the wait ends, so it is reached through the guard and not the
    // raw pointer.
    const QPointer<QPrintDialog> guard(dialog);
    const int result = co_await closed;
    if (guard) {
        guard->deleteLater();
    }
    co_return result == QDialog::Accepted;
}

QCoro::Task<> SystemPdfPrinter::printPages(QByteArray pdf, QPrinter& printer) {
    // Declared before the document, which reads from it, and so destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // QtPdf reads the document on the event loop.
    while (document.status() == QPdfDocument::Status::Loading) {
        // A change of status need not be the end of loading, so the loop checks again.
        co_await qCoro(&document, &QPdfDocument::statusChanged);
    }
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        throw std::runtime_error("The document to print could not be read");
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw std::runtime_error("The printer could not be started");
    }
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    for (int page = 0; page < document.pageCount(); ++page) {
        // Beginning the painter already opens the first page.
        if (page > 0 && !printer.newPage()) {
            throw std::runtime_error("The printer could not start a new page");
        }
        // A page of 400 x 400 on paper of 1000 x 2000 becomes 1000 x 1000, with its corner at (0,
        // 500). The minimum of 1 x 1 avoids an empty image for a very narrow page.
        const QSize size = document.pagePointSize(page)
                               .scaled(paper.size(), Qt::KeepAspectRatio)
                               .toSize()
                               .expandedTo(QSize(1, 1));
        const QImage image = document.render(page, size);
        const QPoint corner(paper.x() + (paper.width() - size.width()) / 2,
                            paper.y() + (paper.height() - size.height()) / 2);
        painter.drawImage(corner, image);
    }
    painter.end();
}

}  // namespace vg
