/*
 * Shows the Bluetooth tab: the search and connect controls while the adapter is on, or a message
 * that tells why they are not available. ConnectionTabBle maps the adapter state to one body and
 * swaps it when that changes. BleNormalInterface lists the scanner's devices, keeps one of them
 * chosen and starts scans and connections. Its refresh derives all the controls from the
 * connection, the scanner and the picker, and runs on change signals from the connection and the
 * picker.
 */
#include "shell/connection_tab_ble.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "platform/run_detached.h"
#include "shell/connect_action_button.h"
#include "shell/connect_ble_entries.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_device_info.h"
#include "shell/connect_later_btn.h"
#include "shell/connect_style.h"
#include "shell/connect_tab_choice.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/material_icons.h"

namespace vg {

namespace {

using connect_style::cssColor;
using connect_style::q;

const char* const kBleTabComponent = "ConnectionTabBle";
// Fixed texts of the tab, the same in every language.
const char* const kBleSystemDevicesNote = "Windows auto-paired devices shown as [Paired]";

// A framed note: the fill and border colours, an inset of 12 by 8.
QFrame* bleNote(const QString& objectName, QRgb fill, QRgb border) {
    // The rule is bound to the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would also draw the border around the labels inside. The name therefore has to be usable as
    // a style sheet id.
    auto* note = new QFrame;
    note->setObjectName(objectName);
    note->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(objectName, cssColor(fill), cssColor(border)));
    return note;
}

QLabel* bleIcon(const QString& name, int size, QRgb color) {
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon_") + name);
    icon->setPixmap(MaterialIcons::pixmap(name, size, QColor::fromRgba(color)));
    icon->setFixedSize(size, size);
    // Keeps a fill or border from a surrounding style sheet off the icon.
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return icon;
}

// The plate note: "Keep Bluetooth box on " + "RIGHT" (yellow, bold, 14) + " plate", at 13.
QWidget* bleStadexWirelessNote() {
    QFrame* note = bleNote(QStringLiteral("StadexWirelessNote"), 0x00000000, connect_style::yellow);
    auto* layout = new QVBoxLayout(note);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* text = new QLabel(note);
    text->setObjectName(QStringLiteral("stadex_wireless_text"));
    // The text below carries a styled span, so the format is fixed rather than left to detection.
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(AppTheme::font(13));
    text->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    text->setText(QStringLiteral("Keep Bluetooth box on <span style=\"color: %1; font-weight: 700;"
                                 " font-size: 14px;\">RIGHT</span> plate")
                      .arg(cssColor(connect_style::yellow)));
    layout->addWidget(text);
    return note;
}

// The note shown while the system lists devices it paired.
QWidget* bleWindowsSystemDevicesInfo() {
    // The first byte of the fill is its alpha: 0x26 is 38 of 255, about 15 % of the light blue.
    QFrame* note =
        bleNote(QStringLiteral("WindowsSystemDevicesInfo"), 0x2681D4FA, connect_style::lightBlue);
    auto* layout = new QHBoxLayout(note);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(bleIcon(QStringLiteral("info_outline"), 16, connect_style::lightBlue));
    QLabel* text =
        connect_style::label(QStringLiteral("windows_system_devices_text"),
                             connect_style::smallPixels, connect_style::white, 400, Qt::AlignLeft);
    // Appended to the label's own style sheet, since setting a new one would drop the colours and
    // sizes already in it.
    text->setStyleSheet(text->styleSheet() + QStringLiteral(" border: none;"));
    text->setText(QString::fromLatin1(kBleSystemDevicesNote));
    layout->addWidget(text, 1);
    return note;
}

// The bodies for an adapter that is not on, a missing adapter and refused access: an icon, a
// title and an instruction in a framed block, then the connect-later link.
QWidget* bleMessageBody(DeviceConnectionProvider& connection, DialogHost& dialogs,
                        const QString& objectName, const QString& icon, QRgb iconColor,
                        const QString& title, const QString& text) {
    // The body has no parent yet; it gets one when the caller puts it in a layout. Nothing in it
    // needs a refresh of its own, as the texts are fixed when it is built.
    auto* body = new QWidget;
    body->setObjectName(objectName);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(connect_style::gap(20));
    // A transparent fill with a border of white at 0x33, which is 51 of 255 or 20 %.
    QFrame* block = bleNote(QStringLiteral("ble_message_block"), 0x00000000, 0x33FFFFFF);
    auto* inner = new QVBoxLayout(block);
    inner->setContentsMargins(12, 12, 12, 12);
    inner->setSpacing(0);
    inner->addWidget(bleIcon(icon, 24, iconColor), 0, Qt::AlignHCenter);
    inner->addSpacing(16);
    QLabel* titleLabel =
        connect_style::label(QStringLiteral("ble_message_title"), 22, connect_style::white, 500);
    titleLabel->setStyleSheet(titleLabel->styleSheet() + QStringLiteral(" border: none;"));
    titleLabel->setText(title);
    inner->addWidget(titleLabel);
    inner->addSpacing(12);
    QLabel* textLabel =
        connect_style::label(QStringLiteral("ble_message_text"), 13, connect_style::white);
    textLabel->setStyleSheet(textLabel->styleSheet() + QStringLiteral(" border: none;"));
    textLabel->setText(text);
    inner->addWidget(textLabel);
    layout->addWidget(block);
    layout->addWidget(connect_style::gap(12));
    layout->addWidget(
        new ConnectLaterBtn(connection, dialogs, ConnectLaterBtn::Wording::alwaysConnectLater), 0,
        Qt::AlignHCenter);
    return body;
}

}  // namespace

