#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <functional>
#include <string>

#include "labels/label_images.h"
#include "labels/label_settings.h"
#include "labels/serial_label_request.h"

namespace vg {

class PdfPreview;
class PdfPrinter;
class SaveFileChooser;

// What a label document is drawn with besides its request.
struct LabelSources {
    AssetReader readAsset;
    LabelSettings settings;
    // The wall clock: the logistics label's date and the time in job and file names.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The label operations of the label screens: make a device's label PDF and print it, save it
// or preview it. Keeps no state between calls; calls may overlap.
class SerialLabelPrinter {
  public:
    // How one print ended: a cancelled print dialog is no failure and is told apart.
    enum class PrintOutcome { sent, cancelled, failed };
    // How one save ended: a cancelled save dialog is no failure and is told apart; a file that
    // could not be made or written carries its reason.
    struct SaveOutcome {
        enum class Result { written, cancelled, failed };
        Result result = Result::failed;
        // The failure's text form (failureText); empty unless failed.
        std::string failure;
    };

    SerialLabelPrinter(LabelSources sources, PdfPrinter& printer, SaveFileChooser& saveFiles,
                       PdfPreview& preview);

    // The label PDF; throws when it cannot be made.
    QByteArray generateSerialLabel(const SerialLabelRequest& request) const;

    // Prints through the system print dialog, the job named after the serial number. True
    // when sent; false when cancelled or when anything failed (logged).
    QCoro::Task<bool> printLabel(SerialLabelRequest request);
    // The same, telling a cancel from a failure.
    QCoro::Task<PrintOutcome> printLabelOutcome(SerialLabelRequest request);
    // Saves where the user chooses, suggesting a name after the serial number. True when
    // written; false when cancelled or when anything failed (logged).
    QCoro::Task<bool> saveToFile(SerialLabelRequest request);
    // The same, telling a cancel from a failure.
    QCoro::Task<SaveOutcome> saveToFileOutcome(SerialLabelRequest request);
    // Shows the document in the preview dialog; completes when it closes. A failure to make
    // the document reaches the caller.
    QCoro::Task<> showPrintPreview(SerialLabelRequest request);

    // The same for a product-table row.
    QCoro::Task<bool> printLabelFromSpecs(SpecsLabelRequest request);
    QCoro::Task<PrintOutcome> printLabelOutcomeFromSpecs(SpecsLabelRequest request);
    QCoro::Task<bool> saveToFileFromSpecs(SpecsLabelRequest request);
    QCoro::Task<SaveOutcome> saveToFileOutcomeFromSpecs(SpecsLabelRequest request);
    QCoro::Task<> showPrintPreviewFromSpecs(SpecsLabelRequest request);

  private:
    LabelSources sources_;
    PdfPrinter& printer_;
    SaveFileChooser& saveFiles_;
    PdfPreview& preview_;
};

}  // namespace vg
