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

    // How the stand-in ESP32 tools end a serial write: confirmed; written, but the flash script
    // never says "SUCCESS!", the verify script is missing, or the read-back does not confirm
    // the entries; or confirmed to hold another serial.
    enum class NvsCheck { verified, noSuccessLine, noVerifyScript, notConfirmed, otherSerial };
    static constexpr const char* otherSerial = "CABLE-R6B1-0125-0999";

    // The ESP32 tools of a Tenvo: esptool, a Python that runs the flash script (writing the
    // image) and the verify script as `check` has them. With a `gate`, the flash script holds
    // until that file exists. Returns the Python stand-in.
    ToolStandin installNvsTools(NvsCheck check, const std::string& serial,
                                const QString& gate = {}) {
        ToolStandin(locator_->inToolsFolder("esp32_programming/" +
                                            ToolDescription::executableName("esptool")));
        for (const char* name : {"flash_nvs_standalone.py", "verify_nvs.py"}) {
            const QString path =
                locator_->inToolsFolder(QStringLiteral("esp32_programming/") + QLatin1String(name));
            QFile::remove(path);
            QFile script(path);
            if (check != NvsCheck::noVerifyScript || name[0] == 'f')
                if (script.open(QIODevice::WriteOnly))
                    script.write("# script");
        }
        const std::string readBack = check == NvsCheck::otherSerial ? otherSerial : serial;
        std::string verifyText = "serial_string = \"" + readBack + "\"\n";
        if (check != NvsCheck::notConfirmed)
            verifyText += "All expected entries found and verified!\n";
        // A screen already open holds the locator: a configured Python is scripted in place.
        const ToolDescription interpreter = ManufacturingTools::python();
        ToolStandin python = settings_.toolPaths.count(interpreter.settingKey) > 0
                                 ? ToolStandin(settings_.toolPaths[interpreter.settingKey])
                                 : configureTool(interpreter);
        nlohmann::json flashOutput = nlohmann::json::array();
        if (!gate.isEmpty())
            flashOutput.push_back({{"waitForFile", gate.toStdString()}});
        flashOutput.push_back(
            {{"stdout", check == NvsCheck::noSuccessLine ? "done\n" : "SUCCESS!\n"}});
        flashOutput.push_back({{"file", "nvs_partition.bin"}, {"text", "image"}});
        python.script({{{"whenArgs", "flash_nvs_standalone.py"}, {"output", flashOutput}},
                       {{"whenArgs", "verify_nvs.py"}, {"output", {{{"stdout", verifyText}}}}}});
        return python;
    }

    // What the operator is told after `check`: the reason a write is not verified (after
    // "programmed, not verified: "), or the failure; empty for a confirmed write.
    std::string nvsCheckReason(NvsCheck check, const std::string& serial) const {
        switch (check) {
            case NvsCheck::verified:
                return {};
            case NvsCheck::noSuccessLine:
                return "the flash script did not report SUCCESS!";
            case NvsCheck::noVerifyScript:
                return "the read-back could not run: Verify script not found: " +
                       locator_->inToolsFolder("esp32_programming/verify_nvs.py").toStdString();
            case NvsCheck::notConfirmed:
                return "the read-back did not confirm the entries (exit 0)";
            case NvsCheck::otherSerial:
                return "NVS verification failed: serial_string is " + std::string(otherSerial) +
                       ", expected " + serial;
        }
        return {};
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
