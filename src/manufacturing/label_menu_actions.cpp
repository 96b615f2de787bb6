/*
 * Runs the two label actions of a menu as coroutines that the slots hand to
 * LabelScreenSupport::start(). One asks the dialog host to show the accessory label dialog, giving
 * it a factory and a callback that closes the dialog by name. The other builds a fixed logistics
 * label request, awaits its save and reports the result as an overlay message. Both work on the
 * dialog host and the label printer passed to the constructor, which this class refers to but does
 * not own.
 */
#include "manufacturing/label_menu_actions.h"

#include <QPointer>

#include "core/debug_log.h"
#include "labels/serial_label_printer.h"
#include "manufacturing/accessory_label_dialog.h"
#include "manufacturing/label_screen_support.h"
#include "platform/failure.h"
#include "widgets/view_dialog_host.h"

namespace vg {

LabelMenuActions::LabelMenuActions(ViewDialogHost& dialogs, SerialLabelPrinter& labels,
                                   QObject* parent)
    : QObject(parent), dialogs_(dialogs), labels_(labels) {}

void LabelMenuActions::openAccessoryLabelDialog() {
    LabelScreenSupport::start(showAccessoryLabelDialog());
}

void LabelMenuActions::createTestLogisticsLabel() {
    LabelScreenSupport::start(saveTestLogisticsLabel());
}

QCoro::Task<> LabelMenuActions::showAccessoryLabelDialog() {
    // The lambdas below capture the host, the printer and the name instead of this, so building or
    // closing the dialog does not go through the actions object.
    ViewDialogHost& dialogs = dialogs_;
    SerialLabelPrinter& labels = labels_;
    const QString name = QString::fromLatin1(AccessoryLabelDialog::dialogName);
    // Built before the co_await: GCC 12 destroys a lambda-holding temporary of an awaited
    // expression twice.
    DialogRequest request{name,
                          [&dialogs, &labels, name] {
                              return new AccessoryLabelDialog({labels, dialogs}, [&dialogs, name] {
                                  dialogs.closeDialog(name);
                              });
                          },
                          true};
    co_await dialogs.openWidgetDialog(std::move(request));
}

QCoro::Task<> LabelMenuActions::saveTestLogisticsLabel() {
    SpecsLabelRequest request;
    request.includeLogisticsLabel = true;
    // The request is filled by hand, without planLabels(), but follows its pairing rule: counter 1
    // is odd, so the partner is counter 2.
    request.serialNumber = QStringLiteral("PLATE-R5B1-0825-0001");
    request.product = ProductRow::stadexBlue;
    request.pairedSerialNumber = QStringLiteral("PLATE-R5B1-0825-0002");
    request.includeSerialLabel = false;
    request.includeMaxLoadLabel = false;
    // The save may finish after this object is gone; self then turns null and the coroutine ends
    // without a message.
    const QPointer<LabelMenuActions> self(this);
    ViewDialogHost& dialogs = dialogs_;
    SerialLabelPrinter::SaveOutcome saved;
    // Carries the error text out of the handler, so that the check of self comes before either
    // kind of report.
    std::optional<std::string> failure;
    try {
        QCoro::Task<SerialLabelPrinter::SaveOutcome> saving =
            labels_.saveToFileOutcomeFromSpecs(std::move(request));
        saved = co_await std::move(saving);
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        DebugLog::write("LabelMenuActions", "Test label failed: " + *failure);
        showErrorSnackbar(dialogs, QStringLiteral("Error creating test label: ") +
                                       QString::fromStdString(shownFailureText(*failure)));
    } else {
        LabelScreenSupport::reportSave(
            dialogs, saved, QStringLiteral("Test logistics label saved as PDF successfully!"),
            QStringLiteral("Failed to save test logistics label"));
    }
}

}  // namespace vg

#include "moc_label_menu_actions.cpp"