// Builds each control once, in order from top to bottom, and leaves labels, visibility and enabled
// states to refresh. The signals are connected last, when the widgets that refresh touches exist.
BleNormalInterface::BleNormalInterface(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                       Clock& clock, QWidget* parent)
    : QWidget(parent), connection_(connection), dialogs_(dialogs) {
    setObjectName(QStringLiteral("BuildNormalInterface"));
    const auto texts = AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(connect_style::gap(20));

    deviceInfo_ = new ConnectDeviceInfo(ConnectDeviceInfo::Extent::bluetooth, this);
    layout->addWidget(deviceInfo_);

    error_ = connect_style::label(QStringLiteral("BleErrorDisplay"), connect_style::smallPixels,
                                  connect_style::red);
    error_->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(error_);

    systemDevicesInfo_ = bleWindowsSystemDevicesInfo();
    // The note sits in a box that carries the margins above and below it. refresh hides the box
    // rather than the note, so the margins go too and no gap stays behind.
    auto* systemBox = new QWidget(this);
    systemBox->setObjectName(QStringLiteral("windows_system_devices_box"));
    auto* systemLayout = new QVBoxLayout(systemBox);
    systemLayout->setContentsMargins(0, 8, 0, 12);
    systemLayout->addWidget(systemDevicesInfo_);
    layout->addWidget(systemBox);

    searchRow_ = new QWidget(this);
    searchRow_->setObjectName(QStringLiteral("ble_search_row"));
    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    scanBtn_ =
        new ConnectActionButton(QStringLiteral("StartScanBtn"), 46, clock, {20, 2}, searchRow_);
    scanBtn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Keeps the button at least this wide when its label changes between search and stop.
    scanBtn_->setMinimumWidth(96);
    auto* scanColumn = new QVBoxLayout;
    scanColumn->setContentsMargins(0, 0, 0, 24);
    scanColumn->addWidget(scanBtn_);
    dropdown_ =
        new ConnectDeviceDropdown(QStringLiteral("BleDevicePickerDropdown"), 0, 25, searchRow_);
    row->addLayout(scanColumn);
    row->addWidget(dropdown_, 1);
    layout->addWidget(searchRow_);

    plateNote_ = bleStadexWirelessNote();
    // Boxed for the same reason as the system devices note: its 24 pixels below disappear with it.
    auto* plateBox = new QWidget(this);
    plateBox->setObjectName(QStringLiteral("stadex_wireless_box"));
    auto* plateLayout = new QVBoxLayout(plateBox);
    plateLayout->setContentsMargins(0, 0, 0, 24);
    plateLayout->addWidget(plateNote_);
    layout->addWidget(plateBox);

    auto* connectRow = new QHBoxLayout;
    connectRow->setSpacing(8);
    connectBtn_ = new ConnectActionButton(QStringLiteral("ConnectBtn"), 40, clock,
                                          ConnectActionButton::scaledRing(0.6), this);
    connectRow->addWidget(connectBtn_, 1);
    QLabel* help = bleIcon(QStringLiteral("help_outline"), 20, connect_style::dimmedWhite);
    troubleshootingTip_ = new ConstrainedTooltip(
        help, q(texts->bleTroubleshootingMessage()), clock,
        ConstrainedTooltip::Options{
            .maxWidth = 350, .preferBelow = true, .waitDuration = std::chrono::milliseconds(300)});
    // Both members point to the same widget, the tooltip wrapper around the help icon.
    troubleshooting_ = troubleshootingTip_;
    troubleshooting_->setObjectName(QStringLiteral("TroubleshootingBtn"));
    connectRow->addWidget(troubleshooting_, 0, Qt::AlignVCenter);
    layout->addLayout(connectRow);
    layout->addWidget(connect_style::gap(12));
    connectLater_ = new ConnectLaterBtn(connection_, dialogs_,
                                        ConnectLaterBtn::Wording::alwaysConnectLater, this);
    connectLater_->setObjectName(QStringLiteral("ConnectLaterButton"));
    layout->addWidget(connectLater_, 0, Qt::AlignHCenter);

    connect(scanBtn_, &QPushButton::clicked, this, &BleNormalInterface::pressScan);
    connect(dropdown_, &ConnectDeviceDropdown::chosen, this, [this](int index) {
        // The list is read again at the moment of the choice and may differ from the one on
        // screen, so the index is checked first: index 2 with two entries left is ignored.
        const auto entries = connectBleEntries(connection_.bleScanner());
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
            picker_.setChosenBleDevice(entries[static_cast<std::size_t>(index)].result);
    });
    connect(connectBtn_, &QPushButton::clicked, this, &BleNormalInterface::connectBtnClicked);
    connect(&connection_, &DeviceConnectionProvider::changed, this, &BleNormalInterface::refresh);
    connect(&picker_, &ConnectionPickerProvider::changed, this, &BleNormalInterface::refresh);
    // Sets the first state and, if devices are already listed, the first choice.
    refresh();
}

