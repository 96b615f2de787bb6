#pragma once

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>

#include "platform/asset_locator.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"

namespace vg::test {

// The widget window with the application's fonts and theme, as the shared widgets expect.
class SharedWidgetTest : public WidgetTest {
  protected:
    SharedWidgetTest() {
        static const bool loaded = [] {
            AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
            AppTheme::apply(*qApp, 1.0);
            return true;
        }();
        (void)loaded;
    }

    // The picture of a widget on its own, written for review.
    static QImage grabbed(QWidget& widget, const QString& name) {
        const QPixmap picture = widget.grab();
        saveScreenshot(picture, name);
        return picture.toImage();
    }
};

// Whether every letter of the text has a glyph in the font once fallbacks are applied.
inline bool everyLetterHasAGlyph(const QFont& font, const QString& text) {
    for (const QChar letter : text) {
        if (letter.isSpace())
            continue;
        bool found = false;
        QFont probe = font;
        for (const QString& family :
             QStringList{font.family()} + QFont::substitutes(font.family())) {
            probe.setFamily(family);
            if (QRawFont::fromFont(probe).supportsCharacter(letter)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

}  // namespace vg::test
