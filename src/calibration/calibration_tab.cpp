/*
 * Builds the manual calibration screen and keeps its widgets in step with a CalibrationTabState.
 * User actions travel one way: the callbacks given to the cards and rows call the state, and the
 * asynchronous ones are started through runDetached. Changes travel back through the state's
 * changed signal, which runs refresh to hand the cards, the status line and the channel rows fresh
 * inputs. Detection differs, because the tab holds its running flag and time stamp itself and so
 * calls refresh directly. The state is attached when the tab is shown and disposed when it is
 * destroyed.
 */
#include "calibration/calibration_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "calibration/calibration_instructions_card.h"
#include "calibration/calibration_settings_card.h"
#include "calibration/calibration_style.h"
#include "calibration/channel_calibrations_section.h"
#include "calibration/connection_card.h"
#include "calibration/status_message.h"
#include "device/background_port_listing.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/run_detached.h"

namespace vg {

// The port enumerator and the clock are kept as references, so both must outlive the tab.
CalibrationTab::CalibrationTab(const SerialPortEnumerator& ports,
                               CalibrationService& calibrationService, Clock& clock,
                               std::optional<std::string> serialNumber, QWidget* parent)
    : QWidget(parent),
      state_(std::make_unique<CalibrationTabState>(ports, calibrationService, clock,
                                                   std::move(serialNumber))),
      ports_(ports),
      clock_(clock) {
    setObjectName(QStringLiteral("calibration_tab"));
    // The callbacks below capture this reference. It names the object state_ points to, so it
    // stays valid after the constructor returns and for as long as state_ holds that object.
    CalibrationTabState& state = *state_;

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("calibration_column"));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(14);
    rows->addWidget(new CalibrationInstructionsCard(column));

    connection_ = new ConnectionCard(
        clock,
        {
            [&state](std::string port) { state.selectPort(port); },
            [&state] { runDetached(state.connect(), "Calibration", "Connecting"); },
            [&state] { state.disconnect(); },
            [this] {
                // Detection gets a QPointer instead of a plain `this`, because the tab can be
                // destroyed while the ports are still being listed.
                runDetached(detect(QPointer<CalibrationTab>(this)), "Calibration",
                            "Detecting devices");
            },
            [&state] { state.tare(); },
            [&state] {
                // The state goes in as a parameter, not as a capture. The lambda object is gone
                // once this statement ends, and captures would go with it, while the parameter
                // lives in the coroutine frame across the co_await.
                runDetached(
                    [](CalibrationTabState& s) -> QCoro::Task<> {
                        co_await s.requestCurrentGains();
                    }(state),
                    "Calibration", "Reading the gains");
            },
        },
        column);
    settings_ = new CalibrationSettingsCard(
        [&state](std::string text) { state.setTargetWeightText(std::move(text)); }, column);
    // Two cards of equal width and height, as tall as the taller needs and no taller.
    auto* cardsRow = new QWidget(column);
    cardsRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* cards = new QHBoxLayout(cardsRow);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    connection_->setParent(cardsRow);
    settings_->setParent(cardsRow);
    cards->addWidget(connection_, 1);
    cards->addWidget(settings_, 1);
    rows->addWidget(cardsRow);

    status_ = new StatusMessage(column);
    rows->addWidget(status_);
    channels_ = new ChannelCalibrationsSection(
        [&state](int channel, QWidget* parent) {
            // Each row's callbacks hold their own copy of the zero-based channel, so the state
            // gets the right channel without asking the row.
            return new ChannelCalibrationRow(
                channel,
                [&state, channel] {
                    runDetached(state.calibrateChannel(channel), "Calibration",
                                "Calibrating a channel");
                },
                [&state, channel] {
                    runDetached(state.resetChannelGain(channel), "Calibration",
                                "Resetting a channel gain");
                },
                parent);
        },
        column);
    rows->addWidget(channels_);
    // The stretch takes up spare height, so the rows stay together at the top in a tall window.
    rows->addStretch();

    calibration_style::placeInScrollingColumn(this, column, maxContentWidth);

    connect(state_.get(), &CalibrationTabState::changed, this, &CalibrationTab::refresh);
    // Fills the widgets from the initial state, since no changed signal has arrived yet.
    refresh();
}

CalibrationTab::~CalibrationTab() {
    // Runs in the destructor body, while state_ and the child widgets still exist. The widgets are
    // deleted later, by the QWidget base.
    state_->dispose();
}

void CalibrationTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event can come more than once, so the state is attached only when it does not already
    // count as shown. The refresh below runs either way.
    if (!state_->isShown()) {
        state_->attach();
        lastDetect_ = clock_.now();
    }
    refresh();
}

QCoro::Task<> CalibrationTab::detect(QPointer<CalibrationTab> tab) {
    // A second press during a running detection ends here, so two listings never overlap for one
    // tab.
    if (!tab || tab->detecting_)
        co_return;
    tab->detecting_ = true;
    // Refreshes before the wait, so the ring turns while the ports are being listed.
    tab->refresh();
    std::optional<std::vector<SerialPortInfo>> listed;
    try {
        listed = co_await listPortsInBackground(tab->ports_);
    } catch (...) {
        // Left empty: the state's own detection asks again and logs the failure.
    }
    // The tab may have been destroyed during the wait. The QPointer is then null, and no member
    // may be touched.
    if (!tab)
        co_return;
    if (listed)
        tab->state_->takeDetectedPorts(*listed);
    else
        tab->state_->detectDevices();
    // Stamped even when the list is unchanged: the press visibly ran.
    tab->lastDetect_ = tab->clock_.now();
    // Cleared before the refresh, which passes the flag on to the connection card and so stops the
    // ring and enables the button again.
    tab->detecting_ = false;
    tab->refresh();
}

ChannelCalibrationRow::Inputs CalibrationTab::buildChannelCalibration(int channel) const {
    const auto index = static_cast<std::size_t>(channel);
    // The values follow the field order of ChannelCalibrationRow::Inputs and must be reordered
    // along with it. The channel is used as an index unchecked; the section asks only for channels
    // below the channel count.
    return {channel,
            state_->displayedValues()[index],
            state_->tareOffsets()[index],
            state_->currentGains()[index],
            state_->isConnected(),
            state_->displayDeviceType(),
            CalibrationTabState::defaultGain,
            state_->channelActionsRefusal()};
}

void CalibrationTab::refresh() {
    const CalibrationTabState& state = *state_;
    // Positional as well: the order is that of the fields in ConnectionCard::Inputs.
    connection_->setInputs({state.availableDevices(), state.selectedPort(), state.isConnected(),
                            state.isConnecting(), state.isReadingGains(), lastDetect_, detecting_,
                            state.connectRefusal()});
    settings_->setText(state.targetWeightText());
    status_->setVisible(!state.statusMessage().empty());
    status_->setMessage(QString::fromStdString(shownFailureText(state.statusMessage())),
                        state.isConnected());
    std::optional<std::string> lastRead;
    // With no gain read yet, lastRead stays empty and the section hides its "Last read" line.
    if (state.lastGainRead())
        lastRead = state.formatTime(*state.lastGainRead());
    // Set and Reset are off without a device; the line above them says why.
    channels_->setInputs(lastRead, state.channelActionsRefusal(), state.channelCount(),
                         [this](int channel) { return buildChannelCalibration(channel); });
}

}  // namespace vg
