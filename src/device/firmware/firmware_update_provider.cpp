/*
 * Picks firmware images for the connected device and gets them onto it over USB or Bluetooth, or
 * onto a blank board over a serial port. An image is first copied into a private temporary folder;
 * for the two uploaders the path of that copy is handed to both, and the connection decides which
 * one runs. Blank ESP32 boards go through a separate programmer instead. Progress, status and
 * errors are put together from both uploaders, USB first. The provider also remembers which board
 * the last attempt reached, so that its error can be dropped once another board is connected.
 */
#include "device/firmware/firmware_update_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>

#include "core/debug_log.h"
#include "core/number_format.h"
#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "platform/failure.h"

namespace vg {

namespace {

using std::chrono::milliseconds;

constexpr const char* kFirmwareUpdateProviderComponent = "FirmwareUpdateProvider";
constexpr milliseconds kMediumTime{5000};
constexpr milliseconds kLongTime{10000};
constexpr int kFlashErrorWidth = 600;

void logFirmwareUpdateProvider(const std::string& message) {
    DebugLog::write(kFirmwareUpdateProviderComponent, message);
}

// The firmware version the catalogue is compared with: the plate's metadata when known.
DeviceFirmwareVersion firmwareOf(const Device& device) {
    return device.metaData ? device.metaData->firmwareVersion : device.firmwareVersion;
}

}  // namespace

// Wires both uploaders to this object: their changed signals pass straight through, while progress
// and status pass only from the uploader that uploadProgress() and status() would read at that
// moment.
FirmwareUpdateProvider::FirmwareUpdateProvider(Services services, QObject* parent)
    : QObject(parent),
      connection_(services.connection),
      dialogs_(services.dialogs),
      images_(std::move(services.images)),
      esp32Programmers_(std::move(services.esp32Programmers)),
      usbUploader_(services.connection, services.ports, std::move(services.bootloaderKeyText),
                   services.clock),
      bleUploader_(services.clock) {
    // The image copies go with the folder when the provider is destroyed.
    privateFolder_.setAutoRemove(true);
    connect(&connection_, &DeviceConnectionProvider::changed, this,
            &FirmwareUpdateProvider::followConnection);
    connect(&usbUploader_, &UsbFirmwareUploader::changed, this, &FirmwareUpdateProvider::changed);
    connect(&bleUploader_, &BleFirmwareUploader::changed, this, &FirmwareUpdateProvider::changed);
    // The streams follow the uploader that works: USB first, as the aggregate values do.
    connect(&usbUploader_, &UsbFirmwareUploader::progressReported, this, [this](double percent) {
        if (usbUploader_.isUploading())
            emit progressReported(percent);
    });
    connect(&usbUploader_, &UsbFirmwareUploader::statusReported, this, [this](const QString& text) {
        if (usbUploader_.isUploading())
            emit statusReported(text);
    });
    connect(&bleUploader_, &BleFirmwareUploader::progressReported, this, [this](double percent) {
        // If both uploaders were active, only the USB figures would come through, so a listener
        // never sees two percentages mixed.
        if (!usbUploader_.isUploading() && bleUploader_.isUploading())
            emit progressReported(percent);
    });
    connect(&bleUploader_, &BleFirmwareUploader::statusReported, this, [this](const QString& text) {
        if (!usbUploader_.isUploading() && bleUploader_.isUploading())
            emit statusReported(text);
    });
}

// The destructor disposes as well, so after an explicit dispose() both uploaders are disposed a
// second time.
FirmwareUpdateProvider::~FirmwareUpdateProvider() {
    dispose();
}

void FirmwareUpdateProvider::dispose() {
    usbUploader_.dispose();
    bleUploader_.dispose();
}

// The text goes through shownFailureText() first, and that converted form is both shown and
// remembered.
void FirmwareUpdateProvider::snackbar(const QString& title, const QString& message, quint32 color,
                                      milliseconds duration, std::optional<int> maxWidth) {
    TitledSnackbar bar;
    bar.title = title;
    bar.message = QString::fromStdString(shownFailureText(message.toStdString()));
    bar.color = color;
    bar.position = SnackbarPosition::bottom;
    bar.duration = duration;
    bar.maxWidth = maxWidth;
    // During a blank flash the colour decides what counts as a failure: anything but green is
    // kept, and a later one replaces an earlier one. This must come before the bar is moved into
    // showSnackbar().
    if (blankFlashes_ > 0 && color != snackbar_colors::green)
        blankFlashFailure_ = bar.message;
    dialogs_.showSnackbar(std::move(bar));
}

void FirmwareUpdateProvider::followConnection() {
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    // A mere disconnect does not clear the error, and nothing is cleared while work is under way.
    if (!device || isBusy() || !error())
        return;
    // The error tells of the board the upload reached; another one now connected has not
    // failed. A board without a serial that reconnects cannot be told from the next one. A
    // flash reached a board that no connection read: only a device that connects since tells
    // that the operator has gone on to another board.
    if (updatedDevice_ ? !isSameDevice(*updatedDevice_, *device) : connectedSinceFlash(*device))
        resetError();
}

// A flash goes to a port, not to a device that was read. The empty updatedDevice_ is what makes
// followConnection() ask connectedSinceFlash() instead of comparing devices.
void FirmwareUpdateProvider::beginFlash() {
    updatedDevice_.reset();
    flashedPort_.reset();
}

// Stores a copy of the device, or nothing when none is connected, as the mark against which later
// connections are judged.
void FirmwareUpdateProvider::endFlash() {
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    connectedAtFlashEnd_ = device ? std::optional<Device>(*device) : std::nullopt;
}

// If nothing was connected when the flash ended, whatever device is connected now counts as new.
// Otherwise the connections are compared, not the devices.
bool FirmwareUpdateProvider::connectedSinceFlash(const Device& device) const {
    return !connectedAtFlashEnd_ || !isSameConnection(*connectedAtFlashEnd_, device);
}

// Clears only an error left without an updatedDevice_, as after a flash; the error of an update to
// a known device is left to followConnection().
void FirmwareUpdateProvider::forgetFlashError() {
    if (!updatedDevice_ && !isBusy() && error())
        resetError();
}

// Calls must come in pairs on every path, or the count stays above 0. Flashing a blank Stadex
// takes it from 0 to 1, to 2 while the image is copied, back to 1 and at the end to 0.
void FirmwareUpdateProvider::setPreparing(bool preparing) {
    // Nested: a blank flash prepares its image through setFirmwareReady and stays preparing.
    preparing_ += preparing ? 1 : -1;
    emit changed();
}

// --- which image ---

QString FirmwareUpdateProvider::noOptionText() const {
    // Having no option can simply mean that the folder holds no catalogue image; the user then
    // learns where images go instead of being told to select one.
    if (!images_.isInstalled())
        return images_.noImagesText();
    return QStringLiteral("No firmware option selected");
}

bool FirmwareUpdateProvider::isPresent(const FirmwareOption& option) const {
    // Looks at the disk on each call, so an image put into the folder while the program runs is
    // found without a restart.
    return images_.contains(option.assetPath);
}

std::optional<QString> FirmwareUpdateProvider::connectionRefusal() const {
    // The result is a reason to refuse, so an empty one means that the update may go ahead.
    if (!connection_.isConnected() || connection_.connectedDevice() == nullptr)
        return QString::fromStdString(AppLocalizations::of()->noDeviceConnected());
    if (connection_.connectionType() == ConnectionType::simulated)
        return QString::fromLatin1(noLinkText);
    return std::nullopt;
}

// The candidates need no order: with 9, 12, 11 it starts at 9, takes 12 because 9 is not greater,
// and keeps 12 because it is greater than 11. The result is a copy; no candidates give no option.
std::optional<FirmwareOption> FirmwareUpdateProvider::newest(
    const std::vector<const FirmwareOption*>& candidates) const {
    if (candidates.empty())
        return std::nullopt;
    // Between equal versions the later entry of the catalogue wins.
    const FirmwareOption* kept = candidates.front();
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (!(kept->version > candidates[i]->version))
            kept = candidates[i];
    }
    return *kept;
}

