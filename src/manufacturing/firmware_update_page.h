#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "manufacturing/label_printing_tab_state.h"
#include "mfg_services/bootloader_flash_flow.h"

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace vg {

class CalibrationService;
class DeviceConnectionProvider;
class FirmwareUpdateProvider;
class SerialNumberService;
class SerialRecordKeeper;
class UsbBridgeScanner;
class ViewDialogHost;

// The administrators' service page: a title bar ("Firmware Update", localised) with a back
// button and five tabs that offer the manufacturing tools one at a time — Bootloader, Serial
// Number, Firmware, Calibration, Label (fixed English labels). It uses the registry's firmware
// update provider and device connection; it owns neither. A tab whose screen is not part of
// this build shows a placeholder note.
class FirmwareUpdatePage : public QWidget {
    Q_OBJECT

  public:
    struct Services {
        BootloaderFlashFlow::Services bootloader;
        const SerialPortEnumerator& ports;
        CalibrationService& calibration;
        LabelPrintingTabState::Services labels;
        Clock& clock;
        // Optional until the screens that use them are wired; the "Firmware" tab needs the
        // provider and the view dialogs, else it shows a placeholder.
        FirmwareUpdateProvider* firmware = nullptr;
        DeviceConnectionProvider* connection = nullptr;
        // The serial-number section's services; without them the tab shows a placeholder.
        UsbBridgeScanner* scanner = nullptr;
        SerialNumberService* serials = nullptr;
        SerialRecordKeeper* serialRecords = nullptr;
        ViewDialogHost* viewDialogs = nullptr;
        std::optional<std::string> userEmail;
    };

    static constexpr const char* tabLabels[] = {"Bootloader", "Serial Number", "Firmware",
                                                "Calibration", "Label"};

    explicit FirmwareUpdatePage(Services services, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }

  signals:
    // The back button: the page asks to be closed.
    void closeRequested();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void retranslate();

    QTabWidget* tabs_;
    QLabel* title_;
};

// The administrator menu's "Firmware Update page" entry: pushes a new service page onto the
// window's page stack and returns it; the back button pops and deletes it. The page is for
// administrators only: the menu hides the entry from others, and this checks again, refusing
// (error overlay, nothing pushed, null returned) when `isAdmin` is false.
FirmwareUpdatePage* pushFirmwareUpdatePage(QStackedWidget& pages, bool isAdmin,
                                           FirmwareUpdatePage::Services services);

}  // namespace vg
