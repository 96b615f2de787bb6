/*
 * Gathers the choices, requests and messages that the label screens have in common. The product
 * table is filtered into accessory rows and plate colours, and an accessory row becomes a
 * logistics-only request. Work that ends in an outcome value goes through reportPrint or
 * reportSave, while work that throws goes through guardPreview or reportUnexpectedFailure. Those
 * last two write the raw failure text to the debug log and show the operator the version that
 * shownFailureText makes of it. The functions keep no state between calls, so their order does not
 * matter.
 */
#include "manufacturing/label_screen_support.h"

#include <QComboBox>

#include "core/debug_log.h"
#include "manufacturing/label_view_style.h"
#include "platform/dialog_host.h"
#include "platform/failure.h"

namespace vg {

QList<ProductRow> LabelScreenSupport::accessoryRows() {
    QList<ProductRow> rows;
    for (const ProductRow& row : ProductRow::allSpecs()) {
        if (row.isAccessory) {
            rows.append(row);
        }
    }
    return rows;
}

QStringList LabelScreenSupport::plateColors() {
    QStringList colors;
    for (const ProductRow& row : ProductRow::allSpecs()) {
        // The colour name is optional, so a plate row without one is skipped before the
        // dereference below. Two plate rows with the same colour name would give two entries, as
        // nothing here removes duplicates.
        if (row.isPlateFamily && row.colorName) {
            colors.append(*row.colorName);
        }
    }
    return colors;
}

QComboBox* LabelScreenSupport::plateColorDropDown(const QString& objectName) {
    auto* colors = new QComboBox;
    colors->setObjectName(objectName);
    LabelViewStyle::styleDropDown(colors);
    colors->setPlaceholderText(QStringLiteral("Select device color (required)"));
    colors->addItems(plateColors());
    // Index -1 means that nothing is chosen, which is when the placeholder shows. It is set after
    // the items are added, so that no colour stays preselected and the operator has to pick one.
    colors->setCurrentIndex(-1);
    return colors;
}

bool LabelScreenSupport::isPlateColorMissing(const std::optional<DeviceType>& type,
                                             const std::optional<QString>& plateColor) {
    // An empty type never equals plate, so an unknown device gives false. A plate with no colour
    // or with "" gives true, and a plate with "Blue" gives false.
    return type == DeviceType::plate && (!plateColor || plateColor->isEmpty());
}

SpecsLabelRequest LabelScreenSupport::accessoryRequest(const ProductRow& row) {
    SpecsLabelRequest request;
    request.includeLogisticsLabel = true;
    request.serialNumber = QStringLiteral("ACC");
    request.product = row;
    // Both flags are written out, so the request does not depend on the defaults of
    // SpecsLabelRequest.
    request.includeSerialLabel = false;
    request.includeMaxLoadLabel = false;
    return request;
}

void LabelScreenSupport::showPrintingCancelled(DialogHost& dialogs) {
    showInfoSnackbar(dialogs, QString::fromLatin1(printingCancelledText));
}

void LabelScreenSupport::reportPrint(DialogHost& dialogs, SerialLabelPrinter::PrintOutcome outcome,
                                     const QString& sent) {
    switch (outcome) {
        case SerialLabelPrinter::PrintOutcome::sent:
            showSuccessSnackbar(dialogs, sent);
            return;
        case SerialLabelPrinter::PrintOutcome::cancelled:
            // The operator closed the print dialog: nothing failed.
            showPrintingCancelled(dialogs);
            return;
        // Leaves the switch for the error message below it; the other two outcomes return from
        // their own case.
        case SerialLabelPrinter::PrintOutcome::failed:
            break;
    }
    showErrorSnackbar(dialogs, QStringLiteral("Failed to print label"));
}

void LabelScreenSupport::reportSave(DialogHost& dialogs,
                                    const SerialLabelPrinter::SaveOutcome& outcome,
                                    const QString& written, const QString& failed) {
    using Result = SerialLabelPrinter::SaveOutcome::Result;
    switch (outcome.result) {
        case Result::written:
            showSuccessSnackbar(dialogs, written);
            return;
        case Result::cancelled:
            return;
        case Result::failed:
            break;
    }
    // The separator is added only when there is a reason. With failed = "Save failed", an empty
    // failure shows just "Save failed", not "Save failed: " with nothing behind it.
    if (outcome.failure.empty()) {
        showErrorSnackbar(dialogs, failed);
        return;
    }
    showErrorSnackbar(dialogs, failed + QStringLiteral(": ") +
                                   QString::fromStdString(shownFailureText(outcome.failure)));
}

void LabelScreenSupport::reportUnexpectedFailure(DialogHost& dialogs, const char* component,
                                                 bool printing, const std::string& failure) {
    DebugLog::write(component, (printing ? "Print failed: " : "Save failed: ") + failure);
    showErrorSnackbar(dialogs, (printing ? QStringLiteral("Error printing label: ")
                                         : QStringLiteral("Error saving label: ")) +
                                   QString::fromStdString(shownFailureText(failure)));
}

// The component name is taken by value, so the coroutine keeps its own copy while the preview is
// suspended. The dialog host is a reference and has to outlive the preview.
QCoro::Task<> LabelScreenSupport::guardPreview(QCoro::Task<> preview, DialogHost& dialogs,
                                               std::string component) {
    std::string failure;
    try {
        co_await std::move(preview);
        co_return;
    } catch (...) {
        // Read inside the handler, while the exception is still the current one: the call gets no
        // argument to find it by. The report itself can then wait until the handler has ended.
        failure = currentFailureText();
    }
    DebugLog::write(component, "Preview failed: " + failure);
    showErrorSnackbar(
        dialogs, QStringLiteral("Error: ") + QString::fromStdString(shownFailureText(failure)));
}

// A QCoro task begins to run when it is created, so the work may already have reached its first
// suspension here. Nobody awaits it afterwards, so an exception that left it would reach no
// caller; guardPreview is one way to stop that.
void LabelScreenSupport::start(QCoro::Task<> work) {
    // A task that is dropped before it ends runs on and frees itself when done.
    [[maybe_unused]] QCoro::Task<> running = std::move(work);
}

}  // namespace vg
