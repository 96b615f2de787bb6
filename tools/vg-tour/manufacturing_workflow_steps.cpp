// The manufacturing workflow in the tour, on a bench of simulated serial ports and tool
// stand-ins. The demo administrator opens it from the menu and takes a Stadex through the eight
// steps: the bootloader flashed through the ST-Link stand-ins, the serial number generated from
// vg-cloud's registry and programmed into the plate's CP210x bridge, the firmware uploaded into
// the plate's bootloader after the blank-device dialog caught it on a new port, the calibration
// check refused by vg-cloud, a reference-plate calibration on two simulated plates after which
// the check passes, the labels saved as a PDF, the integration test passed by its stand-in, the
// summary and Complete. A second run takes a Tenvo along the ESP32 road. The coach signs in
// again at the end for the steps that follow.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <limits>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "calibration/calibration_tab.h"
#include "device/firmware/firmware_image_folder.h"
#include "device/firmware/firmware_option.h"
#include "manufacturing/blank_device_flashing_stm32_dialog.h"
#include "manufacturing/bootloader_step.h"
#include "manufacturing/calibration_step.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/device_selection_step.h"
#include "manufacturing/firmware_integration_test_step.h"
#include "manufacturing/firmware_upload_step.h"
#include "manufacturing/firmware_upload_step_state.h"
#include "manufacturing/label_printing_step.h"
#include "manufacturing/navigation_buttons.h"
#include "manufacturing/not_applicable_layer.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/step_content.h"
#include "manufacturing/stepper_sidebar.h"
#include "manufacturing/summary_step.h"
#include "manufacturing/workflow_confirmation.h"
#include "mfg_services/calibration_tab_state.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/firmware_integration_test_runner.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/reference_plate_calibration_controller.h"
#include "mfg_services/stlink_tool.h"
#include "platform/run_detached.h"
#include "shell/burger_menu.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "support/simulated_device_peer.h"
#include "support/simulated_serial_port.h"
#include "support/tool_standin.h"
#include "tour_context.h"
#include "tour_operation.h"
#include "tour_step_support.h"
#include "vg-cloud/registry_table.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

// The bench: a plate under work on a CP210x bridge, a reference plate, and the stand-ins of
// CP210xSMT and of the Python interpreter with the integration test script.
struct TourWorkshop {
    // Port names are the keys by which the bench adds and removes simulated devices, so each
    // device keeps a name of its own. The plate's bootloader gets bootPort rather than dutPort,
    // which makes the replugged plate show up as a new port.
    static constexpr const char* dutPort = "/dev/ttyUSB7";
    static constexpr const char* refPort = "/dev/ttyUSB8";
    // Both the plate under work and the Tenvo start with this serial. For the plate, renameDut
    // replaces it once a generated serial has been programmed; the Tenvo keeps it, because its
    // serial goes into the NVS partition and not into the bridge.
    static constexpr const char* blankBridgeSerial = "0001";
    static constexpr const char* referenceSerial = "PL-R010124-REF-0001";
    static constexpr const char* tenvoPort = "/dev/ttyUSB9";
    static constexpr const char* bootPort = "/dev/ttyUSB10";

    std::shared_ptr<test::SimulatedSerialPortEnumerator> ports =
        std::make_shared<test::SimulatedSerialPortEnumerator>();
    // The peers are shared with the enumerator and outlive their ports. Removing a port and adding
    // it again hands back the same peer object, so the bench can go on setting loads on it through
    // this pointer.
    std::shared_ptr<test::SimulatedDevicePeer> dut = std::make_shared<test::SimulatedDevicePeer>(
        Clock::system(), test::SimulatedDevicePeer::plate());
    std::shared_ptr<test::SimulatedDevicePeer> ref = std::make_shared<test::SimulatedDevicePeer>(
        Clock::system(), test::SimulatedDevicePeer::plate());
    std::shared_ptr<test::SimulatedDevicePeer> tenvo = std::make_shared<test::SimulatedDevicePeer>(
        Clock::system(),
        test::SimulatedDevicePeer::cable());  // The plate under work once more, as its bootloader
                                              // answers on a new port.
    std::shared_ptr<test::SimulatedDevicePeer> bootPeer =
        std::make_shared<test::SimulatedDevicePeer>(Clock::system(), [] {
            // A separate peer plays the bootloader, so dut never has to change its mode. The
            // packets received during the upload are therefore counted on bootPeer, and that is
            // where the upload step looks for them.
            test::SimulatedDevicePeer::Profile profile = test::SimulatedDevicePeer::plate();
            profile.inBootloader = true;
            return profile;
        }());
    // Stays empty when no plate firmware option is found; otherwise prepareWorkshop writes the
    // image at this path and the last step of the tour removes it again.
    QString firmwareImage;
    std::unique_ptr<test::ToolStandin> cp210x;
    std::unique_ptr<test::ToolStandin> esptool;
    // Number of CP210xSMT calls at the moment the Tenvo was plugged in. The Tenvo's serial step
    // compares the count with it to prove that the second run left the bridge tool alone.
    std::size_t cp210xCallsBefore = 0;
    std::unique_ptr<test::ToolStandin> python;
    std::unique_ptr<test::ToolStandin> stInfo;
    std::unique_ptr<test::ToolStandin> stFlash;
    QString bootloaderImage;
    // Port description shared by all plates of the bench. The plates differ just in port name and
    // serial, so the serial is what tells the plate under work from the reference plate.
    static SerialPortInfo plate(const char* port, const std::string& serial) {
        return {port, "Stadex", 0x10C4, 0xEA60, "Stadex", serial};
    }
    void connectPlates() {
        ports->addPort(plate(dutPort, blankBridgeSerial), dut);
        ports->addPort(plate(refPort, referenceSerial), ref);
    }
    // The bridge reprogrammed: it reports the new serial from now on.
    void renameDut(const std::string& serial) {
        // The serial belongs to the port entry and not to the peer, so a new serial needs the
        // entry removed and added again under the same name. The peer behind it stays the same.
        ports->removePort(dutPort);
        ports->addPort(plate(dutPort, serial), dut);
    }
    void disconnectPlates() {
        ports->removePort(dutPort);
        ports->removePort(refPort);
    }  // The plate unplugged, and back on a new port waiting in its bootloader; the reference
    // plate is unplugged too, so that the bootloader is the only device in reach.
    void enterBootloader(const std::string& serial) {
        // Both plates go before the bootloader appears, and the bootloader carries the serial of
        // the plate it stands for. Pair it with leaveBootloader, as the later calibration needs
        // the plate and the reference plate back on their own ports.
        disconnectPlates();
        ports->addPort(plate(bootPort, serial), bootPeer);
    }
    void leaveBootloader(const std::string& serial) {
        // The bootloader's port goes first, so the plate is never listed twice under one serial.
        // The plate returns with the serial passed in, not with the blank one, because its bridge
        // was already programmed by then.
        ports->removePort(bootPort);
        ports->addPort(plate(dutPort, serial), dut);
        ports->addPort(plate(refPort, referenceSerial), ref);
    }
    void connectTenvo() {
        // The count is taken here, after the first run has used CP210xSMT for the plate, so calls
        // from that run are not held against the Tenvo.
        cp210xCallsBefore = cp210x->calls().size();
        ports->addPort({tenvoPort, "Tenvo", 0x10C4, 0xEA60, "Tenvo", blankBridgeSerial}, tenvo);
    }
    void disconnectTenvo() { ports->removePort(tenvoPort); }
    // The interpreter's answers: the integration test passes; the NVS scripts write the image
    // and read `nvsSerial` back.
    void scriptPython(const std::optional<std::string>& nvsSerial) const {
        // Builds the whole list of answers anew on each call, so the integration test entry is
        // present with and without a serial. The NVS entries need the serial to echo, which is why
        // they are added by a second call once the Tenvo's serial has been generated.
        nlohmann::json entries = nlohmann::json::array();
        entries.push_back({{"whenArgs", {"test_integration.py"}},
                           {"output",
                            {{{"stdout", "Connecting to the plate...\n"}},
                             {{"stdout", "Streaming: PASSED\n"}},
                             {{"stdout", "Gains read back: PASSED\n"}},
                             {{"stdout", "All integration tests passed\n"}}}}});
        if (nvsSerial) {
            // Besides its printed success this answer leaves a file nvs_partition.bin behind,
            // standing in for the image that the real script would generate.
            entries.push_back(
                {{"whenArgs", {"flash_nvs_standalone.py"}},
                 {"output",
                  {{{"stdout", "Generating NVS partition\nBinary created\nSUCCESS!\n"}},
                   {{"file", "nvs_partition.bin"}, {"text", "image"}}}}});
            entries.push_back(
                {{"whenArgs", {"verify_nvs.py"}},
                 {"output",
                  {{{"stdout", "manufacturer = \"Vigrant\"\nserial_string = \"" + *nvsSerial +
                                   "\"\nAll expected entries found and verified!\n"}}}}});
        }
        python->script(entries);
    }
    // The reference plate lies upside down under the plate: its cell 4 under the plate's 1.
    void load(const std::array<double, 4>& refCells) {
        // Mirrors the load so that both plates feel the same weight at the same spot. For {40, 45,
        // 55, 56.2} on the reference plate, the plate under work gets {56.2, 55, 45, 40}: its cell
        // 1 carries what the reference's cell 4 carries.
        ref->setChannelLoads(refCells);
        dut->setChannelLoads({refCells[3], refCells[2], refCells[1], refCells[0]});
    }
};

