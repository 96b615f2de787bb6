#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <memory>

#include "l10n/localization_scope.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/simulated_serial_port.h"
#include "support/tracked_serial_ports.h"

namespace vg::test {

// A shown window of the application's dark background, English texts, a clock driven by
// hand, simulated serial ports and an in-memory cloud: what the calibration screens need.
class CalibrationViewTest : public testing::Test {
  protected:
    CalibrationViewTest() {
        qtApplication();
        scope_.load(Locale("en"));
        window_ = std::make_unique<QWidget>();
        window_->resize(1000, 900);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, QColor(0x1B, 0x23, 0x2B));
        palette.setColor(QPalette::WindowText, QColor(0xF5, 0xF5, 0xF5));
        window_->setPalette(palette);
        window_->setAutoFillBackground(true);
    }

    // Shows the view filling the window.
    void show(QWidget* view) {
        view->setParent(window_.get());
        view->setGeometry(window_->rect());
        view->show();
        window_->show();
        QApplication::processEvents();
    }

    // Lets the layouts settle and writes the window's picture to the build folder for review.
    QImage screenshot(const QString& name) {
        QApplication::processEvents();
        const QImage picture = window_->grab().toImage();
        QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
        picture.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/")) + name +
                     QStringLiteral(".png"));
        return picture;
    }

    LocalizationScope scope_;
    ManualClock clock;
    SimulatedSerialPortEnumerator simulated;
    TrackedSerialPorts ports{simulated};
    InMemoryCloudFunctions cloud;
    CalibrationService service{cloud, clock};
    std::unique_ptr<QWidget> window_;
};

}  // namespace vg::test
