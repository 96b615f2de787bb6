/*
 * Shows one connection tab at a time and decides which from the live connection and the label last
 * chosen. Both a press on the bar and a change of the connection end in refresh, which compares
 * the wanted state with the one on screen and rebuilds the tab on a difference. The highlight
 * behind the labels lies outside the bar's layout, so it is placed by hand from the selected
 * button's geometry.
 */
#include "shell/connection_box.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "shell/connect_style.h"
#include "shell/connection_tab_ble.h"
#include "shell/connection_tab_sim.h"
#include "shell/connection_tab_usb.h"
#include "widgets/app_theme.h"
#include "widgets/clock_animation.h"
#include "widgets/material_color.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

namespace {

using connect_style::q;

constexpr int kConnectTabRadius = 12;

}  // namespace

ConnectionBox::ConnectionBox(DeviceConnectionProvider& connection, DialogHost& dialogs,
                             Clock& clock, QWidget* parent)
    : QWidget(parent), connection_(connection), dialogs_(dialogs), clock_(clock) {
    setObjectName(QStringLiteral("ConnectionBox"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    tabBar_ = new QWidget(this);
    tabBar_->setObjectName(QStringLiteral("connection_tab_bar"));
    tabBar_->setAttribute(Qt::WA_StyledBackground, true);
    tabBar_->setStyleSheet(
        QStringLiteral("QWidget#connection_tab_bar { background: %1; border-radius: %2px; }")
            .arg(connect_style::cssColor(colors::dialog))
            .arg(kConnectTabRadius));
    // Made before the buttons, because later siblings are stacked above earlier ones: the
    // highlight must lie under the labels.
    indicator_ = new QWidget(tabBar_);
    indicator_->setObjectName(QStringLiteral("connection_tab_indicator"));
    indicator_->setAttribute(Qt::WA_StyledBackground, true);
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    indicator_->setStyleSheet(
        QStringLiteral("QWidget#connection_tab_indicator { background: %1; border-radius: %2px; }")
            .arg(connect_style::cssColor(colors::panel))
            .arg(kConnectTabRadius - 2));
    // The value passed in is ignored, since placeIndicator reads it from the animation itself.
    switch_ = new ClockAnimation(
        clock_, [this](double) { placeIndicator(); }, this);
    auto* bar = new QHBoxLayout(tabBar_);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(4);
    const auto texts = AppLocalizations::of();
    const QString labels[tabCount] = {q(texts->usbDeviceOption()), q(texts->bleDeviceOption()),
                                      q(texts->simDeviceOption())};
    const QString names[tabCount] = {QStringLiteral("tab_usb"), QStringLiteral("tab_ble"),
                                     QStringLiteral("tab_sim")};
    // The button ids are the Tab values, so idClicked can feed setCurrentIndex directly.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < tabCount; ++i) {
        auto* button = new QPushButton(labels[i], tabBar_);
        button->setObjectName(names[i]);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(36);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button, i);
        bar->addWidget(button);
        // The layout moves and sizes the buttons; the filter lets the highlight follow them.
        button->installEventFilter(this);
        tabButtons_[i] = button;
    }
    connect(group, &QButtonGroup::idClicked, this, &ConnectionBox::setCurrentIndex);
    layout->addWidget(tabBar_);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("connection_panel"));
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);

    connect(&connection_, &DeviceConnectionProvider::changed, this, &ConnectionBox::refresh);
    // The first tab is built here and not through refresh: with nothing connected the wanted state
    // equals the default of shown_, and refresh would return without making a tab.
    shown_ = wanted();
    tab_ = makeTab(shown_.tab);
    panelLayout->addWidget(tab_);
    decoratePanel(shown_.connected);
    tabBar_->setVisible(!shown_.connected);
    styleTabButtons();
}

// An index outside the tabs is ignored. Choosing the current tab again starts no slide. During a
// connection the new index is only remembered, as wanted then goes by the connection type.
void ConnectionBox::setCurrentIndex(int index) {
    if (index < 0 || index >= tabCount)
        return;
    if (index != index_) {
        // The slide starts from where the highlight is now, so a change in the middle of a slide
        // goes on without a jump. index_ has to change before the animation runs, because
        // placeIndicator takes its target from it.
        switchFrom_ = indicator_->geometry();
        index_ = index;
        switch_->setValue(0.0);
        switch_->animateTo(1.0, switchDuration, QEasingCurve::InOutQuad);
    }
    styleTabButtons();
    refresh();
}

