/*
 * Runs the button that starts and stops recordings. Signals from the device connection, the
 * container and the language scope lead to rebuild(), which works out one state and draws text,
 * icon and enabled flag from it; onPressed() then acts on that stored state, so what a press does
 * matches what the button shows. Starting is a coroutine that can outlast the button, so after its
 * wait it works from local copies and a guarded pointer. A failed start is logged, passed to the
 * crash reporter if there is one and, if the button still exists, shown to the user.
 */
#include "live_views/start_recording_btn.h"

#include <QPointer>

#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/cop_provider.h"
#include "live_views/recording_button_style.h"
#include "platform/crash_reporter.h"
#include "platform/failure.h"
#include "platform/run_detached.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

StartRecordingBtn::StartRecordingBtn(LiveViewServices services, bool copMode, QWidget* parent)
    : QPushButton(parent), services_(services), copMode_(copMode) {
    setObjectName(QStringLiteral("start_recording_btn"));
    recording_button_style::apply(*this);
    setIconSize(QSize(iconSize, iconSize));
    connect(&services_.devices, &DeviceConnectionProvider::changed, this,
            &StartRecordingBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::changed, this, &StartRecordingBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &StartRecordingBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &StartRecordingBtn::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &StartRecordingBtn::rebuild);
    }
    connect(this, &QPushButton::clicked, this, &StartRecordingBtn::onPressed);
    rebuild();
}

void StartRecordingBtn::rebuild() {
    const auto texts = AppLocalizations::of();
    const ForceDataContainer& container = services_.container;
    const bool hasData = !container.loggedSamples().empty();
    // A device that counts as connected while a connection attempt is still running is not ready
    // yet.
    const bool ready = services_.devices.isConnected() && !services_.devices.isConnecting();
    State state = State::notReadyEmpty;
    // Recording is tested first, so the stop button stays available while the container is logging
    // even if the device is no longer ready.
    if (container.isLogging())
        state = State::recording;
    else if (ready)
        state = State::ready;
    else
        state = hasData ? State::notReadyDataKept : State::notReadyEmpty;
    // The container notifies many times a second while recording; the look changes seldom.
    const auto look = std::tuple(state, hasData, texts.get());
    // An empty shown_ equals no look, so the first call, from the constructor, gets past this test
    // and draws. The catalogue is compared by address alone, which lets a switch to another
    // catalogue through even when state and data are the same.
    if (shown_ == look)
        return;
    shown_ = look;
    state_ = state;

    const QColor white = QColor::fromRgba(iconColor);
    switch (state_) {
        case State::recording:
            setText(qs(texts->stopRecording()));
            setIcon(MaterialIcons::icon(QStringLiteral("stop"), iconSize, white));
            break;
        case State::ready:
            setText(qs(hasData ? texts->restartRecordingButton() : texts->startRecording()));
            setIcon(MaterialIcons::icon(QStringLiteral("play_arrow"), iconSize, white));
            break;
        case State::notReadyDataKept:
            setText(qs(texts->connectDeviceButton()));
            setIcon(QIcon());
            break;
        case State::notReadyEmpty:
            setText(qs(texts->startRecording()));
            setIcon(MaterialIcons::icon(QStringLiteral("play_arrow"), iconSize,
                                        QColor::fromRgba(disabledIconColor)));
            break;
    }
    // With data kept the button stays enabled, since a press then opens the connect dialog.
    setEnabled(state_ != State::notReadyEmpty);
}

void StartRecordingBtn::onPressed() {
    switch (state_) {
        case State::recording:
            stopBtnClicked();
            break;
        case State::ready:
            runDetached(recordBtnClicked(), "StartRecordingBtn", "Starting a recording");
            break;
        case State::notReadyDataKept:
            services_.showConnectDeviceDialog();
            break;
        case State::notReadyEmpty:
            break;
    }
}

QCoro::Task<> StartRecordingBtn::recordBtnClicked() {
    // The button may be gone by the time the start ends; the services outlive it.
    const QPointer<StartRecordingBtn> self(this);
    const LiveViewServices services = services_;
    // Copied before the wait because the report further down needs it when the button may be gone.
    const bool copMode = copMode_;
    // Carries the exception out of the catch block; if it is still null after the wait, the start
    // succeeded.
    std::exception_ptr failure;
    try {
        // The test gets the device link before the start, so that the link is in place once the
        // recording runs.
        if (copMode) {
            if (self && self->cop_ != nullptr)
                self->cop_->setDeviceConnectionProvider(&services.devices);
            co_await services.devices.startLoggingCop();
        } else
            co_await services.devices.startLogging();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;

    // "Exception: Device not connected", "Bad state: …", as the failure reads.
    const QString text = QString::fromStdString(failureText(failure));
    DebugLog::write("StartRecordingBtn", "Failed to start recording: " + text.toStdString());
    if (services.crashReporter != nullptr) {
        services.crashReporter->captureException(
            QStringLiteral("StartRecordingError"), text,
            {{QStringLiteral("button_action"), QStringLiteral("start_recording")},
             {QStringLiteral("cop_mode"),
              copMode ? QStringLiteral("true") : QStringLiteral("false")},
             {QStringLiteral("error_source"), QStringLiteral("start_recording_btn")}});
    }
    // Logging and reporting do not depend on the button; the snackbar does.
    if (self)
        showErrorSnackbar(services.dialogs, snackbarText(text));
}

void StartRecordingBtn::stopBtnClicked() {
    runDetached(services_.devices.stopLogging(), "StartRecordingBtn", "Stopping the recording");
}

QString StartRecordingBtn::snackbarText(const QString& failure) {
    static const QString prefix = QStringLiteral("Exception: ");
    // Just a leading prefix is cut: "Exception: Device not connected" gives "Device not
    // connected", while a text beginning with "Bad state: " is returned whole.
    return failure.startsWith(prefix) ? failure.mid(prefix.size()) : failure;
}

}  // namespace vg

#include "moc_start_recording_btn.cpp"