// Offers only a strictly newer image whose file is there. A cable device at 11.0.0 is offered v12;
// if that file is missing it is offered nothing, since 11 is not greater than 11.
std::optional<FirmwareOption> FirmwareUpdateProvider::latestRequiredOption() const {
    const auto device = connection_.connectedDevice();
    if (!device || device->deviceType != DeviceType::cable)
        return std::nullopt;
    const DeviceFirmwareVersion current = firmwareOf(*device);
    std::vector<const FirmwareOption*> candidates;
    for (const FirmwareOption& option : availableFirmwares()) {
        if (option.isFor(DeviceType::cable) && option.version > current && isPresent(option))
            candidates.push_back(&option);
    }
    return newest(candidates);
}

// Unlike latestRequiredOption() this ignores the version on the device, so it also allows a
// reinstall or an older image: a device at 12.0.0 gets v9 if that is the only cable image in the
// folder.
std::optional<FirmwareOption> FirmwareUpdateProvider::latestAvailableOption() const {
    const auto device = connection_.connectedDevice();
    if (!device || device->deviceType != DeviceType::cable)
        return std::nullopt;
    std::vector<const FirmwareOption*> candidates;
    for (const FirmwareOption& option : availableFirmwares()) {
        if (option.isFor(DeviceType::cable) && isPresent(option))
            candidates.push_back(&option);
    }
    return newest(candidates);
}

