#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/device_type.h"
#include "device/serial_number_for_cloud.h"
#include "mfg_services/esp32_flash_python.h"
#include "mfg_services/manufacturing_tools.h"

namespace vg {

class CP2102ProgrammerBase;
class Clock;
class DeviceManufacturingWorkflowProvider;
class DialogHost;
class ESP32Programmer;
class SerialNumberService;
class SerialPortEnumerator;
class SerialRecordKeeper;
class UsbBridgeScanner;

// The workflow's serial-number step: the ports, the serial field with its generator, the
// recent serials of the device type, the colour of a plate and the notes; and the one action
// that programs the serial into the device (its USB bridge, or the ESP32's NVS partition for
// cables and wireless modules) and records it in the cloud registry through the record keeper
// it shares with the service page: a serial written but not recorded is kept there, said
// ("programmed, not recorded"), and recorded before the next serial is generated. Outcomes go
// to the workflow's error text and the overlay messages. A programming that outlives the
// screen still records its serial and updates the workflow.
class SerialNumberStepState : public QObject {
    Q_OBJECT

  public:
    struct Services {
        ManufacturingTools tools;
        UsbBridgeScanner& scanner;
        const SerialPortEnumerator& ports;
        SerialNumberService& serials;
        SerialRecordKeeper& records;
        DeviceManufacturingWorkflowProvider& workflow;
        Clock& clock;
        DialogHost& dialogs;
        // The signed-in user's e-mail.
        std::optional<std::string> userEmail;
    };

    explicit SerialNumberStepState(Services services, QObject* parent = nullptr);
    ~SerialNumberStepState() override;

    const QStringList& ports() const { return ports_; }
    const std::optional<QString>& selectedPort() const { return selectedPort_; }
    void choosePort(const std::optional<QString>& port);
    const QString& serialText() const { return serialText_; }
    // Every edit goes to the workflow at once.
    void setSerialText(const QString& text);
    const QString& notes() const { return notes_; }
    void setNotes(const QString& notes) { notes_ = notes; }
    const std::optional<QString>& color() const { return color_; }
    void setColor(const std::optional<QString>& color);
    bool pcbVersion2() const { return pcbVersion2_; }
    void setPcbVersion2(bool ticked);
    bool isScanning() const { return scanning_; }
    // When the last port scan ended.
    const std::optional<QDateTime>& lastScanAt() const { return lastScanAt_; }
    Clock& clock() const { return services_.clock; }
    bool isProgramming() const { return programming_; }
    bool isLoadingRecent() const { return loadingRecent_; }
    const std::vector<SerialNumberForCloud>& recent() const { return recent_; }
    std::optional<DeviceType> deviceType() const;
    QDateTime now() const;

    // The rows whose serial number, user e-mail or PC name holds the search text (any case),
    // in their order; every row for an empty search.
    static std::vector<SerialNumberForCloud> filterSerialNumbers(
        const std::vector<SerialNumberForCloud>& rows, const QString& search);
    // Whether filterSerialNumbers keeps the row.
    static bool matchesSerialSearch(const SerialNumberForCloud& row, const QString& search);

    // "Stadex", …, "Not selected".
    static QString shownName(const std::optional<DeviceType>& type);
    // "3d ago", "5h ago", "2m ago", "Just now"; empty for an unreadable time stamp.
    static QString timeAgo(const QString& timestamp, const QDateTime& now);

    // The screen's start, when it is first shown: the three tasks below, not waited for.
    void start();
    QCoro::Task<> initializeServices();
    QCoro::Task<> scanPorts();
    QCoro::Task<> loadRecentSerialNumbers();
    QCoro::Task<> generateNextSerialNumber();
    // One programming; completes when programmed and recorded (or failed).
    static QCoro::Task<> programSerialNumber(QPointer<SerialNumberStepState> state);

  signals:
    void changed();

  private:
    struct Shared;
    // Whether the device's own check (its bridge's, or the ESP32's) takes the serial; true
    // while no bridge is known.
    bool acceptedByDevice(const std::string& serial, DeviceType type) const;
    std::string refusedSerialText(const std::string& serial, DeviceType type) const;
    // Ticks "PCB version 2 (FTDI)" exactly when the detected bridge takes the new form.
    void followBridgeForm();
    static QCoro::Task<bool> programBridge(std::shared_ptr<Shared> shared, std::string serial,
                                           DeviceType type);
    // The write's outcome; none when it failed (the cause is only logged).
    static QCoro::Task<std::optional<NvsFlashOutcome>> programEsp32(std::shared_ptr<Shared> shared,
                                                                    std::string serial,
                                                                    std::string port);

    Services services_;
    // What a programming needs after the screen has gone.
    std::shared_ptr<Shared> shared_;
    QStringList ports_;
    std::optional<QString> selectedPort_;
    QString serialText_;
    QString notes_;
    std::optional<QString> color_;
    bool pcbVersion2_ = true;
    bool scanning_ = false;
    std::optional<QDateTime> lastScanAt_;
    bool programming_ = false;
    bool loadingRecent_ = false;
    std::vector<SerialNumberForCloud> recent_;
};

}  // namespace vg
