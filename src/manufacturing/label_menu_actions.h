#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>

namespace vg {

class SerialLabelPrinter;
class ViewDialogHost;

// The label entries of the administrator menu: "Print Accessory Labels" opens the accessory
// label dialog, "Test Logistics Label (PDF)" saves the logistics label of a plate pair for a
// look at the layout. The menu connects its entries to the slots.
class LabelMenuActions : public QObject {
    Q_OBJECT

  public:
    // Both must outlive the actions.
    LabelMenuActions(ViewDialogHost& dialogs, SerialLabelPrinter& labels,
                     QObject* parent = nullptr);

    // Completes when the dialog closes.
    QCoro::Task<> showAccessoryLabelDialog();
    // The blue plate "PLATE-R5B1-0825-0001" with its pair "PLATE-R5B1-0825-0002": the
    // logistics label and the QR page of the pair, saved where the user chooses. Reports
    // through the overlay messages; never fails.
    QCoro::Task<> saveTestLogisticsLabel();

  public slots:
    void openAccessoryLabelDialog();
    void createTestLogisticsLabel();

  private:
    ViewDialogHost& dialogs_;
    SerialLabelPrinter& labels_;
};

}  // namespace vg
