#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <memory>

#include "app/application.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_file_launcher.h"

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
