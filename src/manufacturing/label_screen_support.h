#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <string>

#include "labels/product_table.h"
#include "labels/serial_label_request.h"

namespace vg {

class DialogHost;

// What the label screens share: the accessory rows they offer and the way they run the work
// that a button starts.
class LabelScreenSupport {
  public:
    // What every label screen says when the operator closed the print dialog: the operator's
    // choice, told as an information, never as a failure.
    static constexpr const char* printingCancelledText = "Printing cancelled";

    // The accessory rows of the product table, in table order.
    static QList<ProductRow> accessoryRows();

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

    // Lets work started from a button's handler run on by itself; the work catches its own
    // failures.
    static void start(QCoro::Task<> work);
};

}  // namespace vg
