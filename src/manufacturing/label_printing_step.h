#pragma once

#include <QWidget>

#include "manufacturing/label_printing_step_state.h"

class QLabel;
class QPushButton;

namespace vg {

class LabelActionButtons;

// The workflow's label step: the serial number chosen earlier (or that of the connected
// device), the buttons that print, save or preview the device's labels, Skip, and what the
// labels hold. Printing or saving marks the label as printed in the workflow; Skip clears the
// mark and moves on. The content scrolls.
class LabelPrintingStep : public QWidget {
    Q_OBJECT

  public:
    struct Services {
        DeviceManufacturingWorkflowProvider& workflow;
        // Which device is connected; read on creation and whenever `connectionChanges`
        // emits its changed() signal.
        const ConnectedDeviceSource& connection;
        // The device connection facade (any object with a changed() signal); may be null.
        QObject* connectionChanges;
        SerialLabelPrinter& labels;
        DialogHost& dialogs;
    };

    // The information box, one line each.
    static const QStringList informationLines;

    explicit LabelPrintingStep(Services services, QWidget* parent = nullptr);

    LabelPrintingStepState& state() { return *state_; }

  private slots:
    void followConnection();

  private:
    QWidget* buildContent();
    QWidget* buildSerialCard();
    QWidget* buildInformation();
    void refresh();

    LabelPrintingStepState* state_;
    QLabel* serial_ = nullptr;
    QLabel* deviceName_ = nullptr;
    LabelActionButtons* actions_ = nullptr;
    QPushButton* skip_ = nullptr;
};

}  // namespace vg
