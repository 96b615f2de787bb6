/*
 * Picks one of four page states from the sample rate switch, the connection and the device type,
 * and arranges two layers accordingly. The overlay wraps the page content and gives the reason
 * when the device is unsuitable. The blocker is a sibling above it that carries either the spinner
 * panel or the connect button. Device, choice and locale signals all run the same rebuild, which
 * derives the state anew and sets every layer from it.
 */
#include "live_views/cop_overall_page.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "live_views/cop_page_content.h"
#include "live_views/disable_screen_overlay.h"
#include "live_views/input_blocker.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/ov_box.h"

namespace vg {
CopOverallPage::CopOverallPage(CopPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("cop_overall_page"));
    content_ = new CopPageContent(services_);
    overlay_ = new DisableScreenOverlay(content_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlay_);

    // Belongs to no layout, since it has to cover the overlay rather than sit beside it;
    // placeBlocker() sets its geometry by hand.
    blocker_ = new InputBlocker(this);
    blocker_->setObjectName(QStringLiteral("cop_page_blocker"));
    auto* blockerLayout = new QVBoxLayout(blocker_);
    blockerLayout->setAlignment(Qt::AlignCenter);

    auto* panel = new OvBox(blocker_);
    panel->setObjectName(QStringLiteral("cop_setting_up_panel"));
    settingUpPanel_ = panel;
    auto* panelLayout = new QVBoxLayout(panel);
    // The panel's own bottom margin is added to the 20, so a margin of 6 would give 26.
    panelLayout->setContentsMargins(24, 20, 24, 20 + panel->contentsMargins().bottom());
    panelLayout->setSpacing(12);
    auto* spinner = new CircularProgress(services_.live.clock, 36, QColor(0x56, 0xCE, 0xF0), panel);
    panelLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    settingUpText_ = new QLabel(panel);
    settingUpText_->setObjectName(QStringLiteral("cop_setting_up_text"));
    settingUpText_->setAlignment(Qt::AlignCenter);
    settingUpText_->setFont(AppTheme::font(14));
    settingUpText_->setStyleSheet(QStringLiteral("color: #F5F5F5; background: transparent;"));
    panelLayout->addWidget(settingUpText_);
    blockerLayout->addWidget(panel, 0, Qt::AlignCenter);
    connectButton_ = services_.connectButton(blocker_);
    blockerLayout->addWidget(connectButton_, 0, Qt::AlignCenter);
    blocker_->hide();
    // Set on the overlay and not on the page, so that the blocker with its spinner or button stays
    // at full opacity while the content is dimmed. It is switched off until a blocking state needs
    // it.
    overlay_->setGraphicsEffect(new QGraphicsOpacityEffect(overlay_));
    overlay_->graphicsEffect()->setEnabled(false);

    connect(&services_.live.devices, &DeviceConnectionProvider::changed, this,
            &CopOverallPage::rebuild);
    connect(&services_.live.choice, &ChoiceProvider::changed, this, &CopOverallPage::rebuild);
    // Asking for the current scope is only done when one exists; without it the page does not
    // follow locale changes.
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &CopOverallPage::rebuild);
    }
    rebuild();
}

// The rate switch maps to none because the spinner panel shows it, not an overlay message. The
// return after the switch covers a value outside the enumeration.
CopPageOverlayType CopOverallPage::overlayType() const {
    switch (shown_) {
        case Shown::notConnected:
            return CopPageOverlayType::deviceNotConnected;
        case Shown::notSupported:
            return CopPageOverlayType::deviceNotSupported;
        case Shown::settingSampleRate:
        case Shown::ready:
            return CopPageOverlayType::none;
    }
    return CopPageOverlayType::none;
}

void CopOverallPage::rebuild() {
    const DeviceConnectionProvider& devices = services_.live.devices;
    const auto device = devices.connectedDevice();
    // The order decides when several conditions hold: a running rate switch wins even if no device
    // is connected at that moment. A connected state without device details falls through to
    // notSupported.
    if (services_.live.choice.isSettingSampleRate())
        shown_ = Shown::settingSampleRate;
    else if (!devices.isConnected())
        shown_ = Shown::notConnected;
    else if (device && device->deviceType == DeviceType::plate)
        shown_ = Shown::ready;
    else
        shown_ = Shown::notSupported;

    // Both texts are set on every rebuild, even while hidden, so that a locale change reaches
    // them.
    settingUpText_->setText(
        QString::fromStdString(AppLocalizations::of()->settingUpDeviceForCop()));
    overlay_->setMessage(toTranslatedString(CopPageOverlayType::deviceNotSupported));
    overlay_->setActive(shown_ == Shown::notSupported);

    const bool blocked = shown_ == Shown::settingSampleRate || shown_ == Shown::notConnected;
    overlay_->graphicsEffect()->setEnabled(blocked);
    // Has a visible effect only while the effect is enabled, so the ready page is drawn undimmed.
    static_cast<QGraphicsOpacityEffect*>(overlay_->graphicsEffect())->setOpacity(0.5);
    settingUpPanel_->setVisible(shown_ == Shown::settingSampleRate);
    if (connectButton_ != nullptr)
        connectButton_->setVisible(shown_ == Shown::notConnected);
    // Hiding the blocker hides its children too and lets input reach the content again.
    blocker_->setVisible(blocked);
    placeBlocker();
}

void CopOverallPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBlocker();
}

// Called after each resize and each rebuild, so the blocker spans the whole page and stays above
// the overlay.
void CopOverallPage::placeBlocker() {
    blocker_->setGeometry(rect());
    blocker_->raise();
}

}  // namespace vg

#include "moc_cop_overall_page.cpp"
