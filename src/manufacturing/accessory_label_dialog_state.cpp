/*
 * Holds the choices behind the accessory label dialog and runs its print, save and preview actions
 * as coroutines. The setters and busy flags announce themselves through changed(), and canAct() is
 * worked out afresh from the same fields on each call. Print and save copy the product, raise
 * their busy flag, wait for the label printer, report through the dialog host and lower the flag
 * last. Since the object may be destroyed during such a wait, both check a QPointer before
 * touching members again.
 */
#include "manufacturing/accessory_label_dialog_state.h"

#include <QPointer>

#include "core/debug_log.h"
#include "labels/serial_label_printer.h"
#include "manufacturing/label_screen_support.h"
#include "platform/dialog_host.h"
#include "platform/failure.h"

namespace vg {

namespace {

constexpr const char* kAccessoryLabelDialogStateComponent = "AccessoryLabelDialog";

}  // namespace

AccessoryLabelDialogState::AccessoryLabelDialogState(Services services, QObject* parent)
    : QObject(parent), labels_(services.labels), dialogs_(services.dialogs) {}

void AccessoryLabelDialogState::setSelectedProduct(const std::optional<ProductRow>& row) {
    selectedProduct_ = row;
    emit changed();
}

// A call at the limit is silent: going from 99 to 100 emits changed(), and a further call changes
// and emits nothing.
void AccessoryLabelDialogState::increaseQuantity() {
    if (quantity_ < maxQuantity) {
        ++quantity_;
        emit changed();
    }
}

void AccessoryLabelDialogState::decreaseQuantity() {
    if (quantity_ > minQuantity) {
        --quantity_;
        emit changed();
    }
}

std::optional<QString> AccessoryLabelDialogState::refusal() const {
    if (selectedProduct_) {
        return std::nullopt;
    }
    return QString::fromLatin1(LabelScreenSupport::noAccessoryText);
}

// The actions themselves only check that a product is chosen, so callers ask this first to keep
// two runs from overlapping.
bool AccessoryLabelDialogState::canAct() const {
    return !isPrinting_ && !isSaving_ && !refusal();
}

QCoro::Task<> AccessoryLabelDialogState::printLabel() {
    if (!selectedProduct_) {
        co_return;
    }
    // Settled now: the choice may change while a print dialog is open.
    const ProductRow row = *selectedProduct_;
    // Fixed for the whole run, so the loop bound and the "of" number in the messages agree even if
    // the quantity is changed meanwhile.
    const int quantity = quantity_;
    // Becomes null when this object is destroyed during a co_await; after each wait it has to be
    // tested before any member is used.
    const QPointer<AccessoryLabelDialogState> self(this);
    DialogHost& dialogs = dialogs_;
    // Set before the first wait, so canAct() is already false when control returns to the event
    // loop.
    setPrinting(true);
    int sent = 0;
    bool cancelled = false;
    std::optional<std::string> failure;
    try {
        while (sent < quantity) {
            QCoro::Task<SerialLabelPrinter::PrintOutcome> printing =
                labels_.printLabelOutcomeFromSpecs(LabelScreenSupport::accessoryRequest(row));
            const SerialLabelPrinter::PrintOutcome outcome = co_await std::move(printing);
            // Writes a local only, because the state may be gone here; the check below must come
            // before the next round reads labels_.
            cancelled = outcome == SerialLabelPrinter::PrintOutcome::cancelled;
            // A closed dialog prints no further labels.
            if (!self || outcome != SerialLabelPrinter::PrintOutcome::sent) {
                break;
            }
            // Counts sent labels only: with a quantity of 5 and a cancel at the third, sent stays
            // 2 and the message reads "Printed 2 of 5 labels, then printing was cancelled".
            ++sent;
        }
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self) {
        co_return;
    }
    // A thrown error takes precedence over the counts, so labels sent before it are not mentioned.
    if (failure) {
        DebugLog::write(kAccessoryLabelDialogStateComponent, "Print failed: " + *failure);
        showErrorSnackbar(dialogs, QStringLiteral("Error: ") +
                                       QString::fromStdString(shownFailureText(*failure)));
    } else if (cancelled) {
        // The operator closed the print dialog: nothing failed, say what was printed.
        if (sent == 0)
            LabelScreenSupport::showPrintingCancelled(dialogs);
        else
            showInfoSnackbar(dialogs, QStringLiteral("Printed %1 of %2 labels, then printing "
                                                     "was cancelled")
                                          .arg(sent)
                                          .arg(quantity));
    } else if (sent == quantity) {
        showSuccessSnackbar(dialogs, QStringLiteral("%1 label%2 sent to printer for %3")
                                         .arg(quantity)
                                         .arg(quantity >= 2 ? QStringLiteral("s") : QString())
                                         .arg(row.displayName()));
    } else if (sent == 0) {
        // Reached when the very first label came back as neither sent nor cancelled.
        showErrorSnackbar(dialogs, QStringLiteral("Failed to print labels"));
    } else {
        showInfoSnackbar(
            dialogs,
            QStringLiteral("Printed %1 of %2 labels before failure").arg(sent).arg(quantity));
    }
    setPrinting(false);
}

QCoro::Task<> AccessoryLabelDialogState::saveAsPdf() {
    if (!selectedProduct_) {
        co_return;
    }
    const ProductRow row = *selectedProduct_;
    const QPointer<AccessoryLabelDialogState> self(this);
    setSaving(true);
    // Assigned only if the wait does not throw; the failure branch below therefore never reads it.
    SerialLabelPrinter::SaveOutcome saved;
    std::optional<std::string> failure;
    try {
        QCoro::Task<SerialLabelPrinter::SaveOutcome> saving =
            labels_.saveToFileOutcomeFromSpecs(LabelScreenSupport::accessoryRequest(row));
        saved = co_await std::move(saving);
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        DebugLog::write(kAccessoryLabelDialogStateComponent, "Save failed: " + *failure);
        showErrorSnackbar(dialogs_, QStringLiteral("Error: ") +
                                        QString::fromStdString(shownFailureText(*failure)));
    } else {
        LabelScreenSupport::reportSave(
            dialogs_, saved, QStringLiteral("Label saved as PDF for ") + row.displayName(),
            QStringLiteral("Failed to save label"));
    }
    setSaving(false);
}

// Sets no busy flag and touches no member after the wait, so it needs no QPointer. QCoro tasks
// start at once, so the preview is already under way when guardPreview() receives it.
QCoro::Task<> AccessoryLabelDialogState::showPreview() {
    if (!selectedProduct_) {
        co_return;
    }
    QCoro::Task<> preview =
        labels_.showPrintPreviewFromSpecs(LabelScreenSupport::accessoryRequest(*selectedProduct_));
    QCoro::Task<> guarded = LabelScreenSupport::guardPreview(std::move(preview), dialogs_,
                                                             kAccessoryLabelDialogStateComponent);
    co_await std::move(guarded);
}

void AccessoryLabelDialogState::setPrinting(bool printing) {
    isPrinting_ = printing;
    emit changed();
}

void AccessoryLabelDialogState::setSaving(bool saving) {
    isSaving_ = saving;
    emit changed();
}

}  // namespace vg

#include "moc_accessory_label_dialog_state.cpp"
