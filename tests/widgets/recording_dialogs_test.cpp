/*
 * Opens the recording dialogs by name through the dialog host and checks their texts, buttons,
 * results and side effects. The fixture registers them against a real force container, a device
 * source and a file launcher that the tests control, and a callback that reports running cloud
 * saves. Tests set that state, open a dialog, click, and then read the pending result together
 * with what changed: the container's offset or the launcher's list of URLs. State set before
 * opening shapes the dialog, and new samples update the tare dialog while it is open.
 */
#include "widgets/recording_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "platform/asset_locator.h"
#include "support/recording_file_launcher.h"
#include "support/task_result.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/dialog_barrier.h"
#include "widgets/save_success_dialog.h"
#include "widgets/zero_device_dialog.h"

namespace vg {
namespace {

using test::TaskResult;
namespace names = recording_dialogs;

// Hands out whatever device a test last stored, and null stands for no connection.
class FixedDevice : public ConnectedDeviceSource {
  public:
    std::shared_ptr<const Device> connectedDevice() const override { return device; }
    std::shared_ptr<Device> device;
};

std::shared_ptr<Device> deviceOf(DeviceType type) {
    auto device = std::make_shared<Device>();
    device->deviceType = type;
    device->serialNumber = "TEST-0001";
    return device;
}

class RecordingDialogsTest : public test::WidgetTest {
  protected:
    RecordingDialogsTest() {
        // The fonts load once per process, and later tests reuse the stored count.
        static const int fonts = AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
        EXPECT_GT(fonts, 0);
        AppTheme::apply(*qApp, 1.0);
        // The callback reads cloudSaves_ when it is called, so a test can still change the value
        // after registration, as long as it does so before opening the dialog.
        registerRecordingDialogs(*host_, container_, &devices_, launcher_,
                                 [this] { return cloudSaves_; });
    }