// The entries are read once and serve the choice, the labels and the current index, so these agree
// with each other. The choice is settled first because the drop-down and the connect button below
// depend on it.
void BleNormalInterface::refresh() {
    const auto texts = AppLocalizations::of();
    const BleScanner& scanner = connection_.bleScanner();
    const bool connected = connection_.isConnected();
    const bool connecting = connection_.isConnecting();
    const std::vector<ConnectBleEntry> entries = connectBleEntries(scanner);

    // The choice survives as long as its device is listed; else the first entry.
    const auto& chosen = picker_.chosenBleDevice();
    // With B chosen and only A and C listed, B is cleared here and A takes its place below. With
    // an empty list the choice stays null.
    if (chosen && std::none_of(entries.begin(), entries.end(), [&](const ConnectBleEntry& e) {
            return sameBleDevice(*e.result, *chosen);
        }))
        picker_.setChosenBleDevice(nullptr, false);
    if (!picker_.chosenBleDevice() && !entries.empty())
        picker_.setChosenBleDevice(entries.front().result, false);

    deviceInfo_->refresh(connection_);
    const auto& error = scanner.scanError();
    // An error that is present but empty counts as none, so no blank line takes up room.
    error_->setVisible(error.has_value() && !error->empty());
    error_->setText(error ? q(*error) : QString());
    // The parent is the box with the margins, hidden together with the note.
    systemDevicesInfo_->parentWidget()->setVisible(!connected && !scanner.systemDevices().empty());

    searchRow_->setVisible(!connected);
    scanBtn_->setLabel(q(scanner.isScanning() ? texts->stopButton() : texts->searchButton()));
    scanBtn_->setFill(scanner.isScanning() ? connect_style::red : connect_style::blue);
    // A running scan does not disable the button, because the same button stops it.
    scanBtn_->setEnabled(!connecting);

    QStringList labels;
    // -1 stands for no current entry. The first entry that matches the choice wins: a match at the
    // second of three labels gives 1. Devices are compared through sameBleDevice, as in the check
    // above.
    int current = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        labels << entries[i].label;
        if (current < 0 && picker_.chosenBleDevice() &&
            sameBleDevice(*entries[i].result, *picker_.chosenBleDevice()))
            current = static_cast<int>(i);
    }
    QString hint;
    // The order of the cases matters: a running scan asks for a selection even while the list is
    // empty, and the "none found" text is reserved for a scan that was started, has stopped and
    // left neither scan results nor system devices.
    if (scanner.isScanning())
        hint = q(texts->selectDevice());
    else if (!scanner.scanStarted())
        hint = q(texts->tapSearchToFindDevices());
    else if (scanner.scanResults().empty() && scanner.systemDevices().empty())
        hint = q(texts->noDevicesFoundEnsureOn());
    else
        hint = q(texts->selectDevice());
    dropdown_->setEntries(labels, current, hint);

    // One plate among the scan results is enough. System devices are not looked at, so a plate
    // listed only there does not bring up the note.
    const bool plateAdvertised =
        std::any_of(scanner.scanResults().begin(), scanner.scanResults().end(),
                    [](const BleScanResult& result) {
                        return BleScanner::getDeviceTypeFromScanResult(result) == DeviceType::plate;
                    });
    plateNote_->parentWidget()->setVisible(plateAdvertised && !connected);

    connectBtn_->setLabel(q(connected ? texts->disconnectButton() : texts->connectButton()));
    connectBtn_->setBusy(connecting);
    // While connected the button always works, even during a recording, so that the user can
    // disconnect. Otherwise it needs a chosen device and neither a connection attempt nor a
    // recording in progress. A running scan does not block it, unlike in the list tabs.
    connectBtn_->setEnabled(connected || (picker_.chosenBleDevice() != nullptr && !connecting &&
                                          !connection_.isLogging()));
    troubleshooting_->setVisible(!connected);
}