// The hub counterpart of latestRequiredOption(), for Bluetooth connections only: a hub at 1.3.0 is
// offered 1.5.0 when that file is present, otherwise 1.4.0.
std::optional<FirmwareOption> FirmwareUpdateProvider::bridgeRequiredOption() const {
    if (connection_.connectionType() != ConnectionType::ble)
        return std::nullopt;
    const auto device = connection_.connectedDevice();
    // A device known not to be a hub is never offered a hub image, whatever its version: the
    // image would replace the firmware of a cable device whose version could not be read.
    if (!device || !device->isBridge)
        return std::nullopt;
    std::vector<const FirmwareOption*> candidates;
    for (const FirmwareOption& option : availableFirmwares()) {
        // Compares with the version of the connected device itself, not with firmwareOf(), which
        // would prefer the plate's metadata.
        if (option.isBridge && option.version > device->firmwareVersion && isPresent(option))
            candidates.push_back(&option);
    }
    return newest(candidates);
}

// --- preparing images ---

QString FirmwareUpdateProvider::writePrivateFile(const QString& fileName, const QByteArray& bytes) {
    // A temporary folder that could not be created is noticed only here, when a file is about to
    // be written.
    if (!privateFolder_.isValid())
        throw Failure("No private temporary folder: " + privateFolder_.errorString().toStdString());
    // exists() follows links and is false for a link whose target is gone, so links are tested for
    // separately below.
    const QString target = QDir(privateFolder_.path()).filePath(fileName);
    // A file left by an earlier attempt goes first; the new one is created afresh, never
    // written through whatever might stand at that name.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        QFile::remove(target);
    // NewOnly makes open() fail if the name is still taken, for instance because the removal did
    // not succeed.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Failure("Cannot create " + target.toStdString() + ": " +
                      file.errorString().toStdString());
    // write() may only fill the buffer, so a full disk can show up first at flush(); without both
    // checks a cut-off image could be handed on for flashing.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Failure("Cannot write " + target.toStdString() + ": " +
                      file.errorString().toStdString());
    file.close();
    return target;
}

// The image is read before the target is touched, so a missing image throws and leaves an earlier
// copy in place.
QString FirmwareUpdateProvider::copyImage(const std::string& assetKey, const QString& fileName) {
    return writePrivateFile(fileName, images_.read(assetKey));
}

// Turns every exception into an error message and false. Both uploaders get the path because the
// link to use is chosen only later.
bool FirmwareUpdateProvider::setFirmwareReady(const FirmwareOption& option) {
    setPreparing(true);
    try {
        // Only the last part of the key is kept: "assets/firmware/tenvo/tenvo_220925_v12.bin"
        // becomes "tenvo_220925_v12.bin".
        const QString fileName = QFileInfo(QString::fromStdString(option.assetPath)).fileName();
        const QString path = copyImage(option.assetPath, fileName);
        // Reached only after a complete copy. A failure leaves the former path set, so callers
        // must go by the returned value and not by the path alone.
        firmwareFilePath_ = path;
        usbUploader_.setFirmwareFile(path);
        bleUploader_.setFirmwareFile(path);
    } catch (...) {
        const std::string text = currentFailureText();
        logFirmwareUpdateProvider("Error selecting firmware option: " + text);
        showError(QString::fromStdString("Failed to select firmware option: " + text));
        setPreparing(false);
        return false;
    }
    setPreparing(false);
    return true;
}

