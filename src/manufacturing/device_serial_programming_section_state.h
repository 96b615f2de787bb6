#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/device_type.h"
#include "device/serial_number_for_cloud.h"
#include "mfg_services/cp2102_device.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/serial_record_keeper.h"

namespace vg {

class CP2102ProgrammerBase;
class Clock;
class ESP32Programmer;
class SerialNumberService;
class SerialPortEnumerator;
class UsbBridgeScanner;

// The service page's serial-number section: find the USB bridge devices, pick one (a named one
// can be renamed), choose the device type and serial, program it into the bridge (or a Tenvo's
// ESP32) and record it in the cloud registry. Every programmed serial is recorded through the
// record keeper, also when the section has been closed meanwhile; a serial in a device without
// a record shows in the red box (also one written by an earlier visit or run) until it is
// recorded, and no new serial is proposed before, so the generator never proposes a number
// that is already in a device.
class DeviceSerialProgrammingSectionState : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds rescanDelay{2000};
    static constexpr const char* noBridgeText =
        "No supported USB-to-serial chip detected. Please connect a device.";
    // Why the serial field stays empty while a written serial waits for its record.
    static constexpr const char* noSerialWhileUnrecordedText =
        SerialRecordKeeper::noSerialWhileUnrecordedText;

    struct Services {
        ManufacturingTools tools;
        UsbBridgeScanner& scanner;
        const SerialPortEnumerator& ports;
        SerialNumberService& serials;
        SerialRecordKeeper& records;
        Clock& clock;
        std::optional<std::string> userEmail;
        // Asks which port a Tenvo is on; none when the operator cancels.
        std::function<QCoro::Task<std::optional<QString>>(QStringList)> choosePort;
    };

    explicit DeviceSerialProgrammingSectionState(Services services, QObject* parent = nullptr);
    ~DeviceSerialProgrammingSectionState() override;

    const std::vector<CP2102Device>& devices() const { return devices_; }
    const std::optional<CP2102Device>& selectedDevice() const { return selected_; }
    DeviceType selectedDeviceType() const { return type_; }
    const QString& serialText() const { return serial_; }
    void setSerialText(const QString& text);
    const QString& productText() const { return product_; }
    void setProductText(const QString& text);
    const QString& notes() const { return notes_; }
    void setNotes(const QString& notes) { notes_ = notes; }
    const std::optional<QString>& colorVariant() const { return color_; }
    void setColorVariant(const std::optional<QString>& color);
    bool autoIncrement() const { return autoIncrement_; }
    void setAutoIncrement(bool on);
    bool isScanning() const { return scanning_; }
    bool isProgramming() const { return programming_; }
    const std::optional<QString>& statusMessage() const { return status_; }
    // The red box: the last failure and, while the chosen type needs a USB bridge and none
    // has been found, that none has (it stays until a scan finds one, whatever else happens).
    std::optional<QString> errorMessage() const;
    const std::vector<SerialNumberForCloud>& recent() const { return recent_; }
    // When the last scan (or the start's detection) ended, and the devices it found.
    const std::optional<QDateTime>& lastScanAt() const { return lastScanAt_; }
    QStringList lastScanFound() const;
    bool hasBridgeProgrammer() const;
    QDateTime now() const;
    Clock& clock() const { return services_.clock; }

    int currentStep() const;
    // Whether step 1 to 4 is done: a device found, one selected (a Tenvo needs none), a serial
    // entered for a device that is there. A serial alone does not make step 3 without a device.
    bool isStepSatisfied(int step) const;
    bool isReady() const;
    // "Rename Device Now" when the selected device has another serial, else "Program Device Now".
    bool isRename() const;
    // The product string written into a bridge when none is entered; the screen names the
    // types by their display names.
    static QString bridgeProductName(DeviceType type);

    QCoro::Task<> initializeProgrammer();
    QCoro::Task<> loadRecentSerialNumbers();
    // Lists the bridge's devices. Without a bridge programmer it first looks for a bridge
    // again, so a device plugged in after the section opened is found; either way the scan's
    // time and outcome are kept.
    QCoro::Task<> scanDevices();
    QCoro::Task<> generateNextSerialNumber();
    void onDeviceTypeChanged(DeviceType type);
    void selectDevice(const CP2102Device& device);
    // One programming; completes when programmed and recorded (or failed). A device listed
    // with a serial is written only while the bridge at its place still carries that serial.
    static QCoro::Task<> programDevice(QPointer<DeviceSerialProgrammingSectionState> state);

  signals:
    void changed();

  private:
    struct Shared;
    // Making a serial failed: the error box says why until a serial is made.
    void failGeneration(QString why);
    static QCoro::Task<> programTenvo(QPointer<DeviceSerialProgrammingSectionState> state,
                                      std::string serial);
    // What the registry records of a serial written into a device.
    struct SerialRecord {
        std::string serial;
        DeviceType type = DeviceType::notOurDevice;
        std::optional<QString> color;
        QString notes;
    };
    // Records the serial and goes on after the programming that wrote it: `status` for a
    // confirmed write (none for one whose warning is already in the red box).
    static QCoro::Task<> recordAfterSuccess(QPointer<DeviceSerialProgrammingSectionState> state,
                                            std::shared_ptr<Shared> shared,
                                            std::optional<QString> status, SerialRecord record);
    // Why `serial` must not be written into the chosen device: the serials waiting for a record
    // cannot be kept, or it is in another device and waits for its record. None when it may.
    std::optional<QString> waitingSerialRefusal(const std::string& serial) const;
    void set(std::optional<QString>& field, std::optional<QString> value);
    // Asks for a new serial of the chosen type when the field is empty.
    void proposeSerialIfEmpty();
    // After the chosen device changed: a device's own serial never stays for another one.
    void afterSelectionChanged();
    // The product text the chosen type writes when nothing else is entered.
    QString typeProductText() const;
    // Whether the bridge at the selected device's index is still the one the scan listed: the
    // same known serial, or still none for a device listed without one (nothing tells two
    // unnamed devices apart, but one that carries a serial now is another device).
    static QCoro::Task<bool> selectedIsStillThere(std::shared_ptr<Shared> shared,
                                                  CP2102Device selected);
    // Detects the bridge chip and makes its programmer; the status names the chip.
    QCoro::Task<> detectBridge();

    Services services_;
    std::shared_ptr<Shared> shared_;
    std::vector<CP2102Device> devices_;
    std::optional<CP2102Device> selected_;
    // The device the serial field's text belongs to: the named device it was loaded from, or
    // the device it was just written into. Only its known serial tells it apart: a place in a
    // scan's list does not (with one device attached, every device is the first).
    struct SerialOwner {
        std::string serial;
        // The product text the device reported, when the product field was taken from it.
        std::optional<QString> product;
    };
    std::optional<SerialOwner> serialOwner_;
    DeviceType type_ = DeviceType::plate;
    QString serial_;
    QString product_;
    QString notes_;
    std::optional<QString> color_;
    bool autoIncrement_ = true;
    bool scanning_ = false;
    bool programming_ = false;
    // The last detection or scan found no USB bridge.
    bool noBridge_ = false;
    std::optional<QString> status_;
    std::optional<QString> error_;
    // The last failure of making a serial, which the next serial made ends.
    std::optional<QString> generationError_;
    std::vector<SerialNumberForCloud> recent_;
    std::optional<QDateTime> lastScanAt_;
};

}  // namespace vg
