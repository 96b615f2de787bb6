/*
 * Writes a bootloader image to a chip through an ST-Link command line tool and holds the choice,
 * status, progress and log for a view. Choosing a device sets the image; flashBootloader then has
 * runFlow find a tool, probe for the programmer, erase, write, verify and reset. The order
 * matters, since later steps use the tool_ and tempFilePath_ that earlier ones set. Tools are
 * started through runTool, and a step that throws ends the run and becomes the error status. After
 * success or failure finishRun removes the temporary image, and changed() announces new state
 * along the way.
 */
#include "mfg_services/bootloader_flash_flow.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "device/firmware/firmware_image_folder.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/failure.h"

namespace vg {

namespace {

const QString readyStatus = QString::fromLatin1(BootloaderFlashFlow::readyText);

// The image a choice of the tab writes; none for a device without an STM32 bootloader.
std::optional<QString> imageOf(const QString& deviceName) {
    // The names are compared exactly, including case; any other name counts as a device without an
    // image.
    if (deviceName == QStringLiteral("Stadex"))
        return QString::fromLatin1(BootloaderFlashFlow::plateImage);
    if (deviceName == QStringLiteral("Adlox") || deviceName == QStringLiteral("Harnex"))
        return QString::fromLatin1(BootloaderFlashFlow::groinNordicImage);
    return std::nullopt;
}

// "stadex/bootloader/…bin": where in the firmware folder the image goes.
QString placeInFolder(const QString& assetKey) {
    // Cuts by length without looking at the text, so the key has to begin with keyPrefix.
    return assetKey.mid(static_cast<qsizetype>(FirmwareImageFolder::keyPrefix.size()));
}

}  // namespace

BootloaderFlowVariant BootloaderFlowVariant::tab() {
    // Apart from the message, this variant keeps the defaults of the struct's members.
    BootloaderFlowVariant variant;
    // The tab offers no file of its own: its image follows the device type.
    variant.noImageMessage = QStringLiteral("Please select a device type first");
    return variant;
}

BootloaderFlowVariant BootloaderFlowVariant::step(std::function<void(const QString&)> report) {
    BootloaderFlowVariant variant;
    variant.noImageMessage = QStringLiteral("Please select a bootloader file first");
    variant.cubeProbe = CubeProbeStyle::connectOnly;
    variant.extractionNamesDevice = false;
    variant.logExtractionFailure = false;
    // verifyFlash then starts no tool of its own and logs that the write covered the verification.
    variant.separateVerify = false;
    variant.reportFailure = std::move(report);
    return variant;
}

BootloaderFlashFlow::BootloaderFlashFlow(Services services, BootloaderFlowVariant variant)
    : services_(std::move(services)), variant_(std::move(variant)), status_(readyStatus) {}

// Keeps the name even when no image belongs to it. The path is then empty, the status falls back
// to the ready text, and flashBootloader answers with the variant's noImageMessage.
void BootloaderFlashFlow::chooseByName(const std::optional<QString>& deviceName) {
    deviceName_ = deviceName;
    selectedPath_ = deviceName ? imageOf(*deviceName) : std::nullopt;
    // A path exists only when a name was given, so the branches below may dereference deviceName_.
    if (!selectedPath_)
        status_ = readyStatus;
    else if (*selectedPath_ == QLatin1String(plateImage))
        status_ = QStringLiteral("Stadex bootloader selected (115200 baud)");
    else
        status_ = *deviceName + QStringLiteral(" bootloader selected (1M baud)");
    emit changed();
}

bool BootloaderFlashFlow::isInstalled(const QString& deviceName) const {
    const std::optional<QString> image = imageOf(deviceName);
    // A device that takes no image is reported as not installed, whereas missingImageText returns
    // nothing for it.
    return image && services_.images.contains(image->toStdString());
}

bool BootloaderFlashFlow::isAnyInstalled() const {
    return services_.images.contains(plateImage) || services_.images.contains(groinNordicImage);
}

QString BootloaderFlashFlow::noImagesText() const {
    return QStringLiteral("No bootloader images are installed: ") +
           placeInFolder(QString::fromLatin1(plateImage)) + QStringLiteral(" (Stadex) and ") +
           placeInFolder(QString::fromLatin1(groinNordicImage)) +
           QStringLiteral(" (Adlox, Harnex) go in the firmware folder ") +
           services_.images.displayFolder() + QLatin1Char('.');
}

std::optional<QString> BootloaderFlashFlow::missingImageText() const {
    return missingImage(deviceName_.value_or(QStringLiteral("chosen")), selectedPath_);
}

std::optional<QString> BootloaderFlashFlow::missingImageText(const QString& deviceName) const {
    return missingImage(deviceName, imageOf(deviceName));
}

std::optional<QString> BootloaderFlashFlow::missingImage(
    const QString& deviceName, const std::optional<QString>& image) const {
    // No text means either that the image is there or that the device takes none. A caller that
    // needs an image has to test the path as well, as canFlash does.
    if (!image || services_.images.contains(image->toStdString()))
        return std::nullopt;
    return QStringLiteral("The ") + deviceName +
           QStringLiteral(" bootloader image is not installed: ") + placeInFolder(*image) +
           QStringLiteral(" goes in the firmware folder ") + services_.images.displayFolder() +
           QLatin1Char('.');
}

bool BootloaderFlashFlow::canFlash() const {
    return !flashing_ && selectedPath_ && !missingImageText();
}

// Does the same as chooseByName but starts from the device type, and it gives devices without an
// image a status that says why there is nothing to flash.
void BootloaderFlashFlow::chooseForDevice(DeviceType type) {
    const QString name = QString::fromStdString(displayName(type));
    deviceName_ = name;
    switch (type) {
        case DeviceType::plate:
            selectedPath_ = QString::fromLatin1(plateImage);
            status_ = QStringLiteral("Stadex bootloader selected (115200 baud)");
            break;
        case DeviceType::groin:
        case DeviceType::nordic:
            selectedPath_ = QString::fromLatin1(groinNordicImage);
            status_ = name + QStringLiteral(" bootloader selected (1M baud)");
            break;
        default:
            // Clearing the path drops the image of an earlier choice; otherwise canFlash could
            // stay true and the wrong image could be written to this device.
            selectedPath_.reset();
            status_ = QStringLiteral("No bootloader needed for ") + name +
                      QStringLiteral(" (ESP32 device)");
            break;
    }
    emit changed();
}

// Runs one complete flash and turns its outcome into status, snack bar and report. The object has
// to be owned by a shared_ptr, because the run takes shared_from_this. A call during a run returns
// without any message, and a call without an image leaves status and log as they were.
QCoro::Task<> BootloaderFlashFlow::flashBootloader() {
    if (flashing_)
        co_return;
    if (!selectedPath_) {
        if (viewShown())
            showErrorSnackbar(services_.dialogs, variant_.noImageMessage);
        co_return;
    }
    // The run keeps the flow alive after its view has gone.
    const std::shared_ptr<BootloaderFlashFlow> self = shared_from_this();
    // Set before the first co_await, so that a second call made while a tool is running is turned
    // away at the top.
    flashing_ = true;
    progress_ = 0.0;
    status_ = QStringLiteral("Checking STLink installation...");
    logs_.clear();
    emit changed();
    try {
        co_await runFlow();
        setStatus(QStringLiteral("Bootloader flashed successfully!"), 1.0);
        if (viewShown())
            showSuccessSnackbar(services_.dialogs,
                                QStringLiteral("Bootloader flashed successfully!"));
    } catch (...) {
        const QString failure = QString::fromStdString(currentFailureText());
        // Without a progress value the bar stays where the run stopped, for example at 0.2 after a
        // failed erase.
        setStatus(QStringLiteral("Error: ") + failure);
        if (viewShown()) {
            // The callback is optional, and calling an empty std::function would throw out of this
            // handler and skip finishRun.
            if (variant_.reportFailure)
                variant_.reportFailure(failure);
            // The status and the report get the full failure text; the snack bar gets what
            // shownFailureText makes of it.
            showErrorSnackbar(services_.dialogs,
                              QStringLiteral("Failed to flash bootloader: ") +
                                  QString::fromStdString(shownFailureText(failure.toStdString())));
        }
    }
    // Placed after the try block so that it runs for success and failure alike.
    finishRun();
}

// The steps of a run, each with the progress value at which it starts. The write moves the bar
// from 0.5 towards 0.8 by itself, which is where the verification takes over. A step reports
// failure by throwing, so the steps after it do not run.
QCoro::Task<> BootloaderFlashFlow::runFlow() {
    const bool installed = co_await checkSTLinkInstalled();
    if (!installed)
        throw Failure(
            "Neither STM32CubeProgrammer nor ST-Link Utility found. Please install one from " +
            services_.vendorDomain.toStdString());
    // checkSTLinkInstalled returns true only after setting tool_ and toolType_, so both may be
    // dereferenced from here on.
    addToLog(QStringLiteral("Using ") + *toolType_ + QStringLiteral(" for flashing"));
    setStatus(QStringLiteral("Checking STLink connection..."), 0.1);
    const bool connected = co_await checkSTLinkConnected();
    if (!connected)
        throw Failure("No STLink device found. Please connect your STLink programmer.");
    setStatus(QStringLiteral("Erasing flash memory..."), 0.2);
    co_await eraseFlash();
    setStatus(QStringLiteral("Writing bootloader..."), 0.5);
    co_await writeFlash();
    setStatus(QStringLiteral("Verifying flash..."), 0.8);
    co_await verifyFlash();
    setStatus(QStringLiteral("Resetting device..."), 0.9);
    co_await resetDevice();
}

void BootloaderFlashFlow::finishRun() {
    // Cleared before changed() is emitted, so that a view asking canFlash in response sees the run
    // as ended.
    flashing_ = false;
    // Removing the private folder removes the image; nothing else ever saw its path.
    if (tempDir_) {
        tempDir_->remove();
        tempDir_.reset();
    }
    tempFilePath_.reset();
    emit changed();
}

// Tries the tool kinds in the order of kindsToTry and keeps the first one that can be located and
// also answers its version call. The reasons for passing over a tool that was not located go to
// the log.
QCoro::Task<bool> BootloaderFlashFlow::checkSTLinkInstalled() {
    // The result of an earlier run is dropped, since that tool may no longer be there.
    tool_.reset();
    toolType_.reset();
    const std::vector<StLinkToolKind> kinds = StLinkTool::kindsToTry();
    for (const StLinkToolKind kind : kinds) {
        const ToolLocation location = services_.tools.locator.locate(StLinkTool::description(kind));
        if (!location.found()) {
            addToLog(StLinkTool::foundName(kind) + QStringLiteral(" not found: ") +
                     QString::fromStdString(location.missingText));
            continue;
        }
        // A file at the expected place is not enough; the tool also has to start and identify
        // itself.
        const bool present = co_await answersVersion(kind);
        if (present) {
            tool_ = kind;
            toolType_ = StLinkTool::typeName(kind);
            addToLog(QStringLiteral("Found ") + StLinkTool::foundName(kind) +
                     QStringLiteral(" at ") + QDir::toNativeSeparators(*location.path));
            co_return true;
        }
    }
    co_return false;
}

// Any exception, such as a timeout, becomes a log line and false, so the search goes on with the
// next kind. An answer that versionFound rejects also gives false, but without a log line.
QCoro::Task<bool> BootloaderFlashFlow::answersVersion(StLinkToolKind kind) {
    bool present = false;
    try {
        ToolDescription tool = StLinkTool::description(kind);
        QStringList arguments = StLinkTool::versionArguments(kind);
        const ProcessResult result = co_await runTool(std::move(tool), std::move(arguments), false);
        present = StLinkTool::versionFound(kind, result);
    } catch (...) {
        addToLog(StLinkTool::foundName(kind) + QStringLiteral(" not found: ") +
                 QString::fromStdString(currentFailureText()));
    }
    co_return present;
}

// Needs tool_ to be set. An exception while probing is logged and returned as false, so runFlow
// reports that no device was found and the actual cause stands in the log.
QCoro::Task<bool> BootloaderFlashFlow::checkSTLinkConnected() {
    const StLinkToolKind kind = *tool_;
    bool found = false;
    try {
        // st-info answers for stlink-tools; the others probe with the programmer itself.
        ToolDescription prober = StLinkTool::description(kind);
        if (kind == StLinkToolKind::stlinkTools)
            prober = StLinkTool::stInfo();
        QStringList arguments = StLinkTool::probeArguments(kind, variant_.cubeProbe);
        const ProcessResult result =
            co_await runTool(std::move(prober), std::move(arguments), false);
        addToLog(QStringLiteral("Checking STLink connection..."));
        // The probe runs without streaming, so its output reaches the log here in one piece.
        addToLog(result.standardOutput);
        if (!result.standardError.isEmpty())
            addToLog(QStringLiteral("Error: ") + result.standardError);
        found = StLinkTool::probeFound(kind, result);
    } catch (...) {
        addToLog(QStringLiteral("Failed to check STLink: ") +
                 QString::fromStdString(currentFailureText()));
    }
    co_return found;
}

QCoro::Task<> BootloaderFlashFlow::eraseFlash() {
    addToLog(QStringLiteral("Erasing flash memory..."));
    ToolDescription tool = StLinkTool::description(*tool_);
    QStringList arguments = StLinkTool::eraseArguments(*tool_);
    const ProcessResult result = co_await runTool(std::move(tool), std::move(arguments), true);
    // The verdict depends on the tool kind as well as the exit code, so it is left to
    // programmingPassed.
    if (!StLinkTool::programmingPassed(*tool_, result.exitCode))
        throw Failure("Failed to erase flash (exit code: " + std::to_string(result.exitCode) + ")");
}

QCoro::Task<> BootloaderFlashFlow::writeFlash() {
    addToLog(QStringLiteral("Writing bootloader to flash..."));
    addToLog(variant_.extractionNamesDevice && deviceName_
                 ? QStringLiteral("Extracting bundled bootloader for ") + *deviceName_ +
                       QStringLiteral("...")
                 : QStringLiteral("Extracting bundled bootloader..."));
    // Kept in a member because verifyFlash reads the same file after the write; finishRun removes
    // it.
    tempFilePath_ = extractImageToTemp(*selectedPath_);
    ToolDescription tool = StLinkTool::description(*tool_);
    QStringList arguments = StLinkTool::writeArguments(*tool_, *tempFilePath_);
    // The last argument makes runTool read percentages from the output and move the progress bar.
    const ProcessResult result =
        co_await runTool(std::move(tool), std::move(arguments), true, true);
    if (!StLinkTool::programmingPassed(*tool_, result.exitCode))
        throw Failure("Failed to write flash (exit code: " + std::to_string(result.exitCode) + ")");
}

QCoro::Task<> BootloaderFlashFlow::verifyFlash() {
    // There are no arguments when the variant turns the separate verification off or when
    // verifyArguments offers none for this tool; neither case is a failure.
    const std::optional<QStringList> arguments =
        variant_.separateVerify ? StLinkTool::verifyArguments(*tool_, *tempFilePath_)
                                : std::nullopt;
    if (!arguments) {
        addToLog(QStringLiteral("Verification completed during write operation"));
        co_return;
    }
    addToLog(QStringLiteral("Verifying flash content..."));
    ToolDescription tool = StLinkTool::description(*tool_);
    const ProcessResult result = co_await runTool(std::move(tool), *arguments, true);
    // Unlike erasing and writing, this accepts nothing but exit code 0.
    if (result.exitCode != 0)
        throw Failure("Flash verification failed (exit code: " + std::to_string(result.exitCode) +
                      ")");
}

QCoro::Task<> BootloaderFlashFlow::resetDevice() {
    addToLog(QStringLiteral("Resetting device..."));
    // A failed reset leaves a flashed chip: its exit code does not count.
    ToolDescription tool = StLinkTool::description(*tool_);
    QStringList arguments = StLinkTool::resetArguments(*tool_);
    // Only the exit code is ignored: runTool still throws when the tool cannot be located or times
    // out.
    co_await runTool(std::move(tool), std::move(arguments), true);
}

// Copies the image into a new temporary folder, because the tools need a file path, and returns
// that path. The folder passes to tempDir_ only once the file is complete; on an earlier failure
// the local owner deletes it.
QString BootloaderFlashFlow::extractImageToTemp(const QString& assetKey) {
    try {
        const QByteArray bytes = services_.images.read(assetKey.toStdString());
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            throw Failure("cannot create a temporary folder: " +
                          folder->errorString().toStdString());
        const QString path = folder->filePath(QFileInfo(assetKey).fileName());
        QFile file(path);
        // Comparing the written size and flushing catches a short write, such as on a full disk,
        // before a tool can flash a truncated image.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw Failure("cannot write " + path.toStdString() + ": " +
                          file.errorString().toStdString());
        tempDir_ = std::move(folder);
        addToLog(QStringLiteral("Extracted bootloader to: ") + QDir::toNativeSeparators(path));
        return path;
    } catch (const std::exception& error) {
        const std::string message =
            std::string("Failed to extract bootloader asset: ") + error.what();
        // The variant decides only about the log line; the failure is thrown either way and ends
        // up in the status.
        if (variant_.logExtractionFailure)
            addToLog(QString::fromStdString(message));
        throw Failure(message);
    }
}