// --- updating a connected device ---

bool FirmwareUpdateProvider::refuseWhileUploading() {
    // isBusy() includes preparing, so a caller has to ask before it raises its own preparing
    // count, or it would refuse itself.
    if (!isBusy())
        return false;
    snackbar(QStringLiteral("Error"), QStringLiteral("Firmware update already in progress"),
             snackbar_colors::orange, shortTime);
    return true;
}

// Over USB only the listed device kinds count, so hub images, which list none, never fit. A plate
// takes a Stadex image over USB but nothing over Bluetooth, and a hub on Bluetooth refuses a cable
// image.
bool FirmwareUpdateProvider::fitsConnectedDevice(const FirmwareOption& option, const Device& device,
                                                 bool bluetooth) const {
    if (!bluetooth)
        return option.isFor(device.deviceType);
    // Over Bluetooth a hub connection takes hub images, a directly connected cable device
    // cable images; nothing else is updated over the air.
    if (device.isBridge)
        return option.isBridge;
    return device.deviceType == DeviceType::cable && option.isFor(DeviceType::cable);
}

// The option is held by value in this coroutine, so the reference given to updateOverBluetooth()
// or updateOverUsb() stays valid while they are awaited.
QCoro::Task<bool> FirmwareUpdateProvider::startFirmwareUpdate(
    std::optional<FirmwareOption> option) {
    // Clears the remark of an earlier write, so that it cannot be taken for the result of this
    // one.
    notVerified_.reset();
    if (!option) {
        showError(noOptionText());
        co_return false;
    }
    if (!setFirmwareReady(*option) || !firmwareFilePath_) {
        showError(QStringLiteral("Please select a firmware file first"));
        co_return false;
    }
    // setFirmwareReady() has already taken back its own preparing count, so only other work can
    // make this refuse.
    if (refuseWhileUploading())
        co_return false;
    if (!connection_.isConnected()) {
        showError(QStringLiteral("Please connect a device first"));
        co_return false;
    }
    switch (connection_.connectionType()) {
        case ConnectionType::ble:
            co_return co_await updateOverBluetooth(*option);
        case ConnectionType::usb:
            co_return co_await updateOverUsb(*option);
        case ConnectionType::simulated:
            // A simulated connection has nothing to write to, so it leaves the switch for the
            // refusal below.
            break;
    }
    showError(QString::fromLatin1(noLinkText));
    co_return false;
}

QCoro::Task<bool> FirmwareUpdateProvider::updateOverBluetooth(const FirmwareOption& option) {
    // These shared pointers keep the peripheral and the device alive during the upload, even if
    // the connection lets go of them meanwhile.
    const std::shared_ptr<BlePeripheral> peripheral = connection_.getCurrentBleDevice();
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    if (!peripheral || !device) {
        showError(QStringLiteral("Could not access the BLE device connection"));
        co_return false;
    }
    if (!fitsConnectedDevice(option, *device, true)) {
        showError(QString::fromLatin1(wrongDeviceText));
        co_return false;
    }
    // A copy for followConnection(): an error of this update stays while the same device is
    // connected and is cleared when a different one appears.
    updatedDevice_ = *device;
    emit changed();
    const bool result =
        co_await bleUploader_.updateWithExistingConnection(peripheral, device, *firmwareFilePath_);
    // The device restarts into its new firmware; the link goes with it.
    if (result) {
        // An upload can succeed and still carry a reason why the write was not verified, so this
        // is copied on success too.
        notVerified_ = bleUploader_.notVerified();
        connection_.disconnect();
    }
    emit changed();
    co_return result;
}

QCoro::Task<bool> FirmwareUpdateProvider::updateOverUsb(const FirmwareOption& option) {
    std::shared_ptr<SerialPort> port;
    try {
        // An exception here is only logged. The port stays null and leads to the same refusal as a
        // missing connection.
        port = connection_.getCurrentUsbPort();
    } catch (...) {
        logFirmwareUpdateProvider("Error getting current port: " + currentFailureText());
    }
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    if (!port || !device) {
        showError(QStringLiteral("Could not access the USB device connection"));
        co_return false;
    }
    if (!fitsConnectedDevice(option, *device, false)) {
        showError(QString::fromLatin1(wrongDeviceText));
        co_return false;
    }
    // Set only once the checks have passed, so a refused update leaves the previously remembered
    // device as it was.
    updatedDevice_ = *device;
    emit changed();
    // The uploader ends the USB connection itself when it is done.
    const bool result =
        co_await usbUploader_.updateWithExistingConnection(port, device, *firmwareFilePath_);
    emit changed();
    co_return result;
}