// The scanner's state at the press decides between stop and start. Both run detached, so this
// returns without waiting for them; the button's label and colour follow at the next refresh.
void BleNormalInterface::pressScan() {
    BleScanner& scanner = connection_.bleScanner();
    if (scanner.isScanning())
        runDetached(scanner.stopScan(), kBleTabComponent, "stopScan");
    else
        runDetached(scanner.startScan(), kBleTabComponent, "startScan");
}

void BleNormalInterface::connectBtnClicked() {
    DebugLog::write("_blePageBtnClicked()");
    if (connection_.isConnected()) {
        connection_.disconnect();
        return;
    }
    // Taken as a copy and not by reference: a change signal during the connect call can run
    // refresh, which may replace the picker's choice.
    const auto chosen = picker_.chosenBleDevice();
    if (!chosen)
        return;
    // The callback refers to the local copy, so it is valid until this method returns and has to
    // be run before then.
    runConnectCall(dialogs_, kBleTabComponent,
                   [this, &chosen] { connection_.connectToBle(chosen->peripheral); });
}

ConnectionTabBle::ConnectionTabBle(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                   Clock& clock, QWidget* parent)
    : QWidget(parent), connection_(connection), dialogs_(dialogs), clock_(clock) {
    setObjectName(QStringLiteral("ConnectionTabBle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Connected before the body is made. Qt calls slots in the order they were connected, so on a
    // change the tab first decides which body it needs, and the normal body's own refresh comes
    // after.
    connect(&connection_, &DeviceConnectionProvider::changed, this, &ConnectionTabBle::refresh);
    bodyWidget_ = makeBody(body_);
    layout->addWidget(bodyWidget_);
    // The first body follows the initial value of body_; this swaps it at once if the adapter is
    // in another state.
    refresh();
}

// Null while one of the message bodies is shown, so callers have to check the result. The pointer
// is good until the next change of body.
BleNormalInterface* ConnectionTabBle::normalInterface() const {
    return qobject_cast<BleNormalInterface*>(bodyWidget_);
}

QWidget* ConnectionTabBle::makeBody(Body body) {
    const auto texts = AppLocalizations::of();
    switch (body) {
        case Body::normal:
            return new BleNormalInterface(connection_, dialogs_, clock_);
        case Body::unauthorized:
            return bleMessageBody(
                connection_, dialogs_, QStringLiteral("BluetoothUnauthorizedWidget"),
                QStringLiteral("lock"), 0xFFFF9800, q(texts->bluetoothUnauthorizedMessage()),
                q(texts->bluetoothPermissionWindows()));
        case Body::unsupported:
            return bleMessageBody(connection_, dialogs_,
                                  QStringLiteral("BluetoothUnsupportedWidget"),
                                  QStringLiteral("bluetooth_disabled"), connect_style::white,
                                  q(texts->bluetoothNotSupportedTitle()),
                                  q(texts->bluetoothNotSupportedInstructions()));
        // Leaves the switch for the return below, which also gives the compiler a result on every
        // path.
        case Body::disabled:
            break;
    }
    return bleMessageBody(connection_, dialogs_, QStringLiteral("BluetoothDisabledWidget"),
                          QStringLiteral("bluetooth_disabled"), connect_style::white,
                          q(texts->bluetoothDisabledTitle()),
                          q(texts->bluetoothDisabledInstructions()));
}

// States other than on, unauthorized and unavailable count as disabled, so an adapter that is not
// yet ready also shows that message.
void ConnectionTabBle::refresh() {
    const BleAdapterState state = connection_.bleScanner().adapterState();
    const Body wanted = state == BleAdapterState::on             ? Body::normal
                        : state == BleAdapterState::unauthorized ? Body::unauthorized
                        : state == BleAdapterState::unavailable  ? Body::unsupported
                                                                 : Body::disabled;
    // Most change signals leave the adapter state alone; returning here keeps the body, and with
    // it the chosen device and the open controls.
    if (wanted == body_)
        return;
    // The picker belongs to the normal body, so switching the adapter off and on again starts with
    // a fresh choice.
    body_ = wanted;
    QWidget* old = bodyWidget_;
    bodyWidget_ = makeBody(body_);
    connect_style::replaceWidget(*layout(), old, bodyWidget_);
}

}  // namespace vg

#include "moc_connection_tab_ble.cpp"
