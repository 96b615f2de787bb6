// The ST-Link bootloader flow against stand-ins of STM32CubeProgrammer and Debian's
// stlink-tools: which tool is chosen, the command lines, how exit codes and probe output are
// judged, the progress taken from the tool's output, the log's cap and the private temporary
// image that every run removes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>

#include "device/firmware/firmware_image_folder.h"
#include "mfg_services/bootloader_flash_flow.h"
#include "mfg_services/tools_fixture.h"
#include "support/recording_dialog_host.h"

namespace vg {
namespace {

using test::RunningTask;
using test::ToolStandin;
using json = nlohmann::json;

class BootloaderFlashFlowTest : public test::ToolsFixture {
  protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        // The images live under the fixture's own root folder, so a test can delete one without
        // touching real firmware. The base SetUp has to run first.
        images_ = FirmwareImageFolder(root_.filePath("firmware"));
        writeImage(BootloaderFlashFlow::plateImage, QByteArray(2048, '\x5A'));
        writeImage(BootloaderFlashFlow::groinNordicImage, QByteArray(4096, '\x3C'));
    }

    // The key must be one the folder knows, since the result of pathOf is dereferenced unchecked.
    // A failed ASSERT_TRUE here leaves only this helper; the calling test carries on, though it is
    // marked as failed.
    void writeImage(const char* key, const QByteArray& bytes) {
        const QString path = *images_.pathOf(key);
        // Opening a file for writing does not create its parent folders, so they are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::shared_ptr<BootloaderFlashFlow> makeFlow(BootloaderFlowVariant variant) {
        auto flow = std::make_shared<BootloaderFlashFlow>(
            BootloaderFlashFlow::Services{tools(), images_, clock_, dialogs_}, std::move(variant));
        flow->setView(&view_);
        // The slot captures a raw pointer because a shared_ptr held by the flow's own connection
        // would keep the flow alive for good. A value is stored on every changed signal, so the
        // list can hold repeats, and it is not cleared between flows of the same test.
        QObject::connect(flow.get(), &BootloaderFlashFlow::changed,
                         [this, raw = flow.get()] { progressSeen_.push_back(raw->progress()); });
        return flow;
    }

    // Runs one flash to its end, whatever the outcome. The check that isFlashing is false
    // therefore covers failed and refused runs as well as successful ones.
    void flash(BootloaderFlashFlow& flow) {
        RunningTask<void> run(flow.flashBootloader());
        ASSERT_TRUE(run.waitUntilDone());
        EXPECT_FALSE(flow.isFlashing());
    }

    ToolStandin cube() {
        return configureTool(StLinkTool::description(StLinkToolKind::cubeProgrammer));
    }

    // A Cube stand-in that finds a probe and passes everything unless told otherwise.
    static json cubeScript(int writeExit = 0, const std::string& writeOutput = "45%") {
        // The first entry whose texts occur in the arguments answers; the image's path is
        // random, so the entries that see it come before the short ones.
        return json::array({
            {{"whenArgs", {"--version"}}, {"output", {{{"stdout", "STM32CubeProgrammer v2"}}}}},
            {{"whenArgs", {"-rst"}}, {"exitCode", 1}},
            {{"whenArgs", {"-vr"}}, {"exitCode", 0}},
            {{"whenArgs", {"-w"}},
             {"output", {{{"stdout", writeOutput}}}},
             {"exitCode", writeExit}},
            {{"whenArgs", {"-e"}}, {"output", {{{"stdout", "erased"}}}}},
            {{"whenArgs", {"port=SWD"}}, {"output", {{{"stdout", "ST-LINK SN 1\nSTM32L0 found"}}}}},
        });
    }

    // Whether any file is left in a folder named like a run's temporary folder.
    static bool imageExists(const std::vector<test::StandinCall>& calls, int index) {
        // In a Cube write call the arguments run -c, port=SWD, -w, path, so index 3 is the exact
        // image path the tool was given. The index is not checked, so callers first assert the
        // number of calls.
        return QFile::exists(calls[index].args[3]);
    }