// Locates the tool, runs it and returns its result. A missing tool or a timeout throws, while the
// exit code is left for the caller to judge. The description and arguments are taken by value so
// that they stay valid across the co_await.
QCoro::Task<ProcessResult> BootloaderFlashFlow::runTool(ToolDescription description,
                                                        QStringList arguments, bool streamed,
                                                        bool watchProgress) {
    // Looked up for every run, which also covers st-info, a tool that the installation check does
    // not look for by itself.
    const ToolLocation location = services_.tools.locator.locate(description);
    if (!location.found())
        throw Failure(location.missingText);
    ProcessRequest request;
    request.program = *location.path;
    request.arguments = std::move(arguments);
    request.workingDirectory = QFileInfo(*location.path).absolutePath();
    request.timeout = toolTimeout;
    // The vendor's tools write in the system's code page.
    request.encoding = QStringConverter::System;
    // Without streaming no callbacks are set, and the caller finds the output only in the result.
    if (streamed) {
        // Output may arrive when the flow no longer exists; the QPointer is null by then and the
        // callbacks do nothing.
        QPointer<BootloaderFlashFlow> flow(this);
        request.onStandardOutput = [flow, watchProgress](const QString& chunk) {
            if (!flow)
                return;
            flow->addToLog(chunk);
            if (watchProgress && chunk.contains('%')) {
                static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
                const QRegularExpressionMatch match = percent.match(chunk);
                if (match.hasMatch()) {
                    // Maps the tool's 0 to 100 % onto the write's share of the bar: 45% gives 0.5
                    // + 0.45 * 0.3 = 0.635. Only the first percentage in a chunk counts.
                    const int number = match.captured(1).toInt();
                    flow->setStatus(flow->status_, 0.5 + number / 100.0 * 0.3);
                }
            }
        };
        request.onStandardError = [flow](const QString& chunk) {
            if (flow)
                flow->addToLog(QStringLiteral("Error: ") + chunk);
        };
    }
    const ProcessResult result = co_await services_.tools.runner.run(std::move(request));
    if (result.timedOut)
        throw Failure(description.name + " timed out after " + std::to_string(toolTimeout.count()) +
                      " seconds");
    co_return result;
}

// Without a progress value only the text changes and the bar keeps its position.
void BootloaderFlashFlow::setStatus(const QString& status, std::optional<double> progress) {
    status_ = status;
    if (progress)
        progress_ = *progress;
    emit changed();
}

void BootloaderFlashFlow::clearLog() {
    logs_.clear();
    emit changed();
}

void BootloaderFlashFlow::addToLog(const QString& message) {
    const QString stamp = services_.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A streamed chunk becomes one entry with one time stamp, even if it holds several lines.
    logs_.append(QStringLiteral("[") + stamp + QStringLiteral("] ") + message);
    // One entry is added per call, so removing a single one is enough to stay within
    // maxLogEntries; the oldest goes first.
    if (logs_.size() > maxLogEntries)
        logs_.removeFirst();
    qDebug().noquote() << "[STLinkBootloader]" << message;
    emit changed();
}

}  // namespace vg

#include "moc_bootloader_flash_flow.cpp"