    // The container delivers its sample notifications from the event loop.
    void addSamples(std::initializer_list<double> newtons) {
        // Each sample is marked as coming from a plate whatever devices_ holds, so a change in the
        // tare dialog's texts can only come from devices_.
        for (double value : newtons)
            container_.add(ForceSample(value), deviceOf(DeviceType::plate));
        QCoreApplication::sendPostedEvents();
        // and the layout requests of the texts that changed with them, inner layouts first
        for (int level = 0; level < 3; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    template <typename Dialog>
    Dialog* top() {
        // Null when the top dialog is of another type or none is open, so tests check the result
        // before they read from it.
        return qobject_cast<Dialog*>(host_->topDialog());
    }

    void clickOutside() {
        // The barrier is the dialog's parent widget. The click goes to a point near its corner,
        // clear of the dialog, and so counts as a click outside. The helper has to return void
        // because ASSERT_NE leaves with a plain return.
        auto* barrier = qobject_cast<DialogBarrier*>(host_->topDialog()->parentWidget());
        ASSERT_NE(barrier, nullptr);
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    }

    ForceDataContainer container_{clock_};
    // Left at its default, the warnings show their plain texts without a word about cloud saves.
    CloudSavesRunning cloudSaves_;
    FixedDevice devices_;
    test::RecordingFileLauncher launcher_;
};

TEST_F(RecordingDialogsTest, TheTareDialogWaitsForTheFirstSampleAndFollowsTheDevice) {
    TaskResult<QVariant> result(host_->openDialog(names::zeroDevice));
    auto* dialog = top<ZeroDeviceDialog>();
    ASSERT_NE(dialog, nullptr);
    // No device connected reads as a plate.
    EXPECT_EQ(dialog->title()->text(), "Step off plates");
    EXPECT_EQ(dialog->message()->text(), "Step off the plates & click when ready...");
    EXPECT_EQ(dialog->readyButton()->text(), "Ready");
    EXPECT_EQ(dialog->skipLink()->text(), "Skip");
    // No sample has arrived yet, so there is nothing to zero from.
    EXPECT_FALSE(dialog->readyButton()->isEnabled());
    // The button spans the full content width, which is the dialog's width less both side margins.
    EXPECT_EQ(dialog->readyButton()->width(), dialog->width() -
                                                  dialog->layout()->contentsMargins().left() -
                                                  dialog->layout()->contentsMargins().right());
    saveScreenshot(window_->grab(), "zero_device_dialog_waiting");

    struct Case {
        std::shared_ptr<Device> device;
        const char* title;
    };
    // One open dialog goes through all the rows. The last one follows a plate and must keep the
    // plate's wording after the device is gone.
    const Case cases[] = {
        {deviceOf(DeviceType::cable), "Zeroing needed"},
        {deviceOf(DeviceType::groin), "Zeroing needed"},
        {deviceOf(DeviceType::nordic), "Zeroing needed"},
        {deviceOf(DeviceType::plate), "Step off plates"},
        {nullptr, "Step off plates"},  // disconnected meanwhile
    };
    for (const Case& c : cases) {
        // Storing the device notifies nobody. The sample added next is what makes the open dialog
        // read the device again.
        devices_.device = c.device;
        addSamples({2.0});
        EXPECT_EQ(dialog->title()->text(), c.title);
        EXPECT_TRUE(dialog->readyButton()->isEnabled());
    }
    // The loop ended with no device, so a cable device is set again to read its longer message.
    devices_.device = deviceOf(DeviceType::cable);
    addSamples({3.0});
    EXPECT_EQ(dialog->message()->text(),
              "Important: Don't put ANY weight on the device & click when ready...");
    saveScreenshot(window_->grab(), "zero_device_dialog_cable");
    host_->closeAllDialogs();
}

TEST_F(RecordingDialogsTest, ReadyZeroesTheOffsetsSkipAndOutsideLeaveThem) {
    // The mean of the three, 36 / 3 = 12, is the offset expected after Ready. The samples arrive
    // before any dialog opens, so the Ready button can be clicked at once.
    addSamples({10, 12, 14});
    {
        // Skip and the outside click run first because they are checked against an offset still at
        // 0, which Ready then changes.
        TaskResult<QVariant> skipped(host_->openDialog(names::zeroDevice));
        QTest::mouseClick(top<ZeroDeviceDialog>()->skipLink(), Qt::LeftButton);
        ASSERT_TRUE(skipped.isDone());
        EXPECT_FALSE(skipped.value().isValid());
        EXPECT_EQ(container_.offsetCha1(), 0.0);
    }
    {
        TaskResult<QVariant> dismissed(host_->openDialog(names::zeroDevice));
        clickOutside();
        ASSERT_TRUE(dismissed.isDone());
        EXPECT_FALSE(dismissed.value().isValid());
        EXPECT_EQ(container_.offsetCha1(), 0.0);
    }
    TaskResult<QVariant> ready(host_->openDialog(names::zeroDevice));
    QTest::mouseClick(top<ZeroDeviceDialog>()->readyButton(), Qt::LeftButton);
    ASSERT_TRUE(ready.isDone());
    // Ready returns an empty value just as Skip does, so the only trace of the choice is the
    // container's offset.
    EXPECT_FALSE(ready.value().isValid());
    EXPECT_DOUBLE_EQ(container_.offsetCha1(), 12.0);
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

TEST_F(RecordingDialogsTest, WarningsAnswerTrueOnlyForTheirConfirmingButton) {
    struct Case {
        const char* name;
        // Null means that the dialog has no title label at all, not an empty one.
        const char* title;
        const char* message;
        const char* confirmName;
        const char* confirm;
        Qt::Alignment alignment;
    };
    const Case cases[] = {
        {names::restartRecordingWarning, "Warning",
         "You still have unsaved data.\nStart over anyway?", "restartRecordingButton",
         "Restart recording", Qt::AlignLeft},
        {names::shutdownUnsavedDataWarning, "Warning",
         "You still have unsaved data.\nShutdown anyway?", "shutdownButton", "Shutdown",
         Qt::AlignLeft},
        {names::clearRawDataConfirmation, nullptr, "Are you sure you want to clear the raw data?",
         "clearButton", "Clear", Qt::AlignHCenter},
    };
    // Each warning is opened three times, once for each way out: the confirming button, Cancel and
    // a click outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskResult<QVariant> confirmed(host_->openDialog(c.name));
        auto* dialog = top<ConfirmationDialog>();
        ASSERT_NE(dialog, nullptr);
        if (c.title) {
            ASSERT_NE(dialog->title(), nullptr);
            EXPECT_EQ(dialog->title()->text(), c.title);
            // The bold face may come from the font or from the style sheet, and either will do.
            EXPECT_TRUE(dialog->title()->font().bold() ||
                        dialog->title()->styleSheet().contains("bold"));
        } else {
            EXPECT_EQ(dialog->title(), nullptr);
        }
        EXPECT_EQ(dialog->message()->text(), c.message);
        // The mask drops the vertical flags, so only left or centred is compared.
        EXPECT_EQ(dialog->message()->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
        EXPECT_EQ(dialog->confirmButton()->objectName(), c.confirmName);
        EXPECT_EQ(dialog->confirmButton()->text(), c.confirm);
        EXPECT_EQ(dialog->cancelLink()->objectName(), "cancelButton");
        EXPECT_EQ(dialog->cancelLink()->text(), "Cancel");
        // The button must take up more than three quarters of the width, so more than 300 px in a
        // dialog 400 px wide.
        EXPECT_GT(dialog->confirmButton()->width(), dialog->width() * 3 / 4);
        saveScreenshot(window_->grab(), c.name);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(confirmed.isDone());
        EXPECT_TRUE(names::isConfirmed(confirmed.value()));

        TaskResult<QVariant> cancelled(host_->openDialog(c.name));
        QTest::mouseClick(top<ConfirmationDialog>()->cancelLink(), Qt::LeftButton);
        ASSERT_TRUE(cancelled.isDone());
        // Cancel must leave an empty value, while the click outside below only has to count as not
        // confirmed.
        EXPECT_FALSE(cancelled.value().isValid());

        TaskResult<QVariant> dismissed(host_->openDialog(c.name));
        clickOutside();
        ASSERT_TRUE(dismissed.isDone());
        EXPECT_FALSE(names::isConfirmed(dismissed.value()));
    }
}

// While a cloud save of the recording runs, the questions before a restart, a clear and a
// shutdown say so: going on drops the recording whose save may still fail, and closing ends it.
// A save of an earlier recording runs on whatever happens to the recording held, so only the
// shutdown question, whose closing ends it too, tells of it; and of saves of several recordings.
TEST_F(RecordingDialogsTest, RestartClearAndShutdownSayThatACloudSaveIsStillRunning) {
    constexpr const char* thisRestart =
        "A cloud save of this recording is still running.\nStart over anyway?";
    constexpr const char* thisClear =
        "A cloud save of this recording is still running.\nAre you sure you want to clear the "
        "raw data?";
    constexpr const char* plainRestart = "You still have unsaved data.\nStart over anyway?";
    constexpr const char* plainClear = "Are you sure you want to clear the raw data?";
    struct Case {
        const char* situation;
        // The flag says whether the recording now held is among those being saved, and the number
        // counts all of them, so {true, 2} is this recording and one earlier.
        CloudSavesRunning saves;
        const char* restart;
        const char* clear;
        const char* shutdown;
    };
    // Restart and clear depend on the flag alone. Shutdown looks at the count first: with 2 its
    // text is the same for either flag, and with 1 the flag chooses between this recording and an
    // earlier one.
    const Case cases[] = {
        {"this recording's save",
         {true, 1},
         thisRestart,
         thisClear,
         "A cloud save of this recording is still running: closing the application ends it, "
         "and the recording may not be stored.\nShutdown anyway?"},
        {"an earlier recording's save",
         {false, 1},
         plainRestart,
         plainClear,
         "A cloud save of an earlier recording is still running: closing the application ends "
         "it, and that recording may not be stored.\nShutdown anyway?"},
        {"this and an earlier recording's saves",
         {true, 2},
         thisRestart,
         thisClear,
         "Cloud saves of several recordings are still running: closing the application ends "
         "them, and those recordings may not be stored.\nShutdown anyway?"},
        {"two earlier recordings' saves",
         {false, 2},
         plainRestart,
         plainClear,
         "Cloud saves of several recordings are still running: closing the application ends "
         "them, and those recordings may not be stored.\nShutdown anyway?"},
    };
    for (const Case& c : cases) {
        // Has to be set before the dialogs open, since the registered callback takes its answer
        // from here.
        cloudSaves_ = c.saves;
        const std::pair<const char*, const char*> questions[] = {
            {names::restartRecordingWarning, c.restart},
            {names::clearRawDataConfirmation, c.clear},
            {names::shutdownUnsavedDataWarning, c.shutdown},
        };
        for (const auto& [name, message] : questions) {
            SCOPED_TRACE(std::string(c.situation) + ", " + name);
            TaskResult<QVariant> answer(host_->openDialog(name));
            auto* dialog = top<ConfirmationDialog>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->message()->text(), message);
            // Count and flag are both part of the file name, for instance a suffix of
            // _save_running_2_held, so the four situations don't overwrite each other's pictures.
            saveScreenshot(window_->grab(), QString::fromLatin1(name) + "_save_running_" +
                                                QString::number(c.saves.recordings) +
                                                (c.saves.ofRecordingHeld ? "_held" : "_earlier"));
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            ASSERT_TRUE(answer.isDone());
            // A running save changes only the wording, and the confirming button still answers
            // true.
            EXPECT_TRUE(names::isConfirmed(answer.value()));
        }
    }
}

TEST_F(RecordingDialogsTest, SaveSuccessWithoutAPathCannotOpenAFile) {
    // Opened without the path argument, which is what leaves the open-file button disabled.
    TaskResult<QVariant> shown(host_->openDialog(names::saveSuccess));
    auto* dialog = top<SaveSuccessDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title()->text(), "Saved successfully");
    EXPECT_EQ(dialog->title()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(dialog->okBtn()->text(), "OK");
    EXPECT_EQ(dialog->openFolderBtn()->text(), "Open file");
    EXPECT_FALSE(dialog->openFolderBtn()->isEnabled());
    // The open-file button stands below the OK button.
    EXPECT_GT(dialog->openFolderBtn()->mapTo(dialog, QPoint()).y(),
              dialog->okBtn()->mapTo(dialog, QPoint()).y());
    // Samples near the button's left edge, away from its centred text, and expects the opaque
    // green 4CAF50.
    EXPECT_TRUE(test::near(dialog->okBtn()->grab().toImage().pixelColor(3, 10),
                           QColor::fromRgba(0xFF4CAF50)));
    saveScreenshot(window_->grab(), "save_success_dialog_no_path");
    QTest::mouseClick(dialog->okBtn(), Qt::LeftButton);
    EXPECT_TRUE(shown.isDone());
    // OK closes the dialog without launching anything.
    EXPECT_TRUE(launcher_.urls.isEmpty());
}

TEST_F(RecordingDialogsTest, SaveSuccessOpensExactlyTheSavedFile) {
    // The name holds characters with a meaning in URLs: # starts a fragment, ? a query and % an
    // escape. If the path were parsed as URL text, the name would be cut at the # and the wrong
    // file opened.
    const QString path = QStringLiteral("/home/coach/exports/jump #3 50%?.csv");
    TaskResult<QVariant> shown(
        host_->openDialog(names::saveSuccess, {{names::filePathArgument, path}}));
    auto* dialog = top<SaveSuccessDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->openFolderBtn()->isEnabled());
    saveScreenshot(window_->grab(), "save_success_dialog");
    QTest::mouseClick(dialog->openFolderBtn(), Qt::LeftButton);
    // Stops the test here if nothing was launched, because front() must not be called on an empty
    // list.
    ASSERT_EQ(launcher_.urls.size(), 1);
    const QUrl url = launcher_.urls.front();
    EXPECT_TRUE(url.isLocalFile());
    // The path has to come back unchanged, with its special characters kept in the file name and
    // none of it moved into the fragment or query checked below.
    EXPECT_EQ(url.toLocalFile(), path);
    EXPECT_TRUE(url.fragment().isEmpty());
    EXPECT_TRUE(url.query().isEmpty());
    // The one click both launches the file and closes the dialog.
    EXPECT_TRUE(shown.isDone());
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

}  // namespace
}  // namespace vg
