#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>

#include "core/device_type.h"
#include "labels/product_table.h"
#include "labels/serial_label_printer.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"

namespace vg {

class ConnectedDeviceSource;
class DialogHost;

// Which labels the workflow's label step makes for one device, and what it tells the operator
// once they are printed or saved.
struct StepLabelPlan {
    // "STADEX", "ADLOX", …: the device-type text of the label operations.
    QString deviceTypeText;
    bool includeLogisticsLabel = false;
    // The second plate of a pair, printed with the first one's logistics label.
    std::optional<QString> pairedSerialNumber;
    // The product-table row of the device; none: the plain label operations.
    std::optional<ProductRow> product;
    QString printedMessage;
    QString savedMessage;
};

// The state of the workflow's label step: the busy flags and the device taken over from the
// device connection, and the step's actions. A plate's labels depend on its serial's counter:
// the odd plate of a pair carries the logistics label with both serials and the QR page of the
// pair, the even one only its serial and max-load labels. Emits changed() whenever what the
// step shows may have changed.
class LabelPrintingStepState : public QObject {
    Q_OBJECT

  public:
    // What the step uses; each must outlive the state.
    struct Services {
        DeviceManufacturingWorkflowProvider& workflow;
        const ConnectedDeviceSource& connection;
        SerialLabelPrinter& labels;
        DialogHost& dialogs;
    };

    // Takes over the device connected right now, if any.
    explicit LabelPrintingStepState(Services services, QObject* parent = nullptr);

    bool isPrinting() const { return isPrinting_; }
    bool isSaving() const { return isSaving_; }
    // The connected device's serial; none while it has none (an unprogrammed USB bridge).
    const std::optional<QString>& connectedSerialNumber() const { return connectedSerialNumber_; }
    const std::optional<DeviceType>& connectedDeviceType() const { return connectedDeviceType_; }
    bool hasConnectedDevice() const { return hasConnectedDevice_; }

    // The workflow's serial number once it was written into the device in this run (or the
    // device connected carries it), else the connected device's while the workflow holds none;
    // none when neither is set, or the one found is empty.
    std::optional<QString> currentSerialNumber() const;
    // The workflow's serial while it is only proposed (generated or typed, not written, and not
    // carried by the device connected): no label is made with it.
    std::optional<QString> proposedSerialNumber() const;
    // The workflow's device type, else the connected device's.
    std::optional<DeviceType> currentDeviceType() const;
    bool labelPrinted() const;
    // Why print, save and preview cannot start with what the step holds: no serial (also while
    // the connected device has none yet), no device type, no colour for a plate (a label never
    // names a colour nobody chose). None when they can.
    std::optional<QString> refusal() const;
    // Whether print, save and preview may start: nothing running and no refusal.
    bool canAct() const;
    // A plate whose colour variant was not chosen in the serial-number step.
    bool isColorMissing() const;
    // "Choose the plate's colour …": why no label is made while the colour is missing.
    static QString missingColorText();

    // "STADEX", "ADLOX", "HARNEX", "TENVO", "WIRELESS MODULE", "NOT OUR DEVICE"; "UNKNOWN"
    // without a type.
    static QString getDeviceTypeString(const std::optional<DeviceType>& type);
    // The name shown under the serial: the product family, "Unknown Device" for the rest.
    static QString getDeviceName(const std::optional<DeviceType>& type);
    // The serial's last "-" part as a decimal number; none when it is not one.
    static std::optional<qint64> extractCounterFromSerial(const QString& serial);
    // The serial with its last part replaced by the next counter, at least four digits.
    static QString generatePairedSerial(const QString& serial, qint64 counter);
    // The labels of a device with this serial, type and plate colour.
    static StepLabelPlan planLabels(const QString& serial, const std::optional<DeviceType>& type,
                                    const std::optional<QString>& plateColor);

    // Stores the connected device's serial and type, when one is connected.
    void checkConnectedDevice();
    // Follows the device connection: takes over a device that is new or changed, forgets it
    // once none is connected.
    void followConnection();

    // Each reports its outcome through the overlay messages; none fails.
    QCoro::Task<> printLabel();
    QCoro::Task<> saveAsPdf();
    QCoro::Task<> showPreview();
    // Clears the label-printed mark and moves the workflow on.
    void skipLabelPrinting();

  signals:
    void changed();

  private:
    enum class Action { print, save };
    QCoro::Task<> printOrSave(Action action);
    // Marks the label printed once it was sent or written, and tells the operator.
    void reportPrint(SerialLabelPrinter::PrintOutcome outcome, const StepLabelPlan& plan,
                     const DeviceManufacturingWorkflowProvider::AttemptTicket& ticket);
    void reportSave(const SerialLabelPrinter::SaveOutcome& outcome, const StepLabelPlan& plan,
                    const DeviceManufacturingWorkflowProvider::AttemptTicket& ticket);
    StepLabelPlan currentPlan(const QString& serial) const;
    // Whether the connected device stands for the device under work: of the chosen type, or
    // any while no type is chosen.
    bool connectedIsDeviceUnderWork() const;
    QString noSerialText() const;
    // What an action pressed without a serial says: a proposed serial is named, and why it
    // goes on no label.
    QString withoutSerialText() const;
    void setBusy(Action action, bool busy);

    DeviceManufacturingWorkflowProvider& workflow_;
    const ConnectedDeviceSource& connection_;
    SerialLabelPrinter& labels_;
    DialogHost& dialogs_;
    bool isPrinting_ = false;
    bool isSaving_ = false;
    std::optional<QString> connectedSerialNumber_;
    std::optional<DeviceType> connectedDeviceType_;
    bool hasConnectedDevice_ = false;
};

}  // namespace vg