// Uploads the image that was made ready last. No option is passed in, so fitsConnectedDevice() is
// not asked and the caller answers for the image matching the board.
QCoro::Task<bool> FirmwareUpdateProvider::forceDisconnectAndUpload() {
    notVerified_.reset();
    if (!firmwareFilePath_) {
        showError(QStringLiteral("Please select a firmware file first"));
        co_return false;
    }
    if (refuseWhileUploading())
        co_return false;
    beginFlash();
    if (connection_.isConnected())
        connection_.disconnect();
    emit changed();
    const bool result = co_await usbUploader_.forceDisconnectAndUpload();
    // The uploader supplies the port here and in flashBlankStadex(); in flashBlankEsp32() the
    // caller names it.
    flashedPort_ = usbUploader_.bootloaderPort();
    endFlash();
    emit changed();
    if (result) {
        snackbar(QStringLiteral("Success"),
                 QStringLiteral("Firmware update completed successfully"), snackbar_colors::green,
                 shortTime);
    } else {
        snackbar(QStringLiteral("Error"),
                 QStringLiteral("Firmware update failed: ") +
                     QString::fromStdString(usbUploader_.error().value_or("Unknown error")),
                 red, kMediumTime);
    }
    co_return result;
}

// --- blank devices ---

QCoro::Task<bool> FirmwareUpdateProvider::flashBlankStadex(FirmwareOption option) {
    blankFlashFailure_.reset();
    notVerified_.reset();
    // Counted before the busy check, so that the orange refusal is also kept in
    // blankFlashFailure_. The guard takes the count back on every way out, exceptions included.
    ++blankFlashes_;
    const auto counted = qScopeGuard([this] { --blankFlashes_; });
    if (refuseWhileUploading())
        co_return false;
    // Comes after the busy check, so that a refused call leaves the remembered board and the
    // preparing count of the running work alone.
    beginFlash();
    setPreparing(true);
    bool result = false;
    try {
        // Cable and hub images list none of these three kinds and are refused. From here no branch
        // returns early, because the closing steps at the end must run in every case.
        if (!option.isFor(DeviceType::plate) && !option.isFor(DeviceType::groin) &&
            !option.isFor(DeviceType::nordic)) {
            showError(
                QStringLiteral("Selected firmware is not for STM32 devices (Stadex/Adlox/Harnex)"));
        } else if (!setFirmwareReady(option) || !firmwareFilePath_) {
            showError(QStringLiteral("Could not prepare firmware file"));
        } else {
            usbUploader_.setFirmwareFile(*firmwareFilePath_);
            result = co_await usbUploader_.forceDisconnectAndUpload();
            flashedPort_ = usbUploader_.bootloaderPort();
            if (result)
                snackbar(QStringLiteral("Success"),
                         QString::fromStdString(
                             "Stadex flashed successfully with firmware v" +
                             option.version.versionString() +
                             ". You can now add a serial number using the Serial Number tab."),
                         snackbar_colors::green, kMediumTime);
        }
    } catch (...) {
        const std::string text = currentFailureText();
        logFirmwareUpdateProvider("Error flashing blank Stadex: " + text);
        snackbar(QStringLiteral("Error"), QString::fromStdString("Failed to flash Stadex: " + text),
                 red, kMediumTime);
        result = false;
    }
    // The connection is recorded while the preparing count still makes the provider busy;
    // followConnection() therefore cannot judge a device by the mark of an earlier flash.
    endFlash();
    setPreparing(false);
    co_return result;
}

