#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "l10n/localization_scope.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "widgets/widget_dialog_host.h"

namespace vg::test {

// A shown 800 × 600 window with its dialog host, English texts and a clock driven by hand.
class WidgetTest : public testing::Test {
  protected:
    WidgetTest() {
        qtApplication();
        scope_.load(Locale("en"));
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, QColor(0x1B, 0x23, 0x2B));
        window_->setPalette(palette);
        window_->setAutoFillBackground(true);
        host_ = std::make_unique<WidgetDialogHost>(window_.get(), clock_);
        window_->show();
        // Focus exists only in the active window.
        QApplication::setActiveWindow(window_.get());
    }

    ~WidgetTest() override {
        host_.reset();
        window_.reset();
    }

    // Writes the picture to the build folder for review.
    static void saveScreenshot(const QPixmap& picture, const QString& name) {
        QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
        picture.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/")) + name +
                     QStringLiteral(".png"));
    }

    LocalizationScope scope_;
    ManualClock clock_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<WidgetDialogHost> host_;
};

// Whether two colours agree within antialiasing noise.
inline bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

}  // namespace vg::test
