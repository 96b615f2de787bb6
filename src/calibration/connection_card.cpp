/*
 * Lets the user choose a device, detect devices, connect or disconnect, and then tare or read the
 * gains. Clicks go out through the Actions callbacks, and the card changes its look only when
 * setInputs is called with the new state. Two things are remembered between calls: the listed
 * devices, which turn a list index back into a port, and whether a device is connected, which
 * decides what the connect button does. The device list is refilled under a flag, so that filling
 * it is not taken for a choice by the user.
 */
#include "calibration/connection_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "calibration/glyph_icon.h"
#include "calibration/port_scan_outcome.h"
#include "calibration/spinner_icon_button.h"
#include "l10n/app_localizations.h"
#include "widgets/circular_progress.h"

namespace vg {

using Glyph = GlyphIcon::Glyph;

// Members are initialised in the order of their declaration, and some are parents of later ones:
// detect_ must come before detectRing_, and connectedRow_ before tare_ and readGains_.
ConnectionCard::ConnectionCard(Clock& clock, Actions actions, QWidget* parent)
    : QFrame(parent),
      actions_(std::move(actions)),
      devices_(new QComboBox(this)),
      detect_(new QToolButton(this)),
      detectOutcome_(new QLabel(this)),
      detectRing_(new CircularProgress(clock, 20, QColor(calibration_style::accent), detect_)),
      connect_(new SpinnerIconButton(clock, this)),
      connectedRow_(new QWidget(this)),
      tare_(new QPushButton(connectedRow_)),
      readGains_(new SpinnerIconButton(clock, connectedRow_)) {
    setObjectName(QStringLiteral("connection_card"));
    calibration_style::styleCard(this);
    const auto texts = AppLocalizations::of();

    auto* label = new QLabel(QStringLiteral("Device"), this);
    calibration_style::styleTitle(label);
    devices_->setObjectName(QStringLiteral("device_list"));
    devices_->setMinimumWidth(160);
    calibration_style::styleComboBox(devices_);
    detect_->setObjectName(QStringLiteral("detect_button"));
    detect_->setToolTip(QStringLiteral("Detect Orvane devices"));
    detect_->setIcon(GlyphIcon::icon(Glyph::search, calibration_style::accent, 20));
    detect_->setIconSize(QSize(20, 20));
    detect_->setAutoRaise(true);
    detect_->setCursor(Qt::PointingHandCursor);
    // The ring turns where the icon was while a detection runs; the button keeps its size.
    detectRing_->setObjectName(QStringLiteral("detect_ring"));
    // A layout on the button itself keeps the ring centred in it.
    auto* ringPlace = new QHBoxLayout(detect_);
    ringPlace->setContentsMargins(0, 0, 0, 0);
    ringPlace->addWidget(detectRing_, 0, Qt::AlignCenter);
    detectRing_->hide();

    detectOutcome_->setObjectName(QStringLiteral("detect_outcome"));
    calibration_style::styleCaption(detectOutcome_);
    // Its line is kept while empty, so the buttons below never move.
    detectOutcome_->setMinimumHeight(detectOutcome_->fontMetrics().lineSpacing());

    connect_->setObjectName(QStringLiteral("connect_button"));
    calibration_style::styleFilledButton(connect_);
    tare_->setObjectName(QStringLiteral("tare_button"));
    tare_->setText(QString::fromStdString(texts->tare()));
    tare_->setIcon(GlyphIcon::icon(Glyph::sync, calibration_style::accent));
    calibration_style::styleOutlinedButton(tare_);
    readGains_->setObjectName(QStringLiteral("read_gains_button"));
    readGains_->setText(QString::fromStdString(texts->readGains()));
    readGains_->setRestingIcon(GlyphIcon::icon(Glyph::download, calibration_style::accent));
    calibration_style::styleOutlinedButton(readGains_);

    auto* choice = new QHBoxLayout;
    choice->addWidget(devices_, 1);
    choice->addWidget(detect_);
    auto* connectedLayout = new QHBoxLayout(connectedRow_);
    connectedLayout->setContentsMargins(0, 0, 0, 0);
    connectedLayout->addWidget(tare_, 1);
    connectedLayout->addWidget(readGains_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(label);
    layout->addLayout(choice);
    layout->addWidget(detectOutcome_);
    layout->addWidget(connect_);
    layout->addWidget(connectedRow_);
    // Takes up spare height when the card is stretched beyond its needs, so the controls stay at
    // the top.
    layout->addStretch();

    // The activated signal comes from a choice by the user, not from setCurrentIndex. The list
    // shows serial numbers, so the index is looked up in listed_ to find the port, and it is
    // checked first because -1 stands for no item.
    connect(devices_, &QComboBox::activated, this, [this](int index) {
        if (!filling_ && index >= 0 && index < static_cast<int>(listed_.size()))
            actions_.onPortSelected(listed_[static_cast<std::size_t>(index)].portName());
    });
    connect(detect_, &QToolButton::clicked, this, [this] { actions_.onDetect(); });
    // One button serves both directions. The choice follows the connection state last given to
    // setInputs, which also set the button's text.
    connect(connect_, &QPushButton::clicked, this, [this] {
        if (connected_)
            actions_.onDisconnect();
        else
            actions_.onConnect();
    });
    connect(tare_, &QPushButton::clicked, this, [this] { actions_.onTare(); });
    connect(readGains_, &QPushButton::clicked, this, [this] { actions_.onReadGains(); });
}

void ConnectionCard::fillDeviceList(const Inputs& inputs) {
    filling_ = true;
    // The entries are rebuilt only when the devices differ, so a refresh for another reason does
    // not clear the list. listed_ and the entries change together, because the index of one is
    // used in the other.
    if (inputs.devices != listed_) {
        listed_ = inputs.devices;
        devices_->clear();
        for (const AvailableUsbDevice& device : listed_)
            devices_->addItem(QString::fromStdString(device.serialNumber()),
                              QString::fromStdString(device.portName()));
    }
    // Stays -1 when no port is selected or when the selected port is not listed. If ports COM3 and
    // COM5 are listed and COM5 is selected, the result is 1.
    int chosen = -1;
    for (std::size_t i = 0; i < listed_.size(); ++i)
        if (inputs.selectedPort == listed_[i].portName())
            chosen = static_cast<int>(i);
    // What the list shows with nothing chosen: whether there is anything to choose.
    devices_->setPlaceholderText(listed_.empty() ? QStringLiteral("No devices found")
                                                 : QStringLiteral("Select a device"));
    // Set on each call, not only after a rebuild, because the selected port can change while the
    // devices stay the same. An index of -1 leaves nothing chosen, and the placeholder shows.
    devices_->setCurrentIndex(chosen);
    filling_ = false;
}

void ConnectionCard::setInputs(const Inputs& inputs) {
    fillDeviceList(inputs);
    detectOutcome_->setText(PortScanOutcome::text(inputs.devices, inputs.lastDetect));
    connected_ = inputs.isConnected;
    // The device and detect controls work only when there is no connection and none is being made.
    // A running detection locks them too.
    const bool idle = !inputs.isConnected && !inputs.isConnecting;
    devices_->setEnabled(idle && !inputs.isDetecting);
    detect_->setEnabled(idle && !inputs.isDetecting);
    detectRing_->setVisible(inputs.isDetecting);
    // The icon is removed while the ring turns, since both occupy the centre of the button.
    detect_->setIcon(inputs.isDetecting
                         ? QIcon()
                         : GlyphIcon::icon(Glyph::search, calibration_style::accent, 20));

    connect_->setBusy(inputs.isConnecting);
    // Connect is also off while a refusal is set, and the tooltip then gives the reason. Without a
    // refusal the tooltip becomes empty, which clears an earlier one.
    connect_->setEnabled(!inputs.isConnecting && !inputs.connectRefusal);
    connect_->setToolTip(QString::fromStdString(inputs.connectRefusal.value_or(std::string())));
    // Connecting is tested first, so its text wins over the other two. The resting icon is left as
    // it was in this branch and is set again once the attempt ends.
    if (inputs.isConnecting) {
        connect_->setText(QStringLiteral("Connecting..."));
    } else if (inputs.isConnected) {
        connect_->setText(QStringLiteral("Disconnect"));
        connect_->setRestingIcon(GlyphIcon::icon(Glyph::stop, calibration_style::onAccent));
    } else {
        connect_->setText(QStringLiteral("Connect"));
        connect_->setRestingIcon(GlyphIcon::icon(Glyph::play, calibration_style::onAccent));
    }

    // Hiding the row hides both of its buttons, so Tare and Read Gains can be clicked only while
    // connected.
    connectedRow_->setVisible(inputs.isConnected);
    readGains_->setBusy(inputs.isReadingGains);
    // Disabled during a read, so a second one cannot be started from this button.
    readGains_->setEnabled(!inputs.isReadingGains);
}

}  // namespace vg
