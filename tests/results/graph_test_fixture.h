#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <memory>

#include "account/user_settings_provider_local.h"
#include "l10n/localization_scope.h"
#include "platform/asset_locator.h"
#include "results/graph_services.h"
#include "support/animation_drivers.h"
#include "support/manual_clock.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/recording_dialog_host.h"
#include "support/task_result.h"
#include "widgets/app_theme.h"
#include "widgets/widget_dialog_host.h"

namespace vg::test {

// A shown window (800 × 600 unless resized) on the dark page colour with its dialog host,
// English texts, the user settings over a temporary preferences folder, a clock driven by
// hand at 14:07:09 on 5 March 2026 and a save-file dialog that answers as scripted. Animations
// finish at the next turn of the event loop, so that pictures show the graphs drawn in.
class GraphTest : public testing::Test {
  protected:
    GraphTest() {
        qtApplication();
        static const int fonts = AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
        (void)fonts;
        QApplication::setPalette(AppTheme::palette());
        QFont font(QString::fromLatin1(AppTheme::fontFamily));
        font.setPixelSize(AppTheme::baseFontPixels);
        QApplication::setFont(font);
        scope_.load(Locale("en"));
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(AppTheme::surface));
        window_->setPalette(palette);
        window_->setAutoFillBackground(true);
        host_ = std::make_unique<WidgetDialogHost>(window_.get(), clock_);
        settings_ = std::make_unique<UserSettingsProviderLocal>(preferences_.preferences());
        TaskResult<void> ready(settings_->ensureInitialized());
        QCoreApplication::processEvents();
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }

    ~GraphTest() override {
        host_.reset();
        window_.reset();
    }

    GraphServices services() { return {*host_, saveFiles_, clock_, settings_.get()}; }

    static void saveScreenshot(const QImage& picture, const QString& name) {
        QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
        picture.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/")) + name +
                     QStringLiteral(".png"));
    }
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Enough turns of the event loop for a chart shown now to start its series animation
    // (queued twice inside Qt) and for that animation to finish: the picture at rest.
    static void atRest() {
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
    }

    FinishedAnimations animations_;
    LocalizationScope scope_;
    ManualClock clock_{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    PreferencesFolder preferences_;
    std::unique_ptr<UserSettingsProviderLocal> settings_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<WidgetDialogHost> host_;
    RecordingDialogHost saveFiles_;
};

}  // namespace vg::test
