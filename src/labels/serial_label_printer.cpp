/*
 * Takes label requests to the printer, to a chosen file or to the preview, generating the PDF
 * afresh each time. The Outcome coroutines do the printing and saving, log exceptions and tell
 * cancelled from failed; printLabel and saveToFile reduce that to a bool. The FromSpecs methods
 * convert their request and hand it on. The coroutines take requests by value, so each owns its
 * data while suspended.
 */
#include "labels/serial_label_printer.h"

#include <stdexcept>

#include "core/debug_log.h"
#include "labels/label_file_name.h"
#include "labels/label_pages.h"
#include "labels/serial_label_document.h"
#include "platform/failure.h"
#include "platform/pdf_preview.h"
#include "platform/pdf_printer.h"
#include "platform/save_file_chooser.h"
#include "platform/whole_file.h"

namespace vg {

namespace {

// Writes the whole file or nothing: an existing file is replaced only once the new one is
// complete.
void writeFile(const QString& path, const QByteArray& bytes) {
    // writeWholeFile returns a reason when it fails; raised as an exception, it reaches the same
    // handler in saveToFileOutcome as a failure to make the label.
    if (const std::optional<QString> failure = writeWholeFile(path, bytes))
        throw std::runtime_error("Could not write " + path.toStdString() + ": " +
                                 failure->toStdString());
}

}  // namespace

SerialLabelPrinter::SerialLabelPrinter(LabelSources sources, PdfPrinter& printer,
                                       SaveFileChooser& saveFiles, PdfPreview& preview)
    : sources_(std::move(sources)), printer_(printer), saveFiles_(saveFiles), preview_(preview) {}

// The printed date is read from the clock here; printing and saving read the clock again for the
// job or file name, so the two may differ by a moment.
QByteArray SerialLabelPrinter::generateSerialLabel(const SerialLabelRequest& request) const {
    return SerialLabelDocument::generate(request, sources_.readAsset, sources_.settings,
                                         sources_.now().date());
}

QCoro::Task<bool> SerialLabelPrinter::printLabel(SerialLabelRequest request) {
    co_return co_await printLabelOutcome(std::move(request)) == PrintOutcome::sent;
}

QCoro::Task<SerialLabelPrinter::PrintOutcome> SerialLabelPrinter::printLabelOutcome(
    SerialLabelRequest request) {
    try {
        PdfPrintJob job;
        job.pdf = generateSerialLabel(request);
        job.jobName =
            LabelFileName::jobName(request.serialNumber, sources_.now().toMSecsSinceEpoch());
        // The pages' own size in points, not millimetres: 57 × 2.834645669 is about 161.57.
        job.pageSizePoints = QSizeF(LabelPages::kWidth, LabelPages::kHeight);
        const bool sent = co_await printer_.printPdf(std::move(job));
        // A false result counts as cancelled; a printer error counts as failed only when it
        // arrives as an exception.
        co_return sent ? PrintOutcome::sent : PrintOutcome::cancelled;
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error printing label: ") + error.what());
    }
    co_return PrintOutcome::failed;
}

QCoro::Task<bool> SerialLabelPrinter::saveToFile(SerialLabelRequest request) {
    const SaveOutcome outcome = co_await saveToFileOutcome(std::move(request));
    co_return outcome.result == SaveOutcome::Result::written;
}

QCoro::Task<SerialLabelPrinter::SaveOutcome> SerialLabelPrinter::saveToFileOutcome(
    SerialLabelRequest request) {
    std::string failure;
    try {
        // Made before the dialog opens, so a label that cannot be generated fails without asking
        // for a path.
        const QByteArray pdf = generateSerialLabel(request);
        SaveFileRequest dialog;
        dialog.title = QStringLiteral("Save Label PDF");
        dialog.suggestedName = LabelFileName::suggestedFileName(request.serialNumber,
                                                                sources_.now().toMSecsSinceEpoch());
        dialog.extensions = {QStringLiteral("pdf")};
        const std::optional<QString> path = co_await saveFiles_.chooseSaveFile(std::move(dialog));
        // An empty path is treated like a closed dialog: nothing is written and no error is
        // logged.
        if (!path || path->isEmpty()) {
            co_return SaveOutcome{SaveOutcome::Result::cancelled, {}};
        }
        writeFile(*path, pdf);
        co_return SaveOutcome{SaveOutcome::Result::written, {}};
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error saving label: ") + error.what());
        failure = failureText(error);
    }
    co_return SaveOutcome{SaveOutcome::Result::failed, std::move(failure)};
}

// Has no handler of its own: an exception from generating or showing the label reaches the
// awaiting caller, unlike in printing and saving.
QCoro::Task<> SerialLabelPrinter::showPrintPreview(SerialLabelRequest request) {
    PdfPreviewRequest preview;
    preview.pdf = generateSerialLabel(request);
    preview.title = QStringLiteral("Label Preview");
    preview.caption = QStringLiteral("Size: ") + request.labelFormat.toString();
    co_await preview_.showPdfPreview(std::move(preview));
}

QCoro::Task<bool> SerialLabelPrinter::printLabelFromSpecs(SpecsLabelRequest request) {
    SerialLabelRequest plain = request.toLabelRequest();
    co_return co_await printLabel(std::move(plain));
}

QCoro::Task<SerialLabelPrinter::PrintOutcome> SerialLabelPrinter::printLabelOutcomeFromSpecs(
    SpecsLabelRequest request) {
    // The conversion runs outside printLabelOutcome's handler, so an exception from it reaches the
    // caller instead of becoming PrintOutcome::failed.
    SerialLabelRequest plain = request.toLabelRequest();
    co_return co_await printLabelOutcome(std::move(plain));
}

QCoro::Task<bool> SerialLabelPrinter::saveToFileFromSpecs(SpecsLabelRequest request) {
    SerialLabelRequest plain = request.toLabelRequest();
    co_return co_await saveToFile(std::move(plain));
}

QCoro::Task<SerialLabelPrinter::SaveOutcome> SerialLabelPrinter::saveToFileOutcomeFromSpecs(
    SpecsLabelRequest request) {
    // As in printing, an exception from the conversion goes to the caller and is not turned into a
    // SaveOutcome.
    SerialLabelRequest plain = request.toLabelRequest();
    co_return co_await saveToFileOutcome(std::move(plain));
}

QCoro::Task<> SerialLabelPrinter::showPrintPreviewFromSpecs(SpecsLabelRequest request) {
    SerialLabelRequest plain = request.toLabelRequest();
    co_await showPrintPreview(std::move(plain));
}

}  // namespace vg