// Makes a new programmer and hands its ownership to the caller. Whatever standard exception occurs
// on the way, the caller gets a text that begins with esp32InitializeFailure.
QCoro::Task<std::unique_ptr<Esp32FirmwareProgrammer>> FirmwareUpdateProvider::getESP32Programmer() {
    std::unique_ptr<Esp32FirmwareProgrammer> programmer;
    try {
        // Calling an empty std::function would throw std::bad_function_call, whose text would tell
        // the user nothing. This failure is caught below and gets the prefix there.
        if (!esp32Programmers_)
            throw Failure("This build has no ESP32 programmer");
        programmer = esp32Programmers_();
        if (!programmer)
            throw Failure("This build has no ESP32 programmer");
        co_await programmer->initialize();
    } catch (const std::exception& e) {
        // The programmer's own failure already says what failed; it is not wrapped twice.
        if (std::string_view(e.what()).starts_with(esp32InitializeFailure))
            throw;
        throw Failure(esp32InitializeFailure + failureText(e));
    }
    co_return programmer;
}

// Copies one companion image into the private folder and returns its path. With folder "tenvo" and
// subPath "ota_data/ota_data_initial.bin" the key is
// "assets/firmware/tenvo/ota_data/ota_data_initial.bin".
QString FirmwareUpdateProvider::loadCompanion(const std::string& folder, const char* subPath,
                                              const char* fileName, const char* what,
                                              const char* logName) {
    const std::string key = "assets/firmware/" + folder + "/" + subPath;
    try {
        const QByteArray bytes = images_.read(key);
        // The copies lie side by side without subfolders, so each fileName must differ from the
        // others and from the application image.
        const QString path = writePrivateFile(QString::fromLatin1(fileName), bytes);
        logFirmwareUpdateProvider(std::string(logName) + std::to_string(bytes.size()) + " bytes");
        return path;
    } catch (const std::exception& e) {
        // flashBlankEsp32() searches for the words "Failed to load" to recognise this case;
        // changing them here would lose its advice on where images go.
        const std::string text = std::string("CRITICAL: Failed to load ") + what + " from " + key +
                                 " (" + e.what() + "). The firmware folder must hold " + folder +
                                 "/bootloader/, " + folder + "/partition_table/ and " + folder +
                                 "/ota_data/.";
        logFirmwareUpdateProvider(text);
        throw Failure(text);
    }
}

QCoro::Task<bool> FirmwareUpdateProvider::flashBlankEsp32(std::string port, FirmwareOption option) {
    blankFlashFailure_.reset();
    notVerified_.reset();
    // Raised ahead of the busy check for the same reason as in flashBlankStadex().
    ++blankFlashes_;
    const auto counted = qScopeGuard([this] { --blankFlashes_; });
    if (refuseWhileUploading())
        co_return false;
    beginFlash();
    // Stored before the port is moved into flashEsp32Images() below.
    flashedPort_ = port;
    setPreparing(true);
    bool result = false;
    // Hub images list no device kind, so they have to be let in through isBridge.
    if (!option.isFor(DeviceType::cable) && !option.isBridge) {
        showError(QStringLiteral("Selected firmware is not for ESP32 devices (Tenvo or BLE Hub)"));
    } else {
        try {
            result = co_await flashEsp32Images(std::move(port), std::move(option));
        } catch (...) {
            const std::string text = currentFailureText();
            logFirmwareUpdateProvider("Error flashing blank Tenvo: " + text);
            std::string message = text;
            // A missing companion file is something the user can put right, so the message then
            // also names the folder for images.
            if (text.find("Failed to load") != std::string::npos)
                message = "Missing required firmware files!\n\n" + text + "\n\n" +
                          images_.whereImagesGoText().toStdString();
            snackbar(QStringLiteral("Flash Error"), QString::fromStdString(message), red, kLongTime,
                     kFlashErrorWidth);
            result = false;
        }
    }
    endFlash();
    setPreparing(false);
    co_return result;
}

