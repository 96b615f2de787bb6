/*
 * Checks how the theme limits the system's text scale, and that applying it gives the application
 * its font, pixel size and palette. The limited scale is what sizes the font, so the first test's
 * cap shows again in the second.
 */
#include "widgets/app_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include "platform/asset_locator.h"
#include "support/qt_application.h"

namespace vg {
namespace {

// Scales above 1.6 are cut to 1.6, while smaller ones pass unchanged, even below 1.
TEST(AppTheme, TheTextScaleIsLimitedAboveOnly) {
    struct Case {
        double system;
        double shown;
    };
    for (const Case c : {Case{2.0, 1.6}, Case{1.6, 1.6}, Case{1.25, 1.25}, Case{0.8, 0.8}})
        EXPECT_DOUBLE_EQ(AppTheme::clampTextScale(c.system), c.shown) << c.system;
}

TEST(AppTheme, TextIsMontserratInTheThemeColoursAtTheShownScale) {
    QApplication& app = test::qtApplication();
    // Font and palette belong to the whole process, so they are kept here and put back at the end.
    // The EXPECT checks do not stop the test, so a failed one still reaches the restore.
    const QFont before = QApplication::font();
    const QPalette beforePalette = QApplication::palette();
    EXPECT_EQ(AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR)), 10);  // nine weights and the italic
    EXPECT_TRUE(QFontDatabase::families().contains("Montserrat"));

    AppTheme::apply(app, 2.0);
    EXPECT_EQ(QApplication::font().pixelSize(), 22);  // 14 × 1.6
    AppTheme::apply(app, 0.8);
    EXPECT_EQ(QApplication::font().pixelSize(), 11);  // 14 × 0.8
    QLabel label("Vigrant");
    EXPECT_EQ(QFontInfo(label.font()).family(), "Montserrat");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0x25, 0x2F, 0x39));
    EXPECT_EQ(label.palette().color(QPalette::Button), QColor(0x35, 0x41, 0x50));
    EXPECT_EQ(label.palette().color(QPalette::Highlight), QColor(0x56, 0xCE, 0xF0));

    QApplication::setFont(before);
    QApplication::setPalette(beforePalette);
}

}  // namespace
}  // namespace vg