    FirmwareImageFolder images_;
    test::RecordingDialogHost dialogs_;
    // A plain QObject is enough to act as the view. As a fixture member it outlives the flows,
    // which are locals of the tests.
    QObject view_;
    std::vector<double> progressSeen_;
};

TEST_F(BootloaderFlashFlowTest, PrefersStm32CubeProgrammerAndRunsTheWholeFlow) {
    ToolStandin cubeTool = cube();
    cubeTool.script(cubeScript());
    // The second tool is configured too, so its empty call list below proves a preference for Cube
    // and not merely that nothing else was available.
    ToolStandin flash = configureTool(StLinkTool::description(StLinkToolKind::stlinkTools));
    auto flow = makeFlow(BootloaderFlowVariant::tab());
    flow->chooseByName(QStringLiteral("Stadex"));
    EXPECT_EQ(flow->statusMessage(), "Stadex bootloader selected (115200 baud)");

    this->flash(*flow);

    EXPECT_EQ(flow->statusMessage(), "Bootloader flashed successfully!");
    EXPECT_EQ(flow->progress(), 1.0);
    EXPECT_EQ(flow->toolType(), "STM32CubeProgrammer");
    EXPECT_TRUE(flash.calls().empty());
    const auto calls = cubeTool.calls();
    // Six calls in order: version, probe, erase, write, verify, reset. This is an ASSERT because
    // the lines below index into the list.
    ASSERT_EQ(calls.size(), 6u);
    // The tab's probe adds -l, while the step's probe stops after port=SWD.
    EXPECT_EQ(calls[1].args, (QStringList{"-c", "port=SWD", "-l"}));
    EXPECT_EQ(calls[2].args, (QStringList{"-c", "port=SWD", "-e", "all"}));
    ASSERT_EQ(calls[3].args.size(), 6);
    EXPECT_EQ(calls[3].args[2], "-w");
    // The temporary copy keeps the image's file name, and the next check shows that the tool is
    // not pointed into the firmware folder itself.
    EXPECT_TRUE(calls[3].args[3].endsWith("/stm32l051_bl_115200Baud.bin"));
    EXPECT_FALSE(calls[3].args[3].startsWith(images_.folder()));
    // Verification reads the same temporary file as the write, so the file may only be removed
    // after this call.
    EXPECT_EQ(calls[4].args,
              (QStringList{"-c", "port=SWD", "-vr", calls[3].args[3], "0x08000000"}));
    // The script answers -rst with exit code 1, yet the status above is success: a failed reset
    // does not fail the run.
    EXPECT_EQ(calls[5].args, (QStringList{"-c", "port=SWD", "-rst"}));
    EXPECT_EQ(calls[0].cwd, QFileInfo(cubeTool.path()).absolutePath());
    // "45%" while writing: 0.5 + 0.45 × 0.3.
    EXPECT_NE(std::find_if(progressSeen_.begin(), progressSeen_.end(),
                           [](double p) { return std::abs(p - 0.635) < 1e-9; }),
              progressSeen_.end());
    EXPECT_FALSE(imageExists(calls, 3));
    EXPECT_FALSE(flow->tempFilePath());
    // Log entries carry a time stamp, so the text is looked up as a substring, and it must appear
    // exactly once.
    EXPECT_TRUE(flow->logs().filter("Verifying flash content...").size() == 1);
    ASSERT_EQ(dialogs_.overlayMessages().size(), 1u);
    EXPECT_EQ(dialogs_.overlayMessages()[0].message, "Bootloader flashed successfully!");
    EXPECT_EQ(dialogs_.overlayMessages()[0].type, SnackbarType::success);
}

TEST_F(BootloaderFlashFlowTest, CubeWriteExitOneFailsAndTheImageIsRemoved) {
    ToolStandin cubeTool = cube();
    cubeTool.script(cubeScript(1, "Error: write failed"));
    // Declared before the flow, so the callback's reference stays valid for as long as the flow
    // exists.
    std::vector<QString> reported;
    auto flow = makeFlow(
        BootloaderFlowVariant::step([&](const QString& failure) { reported.push_back(failure); }));
    flow->chooseForDevice(DeviceType::groin);
    EXPECT_EQ(flow->statusMessage(), "Adlox bootloader selected (1M baud)");

    flash(*flow);

    // One failure appears in three forms: the callback gets this text as it is, the status puts
    // "Error: " in front, and the overlay drops "Exception: " and adds its own lead.
    const QString failure = "Exception: Failed to write flash (exit code: 1)";
    EXPECT_EQ(flow->statusMessage(), "Error: " + failure);
    EXPECT_EQ(reported, std::vector<QString>{failure});
    // The message shows the reason without the failure's type word.
    EXPECT_EQ(dialogs_.overlayMessages().back().message,
              "Failed to flash bootloader: Failed to write flash (exit code: 1)");
    const auto calls = cubeTool.calls();
    // Version, probe, erase and write only: after the failed write the flow neither verifies nor
    // resets.
    ASSERT_EQ(calls.size(), 4u);
    // The step only connects in its probe check.
    EXPECT_EQ(calls[1].args, (QStringList{"-c", "port=SWD"}));
    EXPECT_TRUE(calls[3].args[3].endsWith("/stm32l051_bl_1MBaud.bin"));
    EXPECT_FALSE(imageExists(calls, 3));
}

TEST_F(BootloaderFlashFlowTest, StlinkToolsCompleteTheFlowOnLinux) {
    // Two programs share the work here: this one answers the probe, and the other erases, writes
    // and resets.
    ToolStandin info = configureTool(StLinkTool::stInfo());
    ToolStandin flash = configureTool(StLinkTool::description(StLinkToolKind::stlinkTools));
    info.script(json::array({{{"whenArgs", {"--probe"}},
                              {"output",
                               {{{"stdout",
                                  "Found 1 stlink programmers\n  version:    V2J37S7\n"
                                  "  chipid:     0x0417\n  descr:      L0x Category 3\n"}}}}}}));
    // Only the write has a scripted answer. The version, erase and reset calls match no entry, and
    // the run still succeeds.
    flash.script(
        json::array({{{"whenArgs", {"write"}},
                      {"output", {{{"stdout", "Flash written and verified! jolly good!\n"}}}}}}));
    auto flow = makeFlow(BootloaderFlowVariant::tab());
    flow->chooseByName(QStringLiteral("Harnex"));

    this->flash(*flow);

    EXPECT_EQ(flow->statusMessage(), "Bootloader flashed successfully!");
    EXPECT_EQ(flow->toolType(), "stlink-tools");
    ASSERT_EQ(info.calls().size(), 1u);
    EXPECT_EQ(info.calls()[0].args, QStringList{"--probe"});
    const auto calls = flash.calls();
    // Two calls fewer than with Cube: the probe goes to the other program, and there is no
    // separate verify command.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].args, QStringList{"--version"});
    EXPECT_EQ(calls[1].args, QStringList{"erase"});
    ASSERT_EQ(calls[2].args.size(), 3);
    EXPECT_EQ(calls[2].args[0], "write");
    EXPECT_EQ(calls[2].args[2], "0x08000000");
    // The path is argument 1 in this tool's write command, so imageExists, which reads argument 3,
    // does not fit here.
    EXPECT_FALSE(QFile::exists(calls[2].args[1]));
    EXPECT_EQ(calls[3].args, QStringList{"reset"});
    // st-flash verifies while writing.
    EXPECT_EQ(flow->logs().filter("Verification completed during write operation").size(), 1);
}

TEST_F(BootloaderFlashFlowTest, FailuresBeforeWriting) {
    struct Case {
        const char* name;
        const char* probeOutput;  // null: no tool at all
        bool removeImage;
        QString status;
    };
    // Expected both for a count of zero and for a programmer whose chip id reads 0x0000: a
    // programmer without a target counts as no device.
    const QString noProbe =
        "Error: Exception: No STLink device found. Please connect your STLink programmer.";
    // The missing image case has to stay last, because the deleted file is not written again for
    // later cases. Its status is only the start of the message.
    const Case cases[] = {
        {"no tool", nullptr, false,
         "Error: Exception: Neither STM32CubeProgrammer nor ST-Link Utility found. Please "
         "install one from www.st.com"},
        {"nothing attached", "Found 0 stlink programmers\n", false, noProbe},
        {"probe without a chip", "Found 1 stlink programmers\n  chipid:     0x0000\n", false,
         noProbe},
        {"missing image", "Found 1 stlink programmers\n  chipid:     0x0417\n", true,
         "Error: Exception: Failed to extract bootloader asset: Firmware image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no tool paths, so tools configured for an earlier case do not
        // carry over.
        settings_.toolPaths.clear();
        rebuildLocator();
        if (c.probeOutput) {
            configureTool(StLinkTool::description(StLinkToolKind::stlinkTools));
            // The entry has no whenArgs, so the answer does not depend on the arguments.
            configureTool(StLinkTool::stInfo())
                .script(json::array({{{"output", {{{"stdout", c.probeOutput}}}}}}));
        }
        if (c.removeImage)
            QFile::remove(*images_.pathOf(BootloaderFlashFlow::plateImage));
        auto flow = makeFlow(BootloaderFlowVariant::tab());
        flow->chooseByName(QStringLiteral("Stadex"));
        flash(*flow);
        EXPECT_TRUE(flow->statusMessage().startsWith(c.status))
            << flow->statusMessage().toStdString();
    }
}

TEST_F(BootloaderFlashFlowTest, NoImageChosenOnlyShowsAMessage) {
    auto flow = makeFlow(BootloaderFlowVariant::tab());
    // The count of 1 after flashing shows that a refused run neither clears the log nor adds to
    // it.
    flow->addToLog("kept");
    flow->chooseByName(QStringLiteral("Tenvo"));
    // Choosing this type by name leaves the ready text in place, whereas chooseForDevice below
    // explains that no bootloader is needed.
    EXPECT_EQ(flow->statusMessage(), "Ready to flash bootloader");
    flash(*flow);
    EXPECT_EQ(flow->logs().size(), 1);
    ASSERT_EQ(dialogs_.overlayMessages().size(), 1u);
    // The tab has no file to choose, only a device type.
    EXPECT_EQ(dialogs_.overlayMessages()[0].message, "Please select a device type first");
    EXPECT_FALSE(flow->canFlash());

    auto step = makeFlow(BootloaderFlowVariant::step({}));
    step->chooseForDevice(DeviceType::cable);
    EXPECT_EQ(step->statusMessage(), "No bootloader needed for Tenvo (ESP32 device)");
    EXPECT_FALSE(step->selectedBootloaderPath());
}

TEST_F(BootloaderFlashFlowTest, TheLogKeepsTheLastThousandStampedEntries) {
    auto flow = makeFlow(BootloaderFlowVariant::tab());
    for (int i = 1; i <= 1001; ++i)
        flow->addToLog(QString::number(i));
    ASSERT_EQ(flow->logs().size(), 1000);
    // With 1001 entries added and room for 1000, entry 1 is dropped and 2 becomes the oldest. The
    // bracket in the pattern stops a number such as 12 from matching.
    EXPECT_TRUE(flow->logs().front().endsWith("] 2"));
    EXPECT_TRUE(flow->logs().back().endsWith("] 1001"));
    EXPECT_TRUE(QRegularExpression("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] ")
                    .match(flow->logs().front())
                    .hasMatch());
    flow->clearLog();
    EXPECT_TRUE(flow->logs().isEmpty());
}

TEST(StLinkToolTest, ExitCodesAndProbeOutput) {
    // Exit code 1 after programming counts as a pass for this tool alone; the other two kinds
    // treat it as a failure.
    EXPECT_TRUE(StLinkTool::programmingPassed(StLinkToolKind::stLinkUtility, 1));
    EXPECT_FALSE(StLinkTool::programmingPassed(StLinkToolKind::cubeProgrammer, 1));
    EXPECT_FALSE(StLinkTool::programmingPassed(StLinkToolKind::stlinkTools, 1));
    const auto probe = [](StLinkToolKind kind, int code, const char* out) {
        ProcessResult result;
        result.exitCode = code;
        result.standardOutput = out;
        return StLinkTool::probeFound(kind, result);
    };
    // Exit code 0 alone is not enough for Cube; the output must also point to a target.
    EXPECT_FALSE(probe(StLinkToolKind::cubeProgrammer, 0, "no target"));
    EXPECT_TRUE(probe(StLinkToolKind::cubeProgrammer, 0, "STM32L0"));
    // Here the device id in the output decides, even though the exit code is 2.
    EXPECT_TRUE(probe(StLinkToolKind::stLinkUtility, 2, "Device ID:0x417"));
    // A dev-type line identifies the chip when there is no chipid line, and a count above one is
    // accepted.
    EXPECT_TRUE(probe(StLinkToolKind::stlinkTools, 0,
                      "Found 2 stlink programmers\n  dev-type:   STM32L0xx\n"));
    EXPECT_FALSE(probe(StLinkToolKind::stlinkTools, 0, "Found 0 stlink programmers\n"));
    // The same output would pass with exit code 0, as the flow test above shows, so for this tool
    // the exit code matters as well.
    EXPECT_FALSE(probe(StLinkToolKind::stlinkTools, 1,
                       "Found 1 stlink programmers\n  chipid:     0x0417\n"));
}

}  // namespace
}  // namespace vg