bool ConnectionBox::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        watched == tabButtons_[index_])
        placeIndicator();
    return QWidget::eventFilter(watched, event);
}

// Without a running slide, or without a usable start rectangle, the highlight goes straight to the
// button. Otherwise each edge is interpolated: from left 4 to left 104 at t = 0.5 gives 54. The
// target is read anew at each call, so a resize during the slide still ends on the button.
void ConnectionBox::placeIndicator() {
    const QRect target = tabButtons_[index_]->geometry();
    if (!switch_->isRunning() || switchFrom_.isEmpty()) {
        indicator_->setGeometry(target);
        return;
    }
    const double t = switch_->value();
    const auto lerp = [t](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    indicator_->setGeometry(QRect(
        QPoint(lerp(switchFrom_.left(), target.left()), lerp(switchFrom_.top(), target.top())),
        QSize(lerp(switchFrom_.width(), target.width()),
              lerp(switchFrom_.height(), target.height()))));
}

// While disconnected the bar's choice counts, while connected the connection type does. Simulated
// leaves the switch and shares the final return.
ConnectionBox::Shown ConnectionBox::wanted() const {
    if (!connection_.isConnected())
        return {false, index_};
    switch (connection_.connectionType()) {
        case ConnectionType::usb:
            return {true, usbTab};
        case ConnectionType::ble:
            return {true, bleTab};
        case ConnectionType::simulated:
            break;
    }
    return {true, simTab};
}

// The tab is made without a parent; adding it to the panel's layout gives it one.
QWidget* ConnectionBox::makeTab(int tab) {
    switch (tab) {
        case usbTab:
            return new ConnectionTabUsb(connection_, dialogs_, clock_);
        case bleTab:
            return new ConnectionTabBle(connection_, dialogs_, clock_);
        default:
            return new ConnectionTabSim(connection_, dialogs_, clock_);
    }
}

// The checked state is set here too, because setCurrentIndex can be called without a press on a
// button.
void ConnectionBox::styleTabButtons() {
    for (int i = 0; i < tabCount; ++i) {
        const bool selected = i == index_;
        // The simulated tab's longer label keeps its small size either way.
        const int pixels = i == simTab ? 10 : (selected ? 13 : 12);
        QPushButton* button = tabButtons_[i];
        button->setChecked(selected);
        button->setFont(AppTheme::font(pixels, selected ? 600 : 400));
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                           " border-radius: %3px; padding: 0 4px; }")
                .arg(connect_style::cssColor(selected ? connect_style::white
                                                      : connect_style::dimmedWhite),
                     connect_style::cssColor(0x00000000))
                .arg(kConnectTabRadius - 2));
    }
}

void ConnectionBox::decoratePanel(bool connected) {
    if (connected) {
        // The single tab sits on the standard panel, inset 12 by 10.
        ovBoxDecoration().applyTo(*panel_);
        panel_->layout()->setContentsMargins(12, 10, 12, 10);
    } else {
        // Clears the style sheet, the effect and the inset, so the three tabs sit on a bare panel
        // after a disconnect. Setting a null effect deletes the installed one.
        panel_->setStyleSheet(QString());
        panel_->setGraphicsEffect(nullptr);
        panel_->layout()->setContentsMargins(0, 0, 0, 0);
    }
}

// An unchanged state keeps the tab, and with it the choice made in it, through repeated change
// signals. With Bluetooth chosen, a USB connection moves the state from {false, 1} to {true, 0},
// and the disconnect brings back {false, 1}.
void ConnectionBox::refresh() {
    const Shown next = wanted();
    tabBar_->setVisible(!next.connected);
    if (next == shown_)
        return;
    if (next.connected != shown_.connected)
        decoratePanel(next.connected);
    shown_ = next;
    QWidget* old = tab_;
    tab_ = makeTab(shown_.tab);
    connect_style::replaceWidget(*panel_->layout(), old, tab_);
}

}  // namespace vg

#include "moc_connection_box.cpp"
