/*
 * Fills a combo box with one entry per supported locale, in the order of `supportedLocales()`, so
 * a row number doubles as an index into that span. Control runs both ways: the provider's
 * `changed` signal makes `follow` select the matching row, and a row picked by the user makes
 * `choose` ask the provider for the switch. `following_` tells the two apart.
 */
#include "shell/language_picker_button.h"

#include <QListView>
#include <QPainter>
#include <QPixmap>

#include "account/locale_info.h"
#include "account/locale_provider.h"
#include "platform/run_detached.h"
#include "widgets/app_theme.h"
#include "widgets/typeface.h"

namespace vg {

LanguagePickerButton::LanguagePickerButton(LocaleProvider& locale, const AssetLocator& assets,
                                           QWidget* parent)
    : QComboBox(parent), locale_(locale) {
    setObjectName(QStringLiteral("language_picker"));
    setFont(Typeface::font(13));
    setIconSize(LocaleInfo::flagSize);
    setView(new QListView);
    for (const LocaleInfo& info : supportedLocales()) {
        // The 8-pixel gap between flag and name is drawn into the icon.
        const QImage flag = info.flag(assets, devicePixelRatioF());
        QPixmap icon(LocaleInfo::flagSize.width() + 8, LocaleInfo::flagSize.height());
        icon.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is copied into the icon.
            QPainter painter(&icon);
            painter.drawImage(QRect(QPoint(0, 0), LocaleInfo::flagSize), flag);
        }
        addItem(QIcon(icon), info.nativeName);
    }
    // Widened by the gap; at the plain flag size the padded icon would be shrunk to fit.
    setIconSize(QSize(LocaleInfo::flagSize.width() + 8, LocaleInfo::flagSize.height()));
    setStyleSheet(
        QStringLiteral("QComboBox#language_picker { background: transparent; border: none;"
                       " color: white; padding: 2px 4px; }"
                       "QComboBox#language_picker QAbstractItemView { background: %1;"
                       " color: white; }")
            .arg(QColor::fromRgba(AppTheme::bar).name()));
    // Connected after the loop: the first `addItem` moves the index from -1 to 0, which would
    // otherwise switch to the first language.
    connect(this, &QComboBox::currentIndexChanged, this, &LanguagePickerButton::choose);
    connect(&locale_, &LocaleProvider::changed, this, &LanguagePickerButton::follow);
    follow();
}

void LanguagePickerButton::follow() {
    const std::span<const LocaleInfo> locales = supportedLocales();
    for (std::size_t i = 0; i < locales.size(); ++i) {
        if (locales[i].locale == locale_.locale()) {
            // `setCurrentIndex` emits synchronously, so `choose` runs inside this call and returns
            // on the flag.
            following_ = true;
            setCurrentIndex(static_cast<int>(i));
            following_ = false;
            return;
        }
    }
}

void LanguagePickerButton::choose(int index) {
    const std::span<const LocaleInfo> locales = supportedLocales();
    if (following_ || index < 0 || static_cast<std::size_t>(index) >= locales.size())
        return;
    // From the event loop, not inside the combo box's signal: the switch retexts the menu
    // that holds this picker, and the menu rebuilds its entries, this picker among them.
    LocaleProvider* provider = &locale_;
    // Copied by value, so the queued call needs nothing from the picker, which may be gone by
    // then.
    const Locale chosen = locales[static_cast<std::size_t>(index)].locale;
    QMetaObject::invokeMethod(
        provider,
        [provider, chosen] {
            runDetached(provider->setLocale(chosen), "LanguagePickerButton", "language switch");
        },
        Qt::QueuedConnection);
}

}  // namespace vg

#include "moc_language_picker_button.cpp"
