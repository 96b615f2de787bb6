#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "device/firmware/firmware_image_folder.h"
#include "manufacturing/label_screen_fixture.h"
#include "mfg_services/bootloader_flash_flow.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "mfg_services/manufacturing_tools.h"
#include "platform/process_runner.h"
#include "platform/tool_locator.h"
#include "support/running_task.h"
#include "support/simulated_serial_port.h"
#include "support/tool_standin.h"

namespace vg::test {

// The programming screens: a tools folder for stand-ins, a firmware folder with generated
// bootloader images, simulated serial ports and the in-memory cloud functions.
class ProgrammingScreenTest : public LabelScreenTest {
  protected:
    ProgrammingScreenTest() {
        images_ = FirmwareImageFolder(root_.filePath("firmware"));
        writeImage(BootloaderFlashFlow::plateImage, QByteArray(1024, '\x11'));
        writeImage(BootloaderFlashFlow::groinNordicImage, QByteArray(1024, '\x22'));
        settings_.toolsFolder = root_.filePath("tools");
        rebuildLocator();
    }

    void writeImage(const char* key, const QByteArray& bytes) {
        const QString path = *images_.pathOf(key);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // A stand-in named by the tool's setting.
    ToolStandin configureTool(const ToolDescription& description) {
        ToolStandin tool(root_.filePath("system/" + description.fileName));
        settings_.toolPaths[description.settingKey] = tool.path();
        rebuildLocator();
        return tool;
    }

    // st-info finding one probe with an STM32L0 and an st-flash that passes everything.
    void installStlinkTools() {
        configureTool(StLinkTool::stInfo())
            .script(nlohmann::json::array(
                {{{"output",
                   {{{"stdout", "Found 1 stlink programmers\n  chipid:     0x0417\n"}}}}}}));
        configureTool(StLinkTool::description(StLinkToolKind::stlinkTools))
            .script(nlohmann::json::array({{{"whenArgs", {"write"}},
                                            {"output",
                                             {{{"stdout", "Writing 45%\n"}},
                                              {{"stdout", "Flash written and verified\n"}}}}}}));
    }

    // The ESP32 tools of a Tenvo whose serial programming writes the partition but cannot
    // verify it: esptool, a Python that runs the flash script to its success (writing the
    // image), and no verify script. Returns the Python stand-in.
    ToolStandin installNvsToolsWithoutVerifyScript() {
        ToolStandin(locator_->inToolsFolder("esp32_programming/" +
                                            ToolDescription::executableName("esptool")));
        QFile script(locator_->inToolsFolder("esp32_programming/flash_nvs_standalone.py"));
        if (script.open(QIODevice::WriteOnly))
            script.write("# flash");
        ToolStandin python = configureTool(ManufacturingTools::python());
        python.script(
            {{{"whenArgs", "flash_nvs_standalone.py"},
              {"output",
               {{{"stdout", "SUCCESS!\n"}}, {{"file", "nvs_partition.bin"}, {"text", "image"}}}}}});
        return python;
    }

    void rebuildLocator() {
        locator_ = std::make_unique<ToolLocator>(settings_, root_.filePath("app"), QStringList{});
    }

    BootloaderFlashFlow::Services bootloaderServices() {
        return {{runner_, *locator_}, images_, clock_, dialogs_};
    }

    static SerialPortInfo usbPort(const std::string& name, int vendor, int product) {
        SerialPortInfo info;
        info.name = name;
        info.usbVendorId = vendor;
        info.usbProductId = product;
        return info;
    }

    QTemporaryDir root_;
    ToolLocatorSettings settings_;
    std::unique_ptr<ToolLocator> locator_;
    ProcessRunner runner_{clock_};
    FirmwareImageFolder images_;
    SimulatedSerialPortEnumerator ports_;
    InMemoryCloudFunctions cloud_;
    CalibrationService calibration_{cloud_, clock_};
};

}  // namespace vg::test
