#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <optional>

#include "device/firmware/firmware_option.h"
#include "manufacturing/firmware_flash_state.h"

namespace vg {

// The service page's firmware tab: the catalogue entry chosen for an update, the recognised
// devices on the serial ports and the flashing of blank devices. All upload work belongs to
// the firmware update provider; this chooses, starts and keeps the status line, which
// follows the provider's status reports for as long as the tab lives.
class FirmwareUpdateTabState : public FirmwareFlashState {
    Q_OBJECT

  public:
    static constexpr const char* readyText = "Ready to update firmware";
    static constexpr const char* unsupportedText = "Unsupported device type for blank flashing";

    explicit FirmwareUpdateTabState(Services services, QObject* parent = nullptr);

    const std::optional<FirmwareOption>& selectedFirmware() const { return selectedFirmware_; }
    void chooseFirmware(std::optional<FirmwareOption> option);

    // Lists the recognised devices and keeps the port choice on a listed port.
    void scanForPorts() override;

  protected:
    void takePorts(std::vector<SerialPortInfo> ports) override;

  public:
    // The operations of the buttons; each completes when its work has ended, and touches the
    // state only while it still exists.
    static QCoro::Task<> startUpdate(QPointer<FirmwareUpdateTabState> state);
    static QCoro::Task<> forceUpdate(QPointer<FirmwareUpdateTabState> state);
    static QCoro::Task<> flashBlankDevice(QPointer<FirmwareUpdateTabState> state);

    // "COM3 (Stadex - No Serial)" or "PL-R010124-0001 (Stadex)".
    static QString deviceLabel(const AvailableUsbDevice& device);

  private:
    std::optional<FirmwareOption> selectedFirmware_;
};

}  // namespace vg
