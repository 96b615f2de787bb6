#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/application.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "device/old_dataset_service.h"
#include "device/simulated_device_provider.h"
#include "live/choice_provider.h"
#include "live_views/analyse_now_btn.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_file_launcher.h"
#include "support/running_task.h"
#include "widgets/grey_button.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/widget_dialog_host.h"

namespace vg::test {

// An application started offscreen on a clock driven by hand, with its preferences in a
// folder of its own, the simulated Bluetooth central and no crash reports.
class AppTest : public testing::Test {
  protected:
    AppTest() { qtApplication(); }
    ~AppTest() override { app_.reset(); }

    AppOptions options() {
        AppOptions options;
        options.settings = BuildSettings::compiledIn();
        options.settings.preferencesFolder = preferences_.path();
        options.settings.credentialStore = QStringLiteral("memory");
        options.settings.bluetoothCentral = QStringLiteral("simulated");
        options.settings.crashDsn.clear();
        options.executableFolder = preferences_.path();
        options.clock = &clock_;
        options.fileLauncher = &launcher_;
        return options;
    }

    // Runs the event loop until start-up has finished; `eachTurn` is called at every turn.
    void startApp(AppOptions options, const std::function<void(Application&)>& eachTurn = {},
                  const std::function<void(Application&)>& beforeStart = {}) {
        app_ = std::make_unique<Application>(std::move(options));
        if (beforeStart)
            beforeStart(*app_);
        app_->start();
        for (int turn = 0; turn < 100 && !app_->isStarted(); ++turn) {
            if (eachTurn)
                eachTurn(*app_);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(app_->isStarted());
        // Let the window's own events (show, activation, layout) settle.
        QCoreApplication::processEvents();
    }

    DeviceConnectionProvider& facade() { return app_->registry().get<DeviceConnectionProvider>(); }
    ForceDataContainer& container() { return app_->registry().get<ForceDataContainer>(); }

    // Moves the clock a millisecond at a time until `done` holds or `limit` has passed.
    template <typename Condition>
    bool runClockUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        for (auto ms = std::chrono::milliseconds(0); ms < limit && !done();
             ms += std::chrono::milliseconds(1)) {
            clock_.advance(std::chrono::milliseconds(1));
            QCoreApplication::sendPostedEvents();
        }
        return done();
    }

    // Presses the example `label` in the example picker the recording's start opened.
    void pressExample(const QString& label) {
        auto* picker = qobject_cast<PickOldDatasetDialog*>(app_->dialogHost().topDialog());
        ASSERT_NE(picker, nullptr) << app_->dialogHost().openDialogs().join(", ").toStdString();
        const auto& datasets = OldDatasetService::datasets();
        for (GreyButton* button : picker->buttons()) {
            if (datasets[button->row()].label == label.toStdString()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no example " << label.toStdString();
    }

    // The simulated Stadex plate plays the example `label` in the analysis `type` to its end.
    void playExample(const std::string& label, AnalysisType type) {
        const auto stadex = std::ranges::find_if(
            SimulatedDeviceProvider::availableDevices(),
            [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
        facade().connectToSimDevice(*stadex);
        ASSERT_TRUE(
            runClockUntil([this] { return facade().isConnected() && !facade().isConnecting(); }));
        app_->registry().get<ChoiceProvider>().setPickedAnalysisType(type);
        RunningTask<void> start(facade().startLogging());
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(pressExample(QString::fromStdString(label)));
        ASSERT_TRUE(start.waitUntilDone());
        ASSERT_FALSE(start.failed()) << start.errorText();
        ASSERT_TRUE(runClockUntil(
            [this] { return !container().loggedSamples().empty() && !container().isLogging(); },
            std::chrono::seconds(20)));
    }

    // The View results button of the live page on show, once it can be pressed; none before.
    AnalyseNowBtn* shownViewResults() {
        for (AnalyseNowBtn* button : app_->window().findChildren<AnalyseNowBtn*>())
            if (button->isVisible() && button->isEnabled())
                return button;
        return nullptr;
    }

    // Ends the device links and lets their waits run out before the application goes.
    void endLinks() {
        facade().disconnect();
        for (int round = 0; round < 3; ++round) {
            app_->dialogHost().closeAllDialogs();
            clock_.advance(std::chrono::seconds(20));
            QCoreApplication::processEvents();
        }
    }

    static void saveScreenshot(const QPixmap& picture, const QString& name) {
        QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
        picture.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/")) + name +
                     QStringLiteral(".png"));
    }

    QTemporaryDir preferences_;
    ManualClock clock_;
    RecordingFileLauncher launcher_;
    std::unique_ptr<Application> app_;
};

}  // namespace vg::test
