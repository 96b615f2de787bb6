#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QStringList>
#include <optional>
#include <string>

#include "core/device_type.h"
#include "labels/product_table.h"
#include "labels/serial_label_printer.h"
#include "labels/serial_label_request.h"

class QComboBox;

namespace vg {

class DialogHost;

// What the label screens share: the accessory rows they offer and the way they run the work
// that a button starts.
class LabelScreenSupport {
  public:
    // What every label screen says when the operator closed the print dialog: the operator's
    // choice, told as an information, never as a failure.
    static constexpr const char* printingCancelledText = "Printing cancelled";
    // Why an accessory screen's buttons are grey while no accessory is chosen.
    static constexpr const char* noAccessoryText = "Select an accessory product to make its label";

    // The accessory rows of the product table, in table order.
    static QList<ProductRow> accessoryRows();

    // The colour variants of a plate, as the product table names them: "Blue", "Grey".
    static QStringList plateColors();
    // The drop-down a screen asks a plate's colour with: those colours, none chosen yet, and
    // the hint that one is required.
    static QComboBox* plateColorDropDown(const QString& objectName);
    // Whether the labels of this device would name a plate colour that nobody chose: a plate
    // without one. No label screen makes such a label.
    static bool isPlateColorMissing(const std::optional<DeviceType>& type,
                                    const std::optional<QString>& plateColor);

    // The logistics label of an accessory row, with "ACC" for the serial it does not have:
    // no serial label, no max-load label.
    static SpecsLabelRequest accessoryRequest(const ProductRow& row);

    // Awaits a label preview. A failure (an asset that cannot be read, a document that cannot
    // be made) ends here: it is logged under the component's name and shown as the error
    // overlay "Error: " + its text, so that it never leaves the button's handler.
    static QCoro::Task<> guardPreview(QCoro::Task<> preview, DialogHost& dialogs,
                                      std::string component);

    // Shows printingCancelledText as an information message.
    static void showPrintingCancelled(DialogHost& dialogs);

    // Tells how a print ended: the success text once sent; printingCancelledText for a print
    // dialog the operator closed; "Failed to print label" when it could not be sent (the label
    // operation has logged why).
    static void reportPrint(DialogHost& dialogs, SerialLabelPrinter::PrintOutcome outcome,
                            const QString& sent);

    // Tells how a save ended: the success text once written; nothing for a save dialog the
    // operator closed, which is the operator's choice; the failure text, followed by its
    // reason, as an error once the file could not be made or written.
    static void reportSave(DialogHost& dialogs, const SerialLabelPrinter::SaveOutcome& outcome,
                           const QString& written, const QString& failed);

    // Tells a print or save that threw before it could end in an outcome: logged under the
    // component's name and shown as "Error printing label: " / "Error saving label: " with
    // its reason.
    static void reportUnexpectedFailure(DialogHost& dialogs, const char* component, bool printing,
                                        const std::string& failure);

    // Lets work started from a button's handler run on by itself; the work catches its own
    // failures.
    static void start(QCoro::Task<> work);
};

}  // namespace vg