void prepareWorkshop(TourContext& context, AppOptions& options) {
    // Everything the application will look up is laid out here before it starts: tools, scripts,
    // images and settings. The workshop object is handed to the context at the end and then shared
    // by the steps, which reach it through bench().
    auto workshop = std::make_shared<TourWorkshop>();
    const QDir bench(context.folder.filePath(QStringLiteral("bench")));
    const QString tools = bench.filePath(QStringLiteral("tools"));
    options.settings.toolsFolder = tools;
    workshop->cp210x = std::make_unique<test::ToolStandin>(
        tools + QStringLiteral("/cp210x_programming/xpress/CP210xSMT"));
    const QString configuration = tools + QStringLiteral(
                                              "/cp210x_programming/xpress/Simplicity_Studio/Stadex/"
                                              "Stadex.configuration");
    // QFile does not create missing folders, so the path is made before the file is opened. The
    // same order is kept for the scripts and the images further down.
    QDir().mkpath(QFileInfo(configuration).absolutePath());
    QFile file(configuration);
    if (file.open(QIODevice::WriteOnly))
        file.write("stadex bridge configuration\n");
    workshop->python =
        std::make_unique<test::ToolStandin>(bench.filePath(QStringLiteral("system/python3")));
    // No serial exists yet, so just the integration test is answered for now.
    // tenvoSerialProgrammed scripts the interpreter again with the NVS answers.
    workshop->scriptPython(std::nullopt);
    // The ESP32 tools: esptool and the NVS scripts in their folder of the tools.
    const QString esp32 = tools + QStringLiteral("/esp32_programming");
    workshop->esptool = std::make_unique<test::ToolStandin>(esp32 + QStringLiteral("/esptool"));
    for (const char* name : {"flash_nvs_standalone.py", "verify_nvs.py"}) {
        QFile nvsScript(esp32 + QLatin1Char('/') + QLatin1String(name));
        if (nvsScript.open(QIODevice::WriteOnly))
            nvsScript.write("# the bench's stand-in script\n");
    }
    const QString scripts = bench.filePath(QStringLiteral("scripts"));
    QDir().mkpath(scripts);
    QFile script(scripts + QLatin1Char('/') +
                 QLatin1String(FirmwareIntegrationTestRunner::scriptName));
    if (script.open(QIODevice::WriteOnly))
        script.write("# the bench's stand-in script\n");
    // The setting is addressed by the tool description's own key, so the tour follows if that key
    // changes. The same is done for st-info and the flasher below.
    options.settings.toolPaths[QString::fromStdString(ManufacturingTools::python().settingKey)] =
        workshop->python->path();
    options.settings.firmwareTestScriptFolder =
        scripts;  // An ST-Link probe with an STM32L0 behind it, and the plate's bootloader image.
    workshop->stInfo =
        std::make_unique<test::ToolStandin>(bench.filePath(QStringLiteral("system/st-info")));
    // This answer has no whenArgs, unlike the flasher's, so it is not tied to particular
    // arguments. It reports one programmer together with a chip id, which is the state the
    // bootloader step needs to find a probe with a chip behind it.
    workshop->stInfo->script(nlohmann::json::array(
        {{{"output", {{{"stdout", "Found 1 stlink programmers\n  chipid:     0x0417\n"}}}}}}));
    const ToolDescription flasher = StLinkTool::description(StLinkToolKind::stlinkTools);
    workshop->stFlash = std::make_unique<test::ToolStandin>(
        bench.filePath(QStringLiteral("system/") + flasher.fileName));
    // The answer is bound to the argument "write". bootloaderFlashed later searches the recorded
    // calls for the same word, so the two have to be changed together.
    workshop->stFlash->script(nlohmann::json::array(
        {{{"whenArgs", {"write"}},
          {"output",
           {{{"stdout", "Writing 45%\n"}}, {{"stdout", "Flash written and verified\n"}}}}}}));
    options.settings.toolPaths[QString::fromStdString(StLinkTool::stInfo().settingKey)] =
        workshop->stInfo->path();
    options.settings.toolPaths[QString::fromStdString(flasher.settingKey)] =
        workshop->stFlash->path();
    const QString firmware = bench.filePath(QStringLiteral("firmware"));
    options.settings.firmwareFolder = firmware;
    // The path is derived through FirmwareImageFolder from the flash flow's own image name, so the
    // file lies where the flow expects it. Without a path the value falls back to an empty string.
    workshop->bootloaderImage =
        FirmwareImageFolder(firmware).pathOf(BootloaderFlashFlow::plateImage).value_or(QString());
    QDir().mkpath(QFileInfo(workshop->bootloaderImage).absolutePath());
    QFile image(workshop->bootloaderImage);
    if (image.open(QIODevice::WriteOnly))
        image.write(QByteArray(2048, '\x5a'));  // The newest plate firmware as an image of the
                                                // bench, and the bootloader's key.
    const std::optional<FirmwareOption> plateFirmware =
        FirmwareUploadStepState::latestFirmwareFor(DeviceType::plate);
    // When no plate firmware is known, no image is written and firmwareImage stays empty; the rest
    // of the bench is still set up.
    if (plateFirmware) {
        workshop->firmwareImage =
            FirmwareImageFolder(firmware).pathOf(plateFirmware->assetPath).value_or(QString());
        QDir().mkpath(QFileInfo(workshop->firmwareImage).absolutePath());
        QFile plateImage(workshop->firmwareImage);
        if (plateImage.open(QIODevice::WriteOnly)) {
            // Fills 4096 bytes with a repeatable pattern: byte 0 is 11, byte 1 is 48, and byte 7
            // is 14, since 7 * 37 + 11 = 270 wraps at 256. Because 37 is odd, 256 consecutive
            // bytes all differ before the pattern repeats, unlike the uniform bootloader image
            // above.
            QByteArray bytes(4096, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
            plateImage.write(bytes);
        }
    }
    // The application gets the simulated peer's own constant as its init text, so both sides of
    // the bootloader conversation agree by construction.
    options.settings.bootloaderInitText =
        QString::fromLatin1(test::SimulatedDevicePeer::bootloaderKey);
    // The application receives the same enumerator that the workshop holds. That is how a later
    // addPort or removePort on the bench becomes visible to it as plugging and unplugging.
    options.serialPorts = workshop->ports;
    context.workshop = workshop;
}

namespace {

using Step = ManufacturingStep;

TourWorkshop& bench(TourContext& context) {
    // The single way for the steps to reach the workshop. A tour whose context was not prepared by
    // prepareWorkshop fails here with a message instead of dereferencing an empty pointer.
    if (!context.workshop)
        throw std::runtime_error("no manufacturing bench");
    return *context.workshop;
}

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int kWorkflowSignInWait = 60'000;

// The open workflow; one that was closed may wait for its deletion, hidden.
DeviceManufacturingWorkflowDialog* workflowDialog(TourContext& context) {
    return shownDialog<DeviceManufacturingWorkflowDialog>(context);
}

DeviceManufacturingWorkflowDialog& shownWorkflow(TourContext& context) {
    // The throwing counterpart of workflowDialog. Actions can use it directly, while a check that
    // wants to report a missing dialog as text has to test workflowDialog first.
    DeviceManufacturingWorkflowDialog* dialog = workflowDialog(context);
    if (dialog == nullptr)
        throw std::runtime_error("the workflow dialog is not open");
    return *dialog;
}

DeviceManufacturingWorkflowProvider& workflowState(TourContext& context) {
    return shownWorkflow(context).workflow();
}

template <typename Screen>
Screen* workflowScreen(TourContext& context) {
    // Gives null both when no dialog is open and when the panel shows a screen of another kind.
    // Ask again after a step change instead of keeping the pointer, because the old screen is
    // removed once the cross-fade ends.
    DeviceManufacturingWorkflowDialog* dialog = workflowDialog(context);
    return dialog ? qobject_cast<Screen*>(dialog->content()->screen()) : nullptr;
}

void clickWidget(QWidget* widget) {
    // Takes a null pointer on purpose, so callers can pass the result of a findChild unchecked and
    // a missing button turns into an exception. Events are processed after the click so that
    // queued reactions to it run before the caller goes on.
    if (widget == nullptr)
        throw std::runtime_error("a button of the workflow is missing");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
}

// Lets the cross-fade and the removal of the old screen finish.
void settleWorkflow() {
    // The predicate never holds, so the wait runs its full 400 milliseconds. It is a plain pause
    // in the form of a wait and cannot report whether the fade has really ended.
    Tour::waitUntil([] { return false; }, 400);
}

void clickNext(TourContext& context) {
    // Reaching the following step is not verified here. Next can also start a check at vg-cloud
    // that outlasts this pause, in which case the step's check has to wait with
    // calibrationCheckEnded.
    clickWidget(shownWorkflow(context).navigation()->nextButton());
    settleWorkflow();
}

// The step shown, and its screen of the expected kind; else what is wrong.
template <typename Screen>
QString expectStep(TourContext& context, Step step) {
    // The order matters: workflowState and shownWorkflow throw without a dialog, so its absence is
    // reported first. Once this returns an empty string, the dialog and a screen of type Screen
    // are known to be there, and the callers dereference workflowScreen on the strength of that.
    if (workflowDialog(context) == nullptr)
        return QStringLiteral("the workflow dialog is not open");
    if (workflowState(context).currentStep() != step)
        return QStringLiteral("the workflow shows ") +
               QString::fromStdString(toString(workflowState(context).currentStep()));
    if (workflowScreen<Screen>(context) == nullptr)
        return QStringLiteral("the panel does not show the step's screen");
    if (!shownWorkflow(context).sidebar()->item(step)->isCurrent())
        return QStringLiteral("the sidebar does not mark the step as current");
    return QString();
}

// A step that moves on with Next onto `step`: its check finds the step's screen shown, then
// asks `more`, when given, what else must hold there.
template <typename Screen>
TourStep nextOnto(const char* name, Step step,
                  std::function<QString(TourContext&)> more = nullptr) {
    // The step and the extra condition are captured by value because the returned TourStep runs
    // long after this call. `more` runs just after expectStep has succeeded, so it may use the
    // screen without testing for null.
    return {name, [](TourContext& context) { clickNext(context); },
            [step, more](TourContext& context) -> QString {
                const QString failure = expectStep<Screen>(context, step);
                if (!failure.isEmpty() || !more)
                    return failure;
                return more(context);
            }};
}

// The shown step's screen of the expected kind; throws `missing` when the panel shows another.
template <typename Screen>
Screen& currentScreen(TourContext& context, const char* missing) {
    // Meant for actions, where going on with the wrong screen makes no sense. The checks use
    // expectStep or workflowScreen instead, which let them return a readable text.
    auto* screen = workflowScreen<Screen>(context);
    if (screen == nullptr)
        throw std::runtime_error(missing);
    return *screen;
}

// Clicks the push button `name` of a step's screen.
void clickScreenButton(QWidget& screen, const char* name) {
    // An unknown name makes findChild return null, which clickWidget turns into an exception. The
    // object names of the buttons are therefore part of what the tour depends on.
    clickWidget(screen.findChild<QPushButton*>(QString::fromLatin1(name)));
}

QString workflowSerial(TourContext& context) {
    // No serial reads as an empty string here. Code that must tell a missing serial from an empty
    // one asks the workflow's serialNumber itself, as tenvoChosen does.
    return QString::fromStdString(workflowState(context).serialNumber().value_or(""));
}

// Opens the workflow from the recording page's menu and lets it settle.
void openWorkflowFromTheMenu(TourContext& context) {
    // Goes through the real menu entry and insists that it is enabled, so an administrator without
    // access to the workflow is noticed before anything is triggered.
    RecordingPage* page = context.app->root()->recordingPage();
    if (page == nullptr)
        throw std::runtime_error("no recording page");
    QAction* entry = page->appBar()->menu()->entry(QStringLiteral("menu_manufacturing"));
    if (entry == nullptr || !entry->isEnabled())
        throw std::runtime_error("the menu offers no enabled workflow entry");
    entry->trigger();
    // The outcome of this wait is not examined here. If the dialog fails to appear,
    // workflowFromTheMenu's check reports it along with the dialogs that are open instead.
    Tour::waitUntil([&] { return workflowDialog(context) != nullptr; });
    settleWorkflow();
}

// Generate on the serial-number step: waits until the workflow holds the new serial.
void generateSerial(TourContext& context, SerialNumberStep& screen) {
    // Expects a workflow that holds no serial yet. With one already present the wait would end at
    // once, before the click has had any effect.
    clickScreenButton(screen, "serial_step_generate");
    Tour::waitUntil([&] { return workflowState(context).serialNumber().value_or("").size() > 0; });
}

// The generated serial in its `form` and the one `expected` from vg-cloud's counters; else
// what is wrong.
QString expectGeneratedSerial(const QString& serial, const QRegularExpression& form,
                              const QString& expected) {
    // The form is tested before the value, so a malformed serial is reported as such and not as a
    // wrong counter. The expected value has to be worked out while the serial is still unrecorded;
    // see nextCounterAtTheCloud.
    if (!form.match(serial).hasMatch())
        return QStringLiteral("the generated serial reads \"%1\"").arg(serial);
    if (serial != expected)
        return QStringLiteral("the generated serial reads %1, not %2").arg(serial, expected);
    return QString();
}

// Chooses `port` on the serial-number step; the step scanned the ports itself when shown.
void chooseSerialPort(SerialNumberStep& screen, const QString& port, const char* unlisted) {
    // The scan runs on its own after the step is shown, so the port is awaited before it is
    // chosen. It is named explicitly because several simulated devices can be listed at once: the
    // plates stay plugged in during the Tenvo's run.
    SerialNumberStepState& state = screen.state();
    if (!Tour::waitUntil([&] { return state.ports().contains(port); }))
        throw std::runtime_error(unlisted);
    state.choosePort(port);
}

// Program Device & Save: waits until vg-cloud holds `serial` and the programming has ended.
void programSerial(TourContext& context, SerialNumberStep& screen, const QString& serial,
                   int milliseconds) {
    clickScreenButton(screen, "serial_step_program");
    // Both conditions are needed. The record can exist while the programming is still finishing,
    // and isProgramming alone is also false before the work has begun. A timeout is not reported
    // here; the steps' checks look the serial up in the registry and quote the banner.
    Tour::waitUntil(
        [&] {
            return context.cloud->registry().hasSerialNumber(serial) &&
                   !screen.state().isProgramming();
        },
        milliseconds);
}

// Waits for the check that Next started at vg-cloud; false when it does not end.
bool calibrationCheckEnded(TourContext& context) {
    // Used in checks and not in actions, so that a check which hangs becomes a failure text. The
    // pause afterwards is needed because a passed check swaps the screen, and expectStep must see
    // the new one.
    NavigationButtons* bar = shownWorkflow(context).navigation();
    if (!Tour::waitUntil([&] { return !bar->isProcessing(); }))
        return false;
    settleWorkflow();
    return true;
}

// The summary's values against `expected`; empty when they match.
QString summaryReads(TourContext& context, const QStringList& expected) {
    // Compares the rows as an ordered list, so a moved, missing or additional row fails as well as
    // a wrong value. It dereferences the screen directly and therefore has to run after
    // expectStep<SummaryStep>, which nextOnto takes care of.
    QStringList values;
    for (SummaryRow* row : workflowScreen<SummaryStep>(context)->rows())
        values << row->value();
    if (values != expected)
        return QStringLiteral("the summary reads ") + values.join(QStringLiteral(", "));
    return QString();
}

// The sidebar's marks as eight letters: C completed, - not.
QString sidebarMarks(TourContext& context) {
    // The letters follow the order of allManufacturingSteps. After the plate's labels the marks
    // read "C-CCCC--": the bootloader in second place stays unmarked even though it was flashed,
    // and the integration test and summary are still to come.
    QString marks;
    for (Step step : allManufacturingSteps)
        marks += shownWorkflow(context).sidebar()->item(step)->isCompleted() ? 'C' : '-';
    return marks;
}

// The prefix (up to the counter) with the highest counter vg-cloud holds for it, plus one.
QString nextCounterAtTheCloud(TourContext& context, const QString& deviceKey,
                              const QString& prefix) {
    // Computes the next serial independently of the generator. With recorded counters 0003 and
    // 0007 for a prefix the result ends in 0008; with none it ends in 0001. Call it before the new
    // serial is recorded, since a recorded one would count itself and push the result one too
    // high.
    int highest = 0;
    for (const QByteArray& row : context.cloud->registry().newestSerialNumbers(
             deviceKey, std::numeric_limits<int>::max())) {
        const QString serial =
            QJsonDocument::fromJson(row).object().value(QStringLiteral("serial_number")).toString();
        // Serials with another prefix, for example of another revision, are passed over, as
        // counters run separately for each prefix. A remainder that is not a number converts to 0
        // and leaves the highest counter as it is.
        if (serial.startsWith(prefix))
            highest = std::max(highest, serial.mid(prefix.size()).toInt());
    }
    return prefix + QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

QString labelPdfPath(TourContext& context) {
    // One place for the path, so that the clean-up, the answer to the save dialog and the check of
    // the PDF refer to the same file.
    return context.folder.filePath(QStringLiteral("workflow_labels.pdf"));
}

// Signs the user in and waits until the organisation side holds what `loaded` asks for.
TourStep signInForTheWorkflow(const char* name, const char* email, const char* password,
                              std::function<void(TourContext&)> before,
                              std::function<bool(const OrganisationProvider&)> loaded) {
    // Shared by the action, which starts the login, and the check, which waits for it. Both
    // lambdas hold the pointer, so the operation lives as long as the step does.
    auto operation = std::make_shared<Operation>();
    return {name,
            [operation, email, password, before](TourContext& context) {
                // Open dialogs belong to the user who is leaving, so they are closed before
                // `before` runs and the login starts. The login is then tracked and not awaited;
                // the waiting is left to the check.
                context.app->dialogHost().closeAllDialogs();
                if (before)
                    before(context);
                track(context.app->root()->providers().auth.login(QString::fromLatin1(email),
                                                                  QString::fromLatin1(password)),
                      operation);
            },
            [operation, loaded](TourContext& context) {
                const QString failure = waitFor(operation, kWorkflowSignInWait,
                                                QStringLiteral("the session did not answer"));
                if (!failure.isEmpty())
                    return QStringLiteral("sign-in failed: ") + failure;
                const OrganisationProvider& organisation =
                    context.app->root()->providers().organisation;
                // A successful login does not yet mean that the organisation data is there. The
                // following steps depend on the user's role or organisation, so `loaded` is
                // awaited separately, with the same generous limit.
                if (!Tour::waitUntil([&] { return loaded(organisation); }, kWorkflowSignInWait))
                    return QStringLiteral("the user's organisation side was not loaded");
                // A sign-in after another user's says so; the message goes.
                Tour::waitUntil([] { return false; }, 500);
                context.app->dialogHost().closeAllDialogs();
                return QString();
            }};
}

TourStep administratorSignedIn() {
    // Both conditions are asked for: being an administrator is what the workflow's menu entry
    // needs, and the finished fetch keeps the next step from opening the menu while the data is
    // still on its way.
    return signInForTheWorkflow("workflow-administrator", "admin@vigrant.example", "admin-demo",
                                nullptr, [](const OrganisationProvider& organisation) {
                                    return organisation.isAdmin() && !organisation.isFetchingData();
                                });
}

// The bench goes and the coach comes back for the steps that follow.
TourStep coachSignedInAgain() {
    return signInForTheWorkflow(
        "workflow-coach-again", "coach@northvalley.example", "coach-demo",
        [](TourContext& context) {
            // Runs after the dialogs are closed and before the coach's login starts, so the later
            // steps find neither the simulated devices nor the bench's plate firmware image.
            bench(context).disconnectPlates();
            bench(context).disconnectTenvo();
            QFile::remove(bench(context).firmwareImage);
        },
        [](const OrganisationProvider& organisation) {
            return organisation.activeOrganisationId() == "north-valley" &&
                   !organisation.isFetchingData();
        });
}

TourStep workflowFromTheMenu() {
    return {"workflow-opened",
            [](TourContext& context) {
                // The plates are plugged in before the workflow opens, so the port scans of its
                // steps can find them. The plate under work still reports the blank serial at this
                // point.
                bench(context).connectPlates();
                openWorkflowFromTheMenu(context);
            },
            [](TourContext& context) -> QString {
                if (workflowDialog(context) == nullptr)
                    return QStringLiteral("no workflow dialog; open: ") + context.openDialogs();
                // The expected size is computed from the current window with the dialog's own
                // rule, so the check holds for whatever window size the tour runs in.
                const QSize expected =
                    DeviceManufacturingWorkflowDialog::sizeFor(context.app->window().size());
                if (shownWorkflow(context).size() != expected)
                    return QStringLiteral("the dialog is %1 x %2")
                        .arg(shownWorkflow(context).width())
                        .arg(shownWorkflow(context).height());
                if (shownWorkflow(context).navigation()->backButton()->isEnabled())
                    return QStringLiteral("Back is enabled on the first step");
                if (sidebarMarks(context) != QLatin1String("--------"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                // The step itself is checked last. The lines above have already ruled out a
                // missing dialog, a Back button that is enabled too early and marks left from an
                // earlier run.
                return expectStep<DeviceSelectionStep>(context, Step::deviceSelection);
            }};
}

TourStep stadexChosen() {
    return {"workflow-stadex",
            [](TourContext& context) {
                auto& screen = currentScreen<DeviceSelectionStep>(context, "no device selection");
                // Choosing a card does not leave the step. It sets the device type and completes
                // the first step at once, which is why the marks read "C-------" before Next has
                // been clicked.
                clickWidget(screen.card(QStringLiteral("Stadex")));
            },
            [](TourContext& context) -> QString {
                if (workflowState(context).deviceType() != DeviceType::plate)
                    return QStringLiteral("the device type is not plate");
                if (!workflowScreen<DeviceSelectionStep>(context)
                         ->card(QStringLiteral("Stadex"))
                         ->isSelected())
                    return QStringLiteral("the Stadex card is not chosen");
                if (sidebarMarks(context) != QLatin1String("C-------"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                return QString();
            }};
}

TourStep bootloaderShown() {
    return nextOnto<BootloaderStep>("workflow-bootloader", Step::bootloader);
}

// The plate's bootloader flashed through the ST-Link stand-ins.
TourStep bootloaderFlashed() {
    return {
        "workflow-bootloader-flashed",
        [](TourContext& context) {
            auto& screen = currentScreen<BootloaderStep>(context, "no bootloader step");
            clickScreenButton(screen, "flash_bootloader");
            // Waits for the flow to end, whatever its outcome. Success and failure are told apart
            // in the check by the status message, so a failed flash is reported in the flow's own
            // words.
            Tour::waitUntil([&] { return !screen.flow().isFlashing(); }, 30'000);
            settleWorkflow();
        },
        [](TourContext& context) -> QString {
            auto* screen = workflowScreen<BootloaderStep>(context);
            if (screen == nullptr)
                return QStringLiteral("the bootloader step is gone");
            // Compares the full text, so rewording the flow's success message has to be followed
            // here.
            if (screen->flow().statusMessage() != QLatin1String("Bootloader flashed successfully!"))
                return QStringLiteral("the flash ended with: ") + screen->flow().statusMessage();
            bool written = false;
            for (const test::StandinCall& call : bench(context).stFlash->calls())
                written = written || call.args.contains(QStringLiteral("write"));
            if (!written)
                return QStringLiteral("st-flash was not asked to write");
            if (workflowState(context).errorMessage())
                return QStringLiteral("the banner reads ") +
                       QString::fromStdString(*workflowState(context).errorMessage());
            return QString();
        }};
}

// The serial number generated from vg-cloud's registry for the CP210x form.
TourStep serialGenerated() {
    return {"workflow-serial-number",
            [](TourContext& context) {
                clickNext(context);
                auto& screen = currentScreen<SerialNumberStep>(context, "no serial-number step");
                // The CP210x bridge of this plate: the legacy form with its revision.
                if (auto* pcb2 = screen.findChild<QCheckBox*>(QStringLiteral("serial_step_pcb2")))
                    pcb2->setChecked(false);
                generateSerial(context, screen);
            },
            [](TourContext& context) -> QString {
                const QString failure = expectStep<SerialNumberStep>(context, Step::serialNumber);
                if (!failure.isEmpty())
                    return failure;
                const QString serial = workflowSerial(context);
                static const QRegularExpression legacy(
                    QStringLiteral("^PLATE-R\\dB\\d-\\d{4}-\\d{4}$"));
                // The prefix is the serial without its four counter digits, so
                // PLATE-R1B0-0124-0007 is checked against the counters of PLATE-R1B0-0124-. The
                // serial is not recorded until the next step, so it does not count itself. An
                // empty serial is caught by the form.
                const QString generated =
                    expectGeneratedSerial(serial, legacy,
                                          nextCounterAtTheCloud(context, QStringLiteral("stadex"),
                                                                serial.left(serial.size() - 4)));
                if (!generated.isEmpty())
                    return generated;
                auto* field = workflowScreen<SerialNumberStep>(context)->findChild<QLineEdit*>(
                    QStringLiteral("serial_step_serial"));
                if (field == nullptr || field->text() != serial)
                    return QStringLiteral("the serial field does not show the serial");
                if (!shownWorkflow(context).navigation()->nextButton()->isEnabled())
                    return QStringLiteral("Next stays disabled with a serial");
                return QString();
            }};
}

// "Program Device & Save" writes the serial into the plate's CP210x bridge through the
// CP210xSMT stand-in and records it at vg-cloud; the bridge then reports it.
TourStep serialProgrammed() {
    return {"workflow-serial-programmed",
            [](TourContext& context) {
                auto& screen = currentScreen<SerialNumberStep>(context, "no serial-number step");
                // The port and the colour are set before programming, because the check afterwards
                // expects the workflow to have kept both. The port also returns in the summary at
                // the end of the run.
                chooseSerialPort(screen, QString::fromLatin1(TourWorkshop::dutPort),
                                 "the plate's bridge is not listed");
                screen.state().setColor(QStringLiteral("Blue"));
                const QString serial = workflowSerial(context);
                programSerial(context, screen, serial, 30'000);
                if (context.cloud->registry().hasSerialNumber(serial))
                    bench(context).renameDut(serial.toStdString());
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                const std::string serial = workflowState(context).serialNumber().value_or("");
                if (!context.cloud->registry().hasSerialNumber(QString::fromStdString(serial)))
                    return QStringLiteral("vg-cloud holds no record of ") +
                           QString::fromStdString(serial) + QStringLiteral("; banner: ") +
                           shownWorkflow(context).navigation()->errorText();
                if (workflowState(context).comPort() != std::string(TourWorkshop::dutPort))
                    return QStringLiteral("the workflow's port is not the plate's");
                if (workflowState(context).selectedColor() != std::string("Blue"))
                    return QStringLiteral("the colour was not kept");
                // The arguments are joined before the search, so the serial is found whether it is
                // an argument by itself or part of a longer one.
                bool named = false;
                for (const test::StandinCall& call : bench(context).cp210x->calls())
                    named =
                        named ||
                        call.args.join(QLatin1Char(' ')).contains(QString::fromStdString(serial));
                if (!named)
                    return QStringLiteral("CP210xSMT was not given the serial");
                return QString();
            }};
}

// The firmware uploaded into the plate's bootloader: the plate is unplugged, the blank-device
// dialog catches its bridge on a new port in bootloader mode, and the bootloader takes the
// bench's image of the newest plate firmware; then the plate comes back on its own port.
TourStep firmwareUploaded() {
    return {
        "workflow-firmware-uploaded",
        [](TourContext& context) {
            auto& screen = currentScreen<FirmwareUploadStep>(context, "no firmware upload step");
            FirmwareUploadStepState& state = screen.state();
            // The port was removed and added again when the bridge was renamed, so the step scans
            // afresh before the plate's port is chosen.
            state.scanForPorts();
            state.choosePort(std::string(TourWorkshop::dutPort));
            clickScreenButton(screen, "firmware_upload_flash");
            const QString dialogName =
                QString::fromLatin1(BlankDeviceFlashingStm32Dialog::dialogName);
            // The plates are swapped for the bootloader after the dialog has opened, not before.
            // The bootloader's port then appears while the dialog is up, which is what lets it
            // count as the new one.
            if (!Tour::waitUntil(
                    [&] { return context.app->dialogHost().openDialogs().contains(dialogName); }))
                throw std::runtime_error("the blank-device dialog did not open");
            TourWorkshop& workshop = bench(context);
            // Read once and used for both swaps, so the bootloader and the returning plate report
            // the serial that was programmed into the bridge.
            const std::string serial = workflowState(context).serialNumber().value_or("");
            workshop.enterBootloader(serial);
            Tour::waitUntil(
                [&] { return !context.app->dialogHost().openDialogs().contains(dialogName); },
                15'000);
            // Ends on success, or when flashing has stopped after the bootloader received
            // something, which is how a failed upload looks. Testing isFlashing alone could end
            // the wait before the upload has started, since it is false then too.
            Tour::waitUntil(
                [&] {
                    return workflowState(context).firmwareUploaded() ||
                           (!state.isFlashing() && !workshop.bootPeer->bootloaderPackets().empty());
                },
                60'000);
            // The bootloader's port must not be pulled while the upload still uses it, so the end
            // of flashing is awaited before leaveBootloader. The calibration steps that follow
            // need the two plates it brings back.
            Tour::waitUntil([&] { return !state.isFlashing(); }, 10'000);
            workshop.leaveBootloader(serial);
            settleWorkflow();
        },
        [](TourContext& context) -> QString {
            const QString failure = expectStep<FirmwareUploadStep>(context, Step::firmwareUpload);
            if (!failure.isEmpty())
                return failure;
            FirmwareUploadStepState& state = workflowScreen<FirmwareUploadStep>(context)->state();
            if (!workflowState(context).firmwareUploaded())
                return QStringLiteral("the firmware does not count as uploaded: ") +
                       state.statusText() + QStringLiteral("; open: ") + context.openDialogs();
            // Counting as uploaded is a state of the workflow. The packets on the simulated
            // bootloader show that data really reached the device side.
            if (bench(context).bootPeer->bootloaderPackets().empty())
                return QStringLiteral("the plate's bootloader received nothing");
            if (!shownWorkflow(context).sidebar()->item(Step::firmwareUpload)->isCompleted())
                return QStringLiteral("the sidebar does not mark the firmware");
            return QString();
        }};
}

QCoro::Task<> calibrateOnTheReferencePlate(QPointer<ReferencePlateCalibrationController> controller,
                                           TourWorkshop* bench) {
    using namespace std::chrono_literals;
    // The controller belongs to a screen that can be closed during any co_await, so the QPointer
    // is tested again after each of them. The bench is a plain pointer and has to outlive the
    // coroutine; the context's workshop provides that.
    if (!controller)
        co_return;
    // The plates are emptied before the ports open, so that the tare below measures the unloaded
    // state. A load left on them would be taken as zero.
    bench->load({0, 0, 0, 0});
    co_await controller->openPorts();
    if (!controller || controller->phase() != ReferencePlateCalibrationPhase::ready)
        co_return;
    co_await controller->tare();
    if (!controller)
        co_return;
    // The four cells get different loads, so a mix-up of channels or of the mirrored orientation
    // would give mismatched pairs. The pause after it gives the simulated plates time to deliver
    // readings under the new load before the capture.
    bench->load({40.0, 45.0, 55.0, 56.2});
    co_await Clock::system().sleepFor(300ms);
    if (!controller)
        co_return;
    co_await controller->capture();
    // Apply makes sense just for a successful capture. In any other phase the coroutine ends
    // quietly, and the waiting step then judges by the controller's phase.
    if (!controller || controller->phase() != ReferencePlateCalibrationPhase::captured)
        co_return;
    co_await controller->apply();
}

// vg-cloud holds one record per calibrated channel, so a finished plate counts 4 and a Tenvo 1.
// Records of other serials are passed over, which keeps the count right when the registry already
// holds calibrations.
int calibrationRecordsOf(TourContext& context, const std::string& serial) {
    int count = 0;
    for (const QByteArray& row : context.cloud->registry().calibrationRows()) {
        const QJsonObject record = QJsonDocument::fromJson(row).object();
        if (record.value(QStringLiteral("serial_number")).toString().toStdString() == serial)
            ++count;
    }
    return count;
}

ReferencePlateCalibrationController* referenceController(TourContext& context) {
    // Any missing link, be it the dialog, the calibration screen or the holder in it, gives null.
    // The caller decides whether that is an exception or a failure text.
    auto* screen = workflowScreen<CalibrationStep>(context);
    auto* holder = screen ? screen->findChild<ReferencePlateCalibrationHolder*>() : nullptr;
    return holder ? holder->controller() : nullptr;
}

// The plate calibrated against the reference plate: tare, a load, capture and apply; the
// screen ends in its done phase with four records at vg-cloud.
TourStep referencePlateCalibrated() {
    return {"workflow-reference-calibrated",
            [](TourContext& context) {
                QPointer<ReferencePlateCalibrationController> controller =
                    referenceController(context);
                if (!controller)
                    throw std::runtime_error("no reference-plate controller");
                // The devices are detected before the coroutine starts, since openPorts needs to
                // know which port is the plate and which the reference.
                controller->detectDevices();
                runDetached(calibrateOnTheReferencePlate(controller, &bench(context)), "vg-tour",
                            "reference-plate calibration");
                // The coroutine runs detached and reports nothing back, so the controller's phase
                // is what is watched. A controller that vanished also ends the wait. If the
                // coroutine gave up early in another phase, the time limit ends it and the check
                // reports the unfinished calibration.
                Tour::waitUntil(
                    [&] {
                        return !controller ||
                               controller->phase() == ReferencePlateCalibrationPhase::done ||
                               controller->phase() == ReferencePlateCalibrationPhase::error;
                    },
                    60'000);
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                ReferencePlateCalibrationController* controller = referenceController(context);
                if (controller == nullptr)
                    return QStringLiteral("the reference-plate screen is gone");
                if (controller->phase() != ReferencePlateCalibrationPhase::done)
                    return QStringLiteral("the calibration did not finish: ") +
                           QString::fromStdString(controller->errorMessage().value_or("no error"));
                const std::string serial = workflowState(context).serialNumber().value_or("");
                // The controller must have worked on the plate with the programmed serial. Had the
                // two plates been swapped, or the bridge not been renamed, another serial would
                // show up here.
                if (controller->dutSerial() != serial)
                    return QStringLiteral("the plate under calibration reads ") +
                           QString::fromStdString(controller->dutSerial().value_or(""));
                const int records = calibrationRecordsOf(context, serial);
                if (records != 4)
                    return QStringLiteral("vg-cloud holds %1 calibration records").arg(records);
                return QString();
            }};
}

// With four channels recorded, the cloud check passes and Next moves on.
TourStep calibrationPassed() {
    // The click starts the check at vg-cloud and the step's own check waits for its end.
    // tenvoCalibrationPassed reuses this step, so what it asserts must hold for both devices.
    return {"workflow-calibration-passed", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                if (!calibrationCheckEnded(context))
                    return QStringLiteral("the calibration check did not end");
                if (!workflowState(context).calibrationCompleted())
                    return QStringLiteral("the check did not pass: ") +
                           shownWorkflow(context).navigation()->errorText();
                return expectStep<LabelPrintingStep>(context, Step::labelPrinting);
            }};
}

// The integration test's stand-in exits 0: the test passes and Next is free.
TourStep integrationTestPassed() {
    return {"workflow-firmware-test-passed",
            [](TourContext& context) {
                auto& screen =
                    currentScreen<FirmwareIntegrationTestStep>(context, "no integration test step");
                clickScreenButton(screen, "run_integration_test");
                // Waits for the pass and not for the end of the run, so a failing test uses up the
                // full 30 seconds before the check reports it.
                Tour::waitUntil(
                    [&] { return workflowState(context).firmwareIntegrationTestPassed(); }, 30'000);
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                if (!workflowState(context).firmwareIntegrationTestPassed())
                    return QStringLiteral("the integration test did not pass");
                if (!shownWorkflow(context).navigation()->nextButton()->isEnabled())
                    return QStringLiteral("Next stays disabled after the pass");
                if (bench(context).python->calls().empty())
                    return QStringLiteral("the interpreter stand-in was not run");
                return QString();
            }};
}

TourStep firmwareShown() {
    return nextOnto<FirmwareUploadStep>("workflow-firmware", Step::firmwareUpload);
}

TourStep calibrationShown() {
    return nextOnto<CalibrationStep>(
        "workflow-calibration", Step::calibration, [](TourContext& context) -> QString {
            // The tabs are a plate's feature: for a Tenvo tabs() is null, as tenvoCalibrated
            // checks. The reference-plate tab has to be the one in front, because the calibration
            // that follows works on it without switching.
            QTabWidget* tabs = workflowScreen<CalibrationStep>(context)->tabs();
            if (tabs == nullptr || tabs->tabText(0) != QLatin1String("Reference plate") ||
                tabs->tabText(1) != QLatin1String("Per-foot") || tabs->currentIndex() != 0)
                return QStringLiteral("the plate's two tabs are not shown");
            // isHidden looks at the button's own state, so the result does not depend on whether
            // its parents are visible at that moment.
            if (shownWorkflow(context).navigation()->skipButton()->isHidden())
                return QStringLiteral("Skip Calibration is not offered");
            return QString();
        });
}

// vg-cloud holds no calibration for the new serial: the check refuses and the step stays.
TourStep calibrationRefused() {
    // Has to stay between the programming of the serial and referencePlateCalibrated. Once that
    // step has recorded its four channels, the same click passes the check instead of being
    // refused.
    return {"workflow-calibration-refused", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                if (!calibrationCheckEnded(context))
                    return QStringLiteral("the calibration check did not end");
                NavigationButtons* bar = shownWorkflow(context).navigation();
                if (workflowState(context).currentStep() != Step::calibration)
                    return QStringLiteral("the workflow left the calibration step");
                if (bar->errorText().isEmpty())
                    return QStringLiteral("the banner shows no error");
                // A refusal must not be a dead end: the next steps calibrate the plate and click
                // this same button again.
                if (!bar->nextButton()->isEnabled())
                    return QStringLiteral("Next stays disabled after the check");
                return QString();
            }};
}

// The labels saved as a PDF through the save-file dialog.
TourStep labelsSaved() {
    return {"workflow-label-saved",
            [](TourContext& context) {
                // A PDF left by an earlier run would let the check below succeed without anything
                // having been saved, so it is removed first.
                QFile::remove(labelPdfPath(context));
                clickScreenButton(currentScreen<LabelPrintingStep>(context, "no label step"),
                                  "label_step_save");
                // The click opens the dialog and the helper answers it with the tour's path. The
                // label counts as printed after the save, without a printer being involved.
                if (!answerSaveFileDialog(context, labelPdfPath(context)))
                    throw std::runtime_error("no save-file dialog");
                Tour::waitUntil([&] { return workflowState(context).labelPrinted(); });
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                if (!workflowState(context).labelPrinted())
                    return QStringLiteral("the label does not count as printed");
                QPdfDocument pdf;
                if (pdf.load(labelPdfPath(context)) != QPdfDocument::Error::None)
                    return QStringLiteral("no label PDF at ") + labelPdfPath(context);
                if (pdf.pageCount() != 4)
                    return QStringLiteral("the label PDF has %1 pages").arg(pdf.pageCount());
                if (sidebarMarks(context) != QLatin1String("C-CCCC--"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                return QString();
            }};
}

// A plate needs a passed integration test before Next.
TourStep integrationTestShown() {
    return nextOnto<FirmwareIntegrationTestStep>(
        "workflow-firmware-test", Step::firmwareIntegrationTest, [](TourContext& context) {
            // The button is enabled again by integrationTestPassed, so this step and that one
            // together show that the pass is what frees Next.
            if (shownWorkflow(context).navigation()->nextButton()->isEnabled())
                return QStringLiteral("Next is enabled without a passed test");
            return QString();
        });
}

TourStep summaryShown() {
    return nextOnto<SummaryStep>(
        "workflow-summary", Step::summary, [](TourContext& context) -> QString {
            // The values tie the run together: the serial and port from the programming step, then
            // the outcomes of firmware, calibration, labels and test in the order of the steps. A
            // plate shows "Passed" for the last one, a Tenvo "Not required".
            const QString summary = summaryReads(
                context,
                {QStringLiteral("Stadex"), workflowSerial(context),
                 QString::fromLatin1(TourWorkshop::dutPort), QStringLiteral("Installed"),
                 QStringLiteral("Completed"), QStringLiteral("Printed"), QStringLiteral("Passed")});
            if (!summary.isEmpty())
                return summary;
            if (sidebarMarks(context) != QLatin1String("C-CCCCC-"))
                return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
            if (shownWorkflow(context).navigation()->nextButton()->text() !=
                QLatin1String("Complete"))
                return QStringLiteral("Next does not read Complete");
            return QString();
        });
}

TourStep workflowCompleted() {
    return {"workflow-completed", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                const QString name =
                    QString::fromLatin1(DeviceManufacturingWorkflowDialog::dialogName);
                // Two conditions because a closed dialog may linger as a hidden widget: it must no
                // longer be shown, and the host must have dropped its name from the open ones. The
                // second run can open the workflow anew after that.
                if (!Tour::waitUntil([&] {
                        return workflowDialog(context) == nullptr &&
                               !context.app->dialogHost().openDialogs().contains(name);
                    }))
                    return QStringLiteral("the workflow dialog is still open");
                return QString();
            }};
}

// --- The second run: a Tenvo on the ESP32 road ---

// The Tenvo on its bridge, the workflow opened again from the menu and the Tenvo card chosen.
TourStep tenvoChosen() {
    return {"workflow-tenvo-chosen",
            [](TourContext& context) {
                // Plugged in before the workflow opens, as the plates were in the first run. The
                // plates stay connected, so from here on the port has to be chosen by name.
                bench(context).connectTenvo();
                openWorkflowFromTheMenu(context);
                auto& screen = currentScreen<DeviceSelectionStep>(context, "no device selection");
                clickWidget(screen.card(QStringLiteral("Tenvo")));
            },
            [](TourContext& context) -> QString {
                if (workflowDialog(context) == nullptr)
                    return QStringLiteral("no workflow dialog; open: ") + context.openDialogs();
                if (workflowState(context).deviceType() != DeviceType::cable)
                    return QStringLiteral("the device type is not cable");
                // Each run starts with its own state. A serial carried over from the plate would
                // end generateSerial's wait at once and could be written into the Tenvo.
                if (workflowState(context).serialNumber().has_value())
                    return QStringLiteral("the new run holds the last run's serial");
                if (sidebarMarks(context) != QLatin1String("C-------"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                return QString();
            }};
}

// The Tenvo has no STM32: the bootloader step is covered.
TourStep tenvoBootloaderCovered() {
    return nextOnto<BootloaderStep>(
        "workflow-tenvo-bootloader", Step::bootloader, [](TourContext& context) {
            // The step is still shown and passed with Next; the visible layer is what marks it as
            // not meant for this device.
            QWidget* layer = workflowScreen<BootloaderStep>(context)->notApplicableLayer();
            if (layer == nullptr || !layer->isVisible())
                return QStringLiteral("the bootloader step is not covered");
            return QString();
        });
}

// The serial generated from vg-cloud and written into the ESP32's NVS partition through the
// NVS script stand-ins, then recorded at vg-cloud.
TourStep tenvoSerialProgrammed() {
    // What vg-cloud's registry made the next serial before this one was recorded.
    auto expected = std::make_shared<QString>();
    // The expected serial is worked out in the action, between generating and recording. The check
    // runs after the serial has been recorded, when the count would already include it and come
    // out one higher; hence the shared string.
    return {
        "workflow-tenvo-serial",
        [expected](TourContext& context) {
            clickNext(context);
            auto& screen = currentScreen<SerialNumberStep>(context, "no serial-number step");
            generateSerial(context, screen);
            const QString serial = workflowSerial(context);
            *expected = nextCounterAtTheCloud(context, QStringLiteral("tenvo"), serial.chopped(4));
            // Must come before the programming, so that the read-back quotes the serial just
            // generated. The earlier script has no answers for the NVS scripts.
            bench(context).scriptPython(serial.toStdString());
            chooseSerialPort(screen, QString::fromLatin1(TourWorkshop::tenvoPort),
                             "the Tenvo's port is not listed");
            programSerial(context, screen, serial, 60'000);
            settleWorkflow();
        },
        [expected](TourContext& context) -> QString {
            const QString serial = workflowSerial(context);
            static const QRegularExpression cableForm(
                QStringLiteral("^CABLE-R\\dB\\d-\\d{4}-\\d{4}$"));
            const QString generated = expectGeneratedSerial(serial, cableForm, *expected);
            if (!generated.isEmpty())
                return generated;
            if (!context.cloud->registry().hasSerialNumber(serial))
                return QStringLiteral("vg-cloud holds no record of ") + serial +
                       QStringLiteral("; banner: ") +
                       shownWorkflow(context).navigation()->errorText();
            bool flashed = false;
            // The interpreter's calls also include the first run's integration test, so one call
            // has to match in all three points. The script name may be part of a path and is
            // searched in the joined text, while serial and port must be whole arguments.
            for (const test::StandinCall& call : bench(context).python->calls()) {
                flashed = flashed ||
                          (call.args.join(QLatin1Char(' ')).contains("flash_nvs_standalone.py") &&
                           call.args.contains(serial) &&
                           call.args.contains(QString::fromLatin1(TourWorkshop::tenvoPort)));
            }
            if (!flashed)
                return QStringLiteral("the NVS script was not given the serial and port");
            // The total is compared with the count taken when the Tenvo was plugged in. An
            // unchanged number means that its serial took the NVS road alone.
            if (!bench(context).cp210x->calls().empty() &&
                bench(context).cp210x->calls().size() != bench(context).cp210xCallsBefore)
                return QStringLiteral("the Tenvo went the bridge road");
            return QString();
        }};
}

TourStep tenvoFirmwareShown() {
    // The firmware step is just shown and then left without an upload, so the summary of this run
    // reads "Not uploaded" and Next must not insist on one.
    return nextOnto<FirmwareUploadStep>("workflow-tenvo-firmware", Step::firmwareUpload);
}

QCoro::Task<> calibrateTheTenvo(QPointer<CalibrationTabState> state, TourWorkshop* bench) {
    using namespace std::chrono_literals;
    if (!state)
        co_return;
    // The channel is emptied before connecting, because the tare happens by itself after the
    // connection and would otherwise take the load as zero.
    bench->tenvo->setChannelLoads({0, 0, 0, 0});
    state->selectPort(TourWorkshop::tenvoPort);
    co_await state->connect();
    if (!state || !state->isConnected())
        co_return;
    // The automatic tare without load, then the known weight on the one channel.
    co_await Clock::system().sleepFor(800ms);
    // Turns the known mass into a force with standard gravity: 20.011 * 9.80665 is about 196.24.
    // The other three values stay zero, as a Tenvo has one channel. The longer pause lets readings
    // under the load arrive before the channel is calibrated.
    bench->tenvo->setChannelLoads({20.011 * 9.80665, 0, 0, 0});
    co_await Clock::system().sleepFor(2000ms);
    if (!state)
        co_return;
    co_await state->calibrateChannel(0);
}

// The manual tab alone, its one channel calibrated with the known weight and recorded under
// the workflow's serial.
TourStep tenvoCalibrated() {
    return {"workflow-tenvo-calibrated",
            [](TourContext& context) {
                clickNext(context);
                auto* screen = workflowScreen<CalibrationStep>(context);
                auto* tab = screen ? screen->findChild<CalibrationTab*>() : nullptr;
                if (tab == nullptr)
                    throw std::runtime_error("no manual calibration tab");
                const std::string serial = workflowState(context).serialNumber().value_or("");
                // Guards against the tab being closed while the coroutine waits. The devices are
                // detected first, so that the port which calibrateTheTenvo selects is already
                // known to the tab.
                QPointer<CalibrationTabState> state = &tab->state();
                state->detectDevices();
                auto operation = std::make_shared<Operation>();
                // Tracked and not run detached, so an exception in the coroutine ends up in the
                // operation's failure and is raised again below. A quiet early return counts as
                // done as well; the missing record then shows in the check.
                track(calibrateTheTenvo(state, &bench(context)), operation);
                Tour::waitUntil([&] { return operation->done; }, 60'000);
                if (!operation->failure.isEmpty())
                    throw std::runtime_error(operation->failure.toStdString());
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                auto* screen = workflowScreen<CalibrationStep>(context);
                if (screen == nullptr)
                    return QStringLiteral("the calibration step is gone");
                if (screen->tabs() != nullptr)
                    return QStringLiteral("a Tenvo is offered the plate's tabs");
                auto* tab = screen->findChild<CalibrationTab*>();
                if (tab == nullptr || tab->state().channelCount() != 1)
                    return QStringLiteral("the manual tab does not show one channel");
                const std::string serial = workflowState(context).serialNumber().value_or("");
                // One channel gives one record. The tab's status message is added to the failure
                // text because it tells why a record is missing.
                const int records = calibrationRecordsOf(context, serial);
                if (records != 1)
                    return QStringLiteral("vg-cloud holds %1 calibration records; status: %2")
                        .arg(records)
                        .arg(QString::fromStdString(tab->state().statusMessage()));
                return QString();
            }};
}

TourStep tenvoCalibrationPassed() {
    // Takes over the plate's step with its check and replaces the name and the action, so both
    // runs are held to the same conditions for leaving the calibration.
    TourStep step = calibrationPassed();
    step.name = QStringLiteral("workflow-tenvo-calibration-passed");
    const auto check = step.check;
    step.action = [](TourContext& context) {
        // The manual tab keeps its connection open after calibrating, so it is closed while the
        // screen still exists; Next then replaces the screen. If the tab is not found, the click
        // happens all the same and the check judges the result.
        if (auto* screen = workflowScreen<CalibrationStep>(context)) {
            if (auto* tab = screen->findChild<CalibrationTab*>())
                tab->state().disconnect();
        }
        clickNext(context);
    };
    return step;
}

// Skip Printing moves on by itself; the integration test is not for a Tenvo: the overlay says
// so and Next is free.
TourStep tenvoLabelSkipped() {
    return {"workflow-tenvo-label-skipped",
            [](TourContext& context) {
                // No Next is clicked here, unlike in the other steps that move on. Skipping has to
                // lead to the integration test by itself, and the label must not count as printed.
                clickScreenButton(currentScreen<LabelPrintingStep>(context, "no label step"),
                                  "label_step_skip");
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                const QString failure =
                    expectStep<FirmwareIntegrationTestStep>(context, Step::firmwareIntegrationTest);
                if (!failure.isEmpty())
                    return failure;
                if (workflowState(context).labelPrinted())
                    return QStringLiteral("the skipped label counts as printed");
                NotApplicableLayer* layer =
                    workflowScreen<FirmwareIntegrationTestStep>(context)->notApplicableLayer();
                // The layer has to be visible and to name the device, so a covered step explains
                // itself. With Next free at the same time, the run can go on without a test that
                // the Tenvo does not have.
                if (layer == nullptr || !layer->isVisible() ||
                    !layer->text().contains(QLatin1String("Tenvo")))
                    return QStringLiteral("the overlay does not name the Tenvo");
                if (!shownWorkflow(context).navigation()->nextButton()->isEnabled())
                    return QStringLiteral("Next is disabled for a Tenvo");
                return QString();
            }};
}

TourStep tenvoSummary() {
    // Shows the other outcome of several rows than the plate's summary does: firmware not
    // uploaded, label skipped and test not required, while the calibration is completed in both
    // runs.
    return nextOnto<SummaryStep>("workflow-tenvo-summary", Step::summary, [](TourContext& context) {
        return summaryReads(context, {QStringLiteral("Tenvo"), workflowSerial(context),
                                      QString::fromLatin1(TourWorkshop::tenvoPort),
                                      QStringLiteral("Not uploaded"), QStringLiteral("Completed"),
                                      QStringLiteral("Skipped"), QStringLiteral("Not required")});
    });
}

TourStep tenvoCompleted() {
    TourStep step = workflowCompleted();
    step.name = QStringLiteral("workflow-tenvo-completed");
    return step;
}

}  // namespace

std::vector<TourStep> manufacturingWorkflowSteps() {
    // The order is part of the logic, as each step starts from the state the one before it left.
    // The refused calibration needs a recorded serial without calibration, the Tenvo's run needs
    // the first dialog closed, and the coach signs in last because that step takes the bench
    // apart.
    return {
        administratorSignedIn(), workflowFromTheMenu(),
        stadexChosen(),          bootloaderShown(),
        bootloaderFlashed(),     serialGenerated(),
        serialProgrammed(),      firmwareShown(),
        firmwareUploaded(),      calibrationShown(),
        calibrationRefused(),    referencePlateCalibrated(),
        calibrationPassed(),     labelsSaved(),
        integrationTestShown(),  integrationTestPassed(),
        summaryShown(),          workflowCompleted(),
        tenvoChosen(),           tenvoBootloaderCovered(),
        tenvoSerialProgrammed(), tenvoFirmwareShown(),
        tenvoCalibrated(),       tenvoCalibrationPassed(),
        tenvoLabelSkipped(),     tenvoSummary(),
        tenvoCompleted(),        coachSignedInAgain(),
    };
}

}  // namespace vg::tour
