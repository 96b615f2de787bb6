#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "core/device_type.h"
#include "device/available_usb_device.h"
#include "labels/product_table.h"
#include "labels/serial_label_printer.h"

namespace vg {

class SerialPortEnumerator;
class ViewDialogHost;
struct SerialLabelRequest;

// The state of the service page's label tab: the serial read from a plugged-in device
// (never typed), its device type, the package weight and logistics choice of device mode,
// the accessory of accessory mode and the busy flags; and the tab's actions. Emits changed()
// whenever what the tab shows may have changed.
class LabelPrintingTabState : public QObject {
    Q_OBJECT

  public:
    // What the tab uses; each must outlive the state.
    struct Services {
        const SerialPortEnumerator& ports;
        SerialLabelPrinter& labels;
        ViewDialogHost& dialogs;
    };

    // Why the buttons stay grey in device mode without a serial.
    static constexpr const char* noSerialText =
        "No serial number: connect the device by USB and press Detect";

    explicit LabelPrintingTabState(Services services, QObject* parent = nullptr);

    const QString& serialText() const { return serialText_; }
    // The type follows the text: judged from the serial, none for an empty one. A new serial
    // forgets the plate colour chosen for the last one.
    void setSerialText(const QString& text);
    const QString& weightText() const { return weightText_; }
    void setWeightText(const QString& text);
    const std::optional<DeviceType>& deviceType() const { return deviceType_; }
    bool isSaving() const { return isSaving_; }
    bool isPrinting() const { return isPrinting_; }
    bool includeLogisticsLabel() const { return includeLogisticsLabel_; }
    void setIncludeLogisticsLabel(bool include);
    bool showAccessories() const { return showAccessories_; }
    // Switches between device and accessory mode; either way the accessory is forgotten.
    void setShowAccessories(bool show);
    const std::optional<ProductRow>& selectedAccessory() const { return selectedAccessory_; }
    void setSelectedAccessory(const std::optional<ProductRow>& row);
    // The colour variant of the plate shown, as the operator chose it.
    const std::optional<QString>& plateColor() const { return plateColor_; }
    void setPlateColor(const std::optional<QString>& color);

    // Whether the tab asks for the plate's colour: device mode, a plate, and a logistics label,
    // which names the colour.
    bool asksPlateColor() const;
    // The colour is asked and nobody chose it: no label is made.
    bool isColorMissing() const;
    // "No logistics label for this plate yet: …": why no label is made while the colour is
    // missing.
    static QString missingColorText();
    // Why preview, save and print cannot start with what the tab holds: no serial, no
    // accessory, no plate colour. None when they can.
    std::optional<QString> refusal() const;
    // Whether preview, save and print may start: nothing running and no refusal.
    bool canAct() const;

    // The device text of the label operations: the product family as it stands ("Stadex"),
    // "UNKNOWN" without a type.
    static QString deviceText(const std::optional<DeviceType>& type);

    // Reads the serial of the plugged-in device from the serial ports' USB descriptors;
    // asks which one when several devices report a serial. Reports through the overlay
    // messages; never fails.
    QCoro::Task<> detectSerialNumber();
    QCoro::Task<> directPrint();
    QCoro::Task<> saveAsPdf();
    QCoro::Task<> showPreview();

  signals:
    void changed();

  private:
    enum class Action { print, save };
    QCoro::Task<> printOrSave(Action action);
    // Shows the message of a press that cannot start and says so; false when it can.
    bool refusePress();
    QCoro::Task<SerialLabelPrinter::PrintOutcome> print();
    QCoro::Task<SerialLabelPrinter::SaveOutcome> save();
    QCoro::Task<> chooseAmong(std::vector<AvailableUsbDevice> devices);
    void takeDevice(const QString& serial, DeviceType type);
    SerialLabelRequest deviceRequest() const;
    QString successMessage(Action action) const;
    void setBusy(Action action, bool busy);

    const SerialPortEnumerator& ports_;
    SerialLabelPrinter& labels_;
    ViewDialogHost& dialogs_;
    QString serialText_;
    QString weightText_;
    std::optional<DeviceType> deviceType_;
    bool isSaving_ = false;
    bool isPrinting_ = false;
    bool includeLogisticsLabel_ = true;
    bool showAccessories_ = false;
    std::optional<ProductRow> selectedAccessory_;
    std::optional<QString> plateColor_;
};

}  // namespace vg
