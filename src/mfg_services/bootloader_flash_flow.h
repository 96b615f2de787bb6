#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "core/device_type.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/stlink_tool.h"

namespace vg {

class Clock;
class DialogHost;
class FirmwareImageFolder;

// How the service page's Bootloader tab and the workflow's bootloader step differ in the one
// flow they share.
struct BootloaderFlowVariant {
    QString noImageMessage;
    CubeProbeStyle cubeProbe = CubeProbeStyle::listProbes;
    // Whether the extraction log line names the device ("… for Stadex...").
    bool extractionNamesDevice = true;
    // Whether an extraction failure is logged before it ends the flow.
    bool logExtractionFailure = true;
    // Whether STM32CubeProgrammer reads the flash back in a run of its own.
    bool separateVerify = true;
    // Called with the failure text while the view is shown (the step's workflow error).
    std::function<void(const QString&)> reportFailure;

    static BootloaderFlowVariant tab();
    static BootloaderFlowVariant step(std::function<void(const QString&)> reportFailure);
};

// The ST-Link bootloader flow: finds a programmer tool, checks that a probe with a target is
// attached, erases the chip, writes the chosen bootloader image at 0x08000000, verifies and
// resets it, with a status line, a progress value and a timestamped log. The images are read
// from the firmware folder (none ships with the application) and copied for each run into a
// private temporary folder that the run removes. Every tool is found by absolute path and
// killed after two minutes. Emits changed() whenever what the screens show changes.
//
// Views own it through a shared pointer; a running flow keeps itself alive and reports its
// outcome in overlay messages only while its view is still shown.
class BootloaderFlashFlow : public QObject,
                            public std::enable_shared_from_this<BootloaderFlashFlow> {
    Q_OBJECT

  public:
    static constexpr int maxLogEntries = 1000;
    static constexpr std::chrono::seconds toolTimeout{120};
    static constexpr const char* plateImage =
        "assets/firmware/stadex/bootloader/stm32l051_bl_115200Baud.bin";
    static constexpr const char* groinNordicImage =
        "assets/firmware/adlox_harnex/bootloader/stm32l051_bl_1MBaud.bin";
    static constexpr const char* defaultVendorDomain = "www.st.com";
    // The status before any choice or run.
    static constexpr const char* readyText = "Ready to flash bootloader";

    struct Services {
        ManufacturingTools tools;
        const FirmwareImageFolder& images;
        Clock& clock;
        DialogHost& dialogs;
        // The chip vendor's web domain named when no tool is found.
        QString vendorDomain = QString::fromLatin1(defaultVendorDomain);
    };

    BootloaderFlashFlow(Services services, BootloaderFlowVariant variant);

    const std::optional<QString>& selectedBootloaderPath() const { return selectedPath_; }
    const QString& statusMessage() const { return status_; }
    bool isFlashing() const { return flashing_; }
    double progress() const { return progress_; }
    const QStringList& logs() const { return logs_; }
    const std::optional<QString>& toolType() const { return toolType_; }
    // The temporary image of the running flow, if one was written.
    const std::optional<QString>& tempFilePath() const { return tempFilePath_; }
    const QString& vendorDomain() const { return services_.vendorDomain; }

    // The tab's choice: "Stadex", "Adlox" or "Harnex" choose an image; anything else clears it.
    void chooseByName(const std::optional<QString>& deviceName);
    // Whether the image that the tab's choice `deviceName` writes lies in the firmware folder.
    bool isInstalled(const QString& deviceName) const;
    // Whether any bootloader image lies in the firmware folder.
    bool isAnyInstalled() const;
    // "No bootloader images are installed: …", with where each goes.
    QString noImagesText() const;
    // The chosen image is not in the firmware folder: which one, and where it goes. None while
    // no image is chosen or the chosen one is there.
    std::optional<QString> missingImageText() const;
    // The same for the tab's choice `deviceName`, chosen or not: none when its image is there or
    // the device has no STM32 bootloader.
    std::optional<QString> missingImageText(const QString& deviceName) const;
    // Whether a run can start now: none running, and the chosen image in the firmware folder.
    bool canFlash() const;
    // The step's choice from the workflow's device type.
    void chooseForDevice(DeviceType type);

    // The outcome messages go to the dialog host only while `view` exists.
    void setView(QObject* view) { view_ = view; }

    // The whole flow; never fails.
    QCoro::Task<> flashBootloader();

    void clearLog();
    void addToLog(const QString& message);

  signals:
    void changed();

  private:
    std::optional<QString> missingImage(const QString& deviceName,
                                        const std::optional<QString>& image) const;
    QCoro::Task<> runFlow();
    QCoro::Task<bool> checkSTLinkInstalled();
    QCoro::Task<bool> answersVersion(StLinkToolKind kind);
    QCoro::Task<bool> checkSTLinkConnected();
    QCoro::Task<> eraseFlash();
    QCoro::Task<> writeFlash();
    QCoro::Task<> verifyFlash();
    QCoro::Task<> resetDevice();
    QString extractImageToTemp(const QString& assetKey);
    QCoro::Task<ProcessResult> runTool(ToolDescription description, QStringList arguments,
                                       bool streamed, bool watchProgress = false);
    void setStatus(const QString& status, std::optional<double> progress = std::nullopt);
    void finishRun();
    bool viewShown() const { return !view_.isNull(); }

    Services services_;
    BootloaderFlowVariant variant_;
    QPointer<QObject> view_;
    std::optional<QString> deviceName_;
    std::optional<QString> selectedPath_;
    QString status_;
    bool flashing_ = false;
    double progress_ = 0.0;
    QStringList logs_;
    std::optional<StLinkToolKind> tool_;
    std::optional<QString> toolType_;
    std::unique_ptr<QTemporaryDir> tempDir_;
    std::optional<QString> tempFilePath_;
};

}  // namespace vg