// Gathers everything first and writes last: a missing image or programmer throws before
// flashFirmware() is called, so the board is still untouched. Exceptions are left to
// flashBlankEsp32().
QCoro::Task<bool> FirmwareUpdateProvider::flashEsp32Images(std::string port,
                                                           FirmwareOption option) {
    const QString applicationImage =
        copyImage(option.assetPath, QFileInfo(QString::fromStdString(option.assetPath)).fileName());
    std::unique_ptr<Esp32FirmwareProgrammer> programmer = co_await getESP32Programmer();

    // The companions come from the folder of the image's own family, so a hub is never given the
    // bootloader or partition table of a cable device.
    const std::string folder = option.isBridge ? "vg_wireless" : "tenvo";
    logFirmwareUpdateProvider(std::string("Device type: ") +
                              (option.isBridge ? "VG BLE Hub" : "Tenvo"));
    logFirmwareUpdateProvider("Using assets from: assets/firmware/" + folder + "/");
    // The struct allows absent images, but here all three are required: loadCompanion() either
    // returns a path or throws.
    Esp32CompanionImages images;
    images.bootloaderPath = loadCompanion(folder, "bootloader/bootloader.bin", "bootloader.bin",
                                          "bootloader", "Bootloader loaded: ");
    images.partitionTablePath =
        loadCompanion(folder, "partition_table/partition-table.bin", "partition-table.bin",
                      "partition table", "Partition table loaded: ");
    images.otaDataPath = loadCompanion(folder, "ota_data/ota_data_initial.bin",
                                       "ota_data_initial.bin", "OTA data", "OTA data loaded: ");
    logFirmwareUpdateProvider("Partition table will be flashed at 0x8000");
    logFirmwareUpdateProvider("NVS data at 0x9000 will be preserved");

    // Shared between the callback and this coroutine, because the programmer receives its own copy
    // of the callback. An empty optional means that no status has arrived yet.
    auto lastStatus = std::make_shared<std::optional<std::string>>();
    // The percentage goes only to the log; listeners just learn that something changed, and
    // uploadProgress() does not reflect it.
    const Esp32FirmwareProgrammer::Progress onProgress = [this](double percent) {
        logFirmwareUpdateProvider("Progress: " + formatFixed(percent, 1) + "%");
        emit changed();
    };
    const Esp32FirmwareProgrammer::Status onStatus = [this, lastStatus](const std::string& text) {
        logFirmwareUpdateProvider("Status: " + text);
        *lastStatus = text;
        emit changed();
    };
    // Made before it is awaited: GCC 12 mishandles temporaries with captures inside a
    // co_await expression.
    QCoro::Task<std::optional<WriteOutcome>> flashing =
        programmer->flashFirmware(port, applicationImage, images, onProgress, onStatus);
    const std::optional<WriteOutcome> outcome = co_await std::move(flashing);
    // No outcome means that nothing was flashed although nothing was thrown; the last status is
    // then the explanation shown. Without any status the method runs on and returns false at the
    // end.
    if (!outcome && *lastStatus) {
        logFirmwareUpdateProvider("Flash failed. Last status: " + **lastStatus);
        snackbar(QStringLiteral("Flash Failed"), QString::fromStdString(**lastStatus), red,
                 kLongTime);
        co_return false;
    }
    if (outcome)
        notVerified_ = outcome->notVerified;
    // Only the application copy is deleted now; the companion copies stay until the next flash
    // replaces them or the folder is removed.
    QFile::remove(applicationImage);
    // A write that could not be verified still has an outcome and so counts as flashed;
    // notVerified_ carries the reservation.
    co_return outcome.has_value();
}

// --- state ---

double FirmwareUpdateProvider::uploadProgress() const {
    // Falls back to 0 as soon as no uploader is working, so a finished upload does not stay at its
    // last value.
    if (usbUploader_.isUploading())
        return usbUploader_.progress();
    if (bleUploader_.isUploading())
        return bleUploader_.progress();
    return 0.0;
}

bool FirmwareUpdateProvider::isBusy() const {
    // A blank ESP32 flash uses neither uploader and is busy only through the preparing count.
    return isPreparing() || usbUploader_.isUploading() || bleUploader_.isUploading();
}

QString FirmwareUpdateProvider::status() const {
    if (usbUploader_.isUploading())
        return usbUploader_.status();
    if (bleUploader_.isUploading())
        return bleUploader_.status();
    return {};
}

std::optional<std::string> FirmwareUpdateProvider::error() const {
    // Errors outlast the upload, so isUploading() is not asked here. When both uploaders have one,
    // the USB error hides the Bluetooth error.
    if (usbUploader_.error())
        return usbUploader_.error();
    return bleUploader_.error();
}

// Both are cleared together; clearing only the USB error could bring an older Bluetooth error to
// light.
void FirmwareUpdateProvider::resetError() {
    usbUploader_.resetError();
    bleUploader_.resetError();
    emit changed();
}

}  // namespace vg

#include "moc_firmware_update_provider.cpp"
