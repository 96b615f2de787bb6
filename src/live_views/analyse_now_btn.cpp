/*
 * Decides whether the view-results button is shown and enabled, and sends a click to the action of
 * the picked analysis. Signals from the container, the choice, the devices, the navigation and the
 * locale all lead to one rebuild that works everything out again from the current state and keeps
 * just the kind, which a click reads later. The jump path opens its page and triggers the full
 * analysis itself; the other paths hand over to the navigation's action for their type.
 */
#include "live_views/analyse_now_btn.h"

#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/recording_button_style.h"
#include "live_views/results_navigation.h"
#include "platform/dialog_host.h"
#include "widgets/view_dialog_host.h"

namespace vg {

AnalyseNowBtn::AnalyseNowBtn(LiveViewServices services, QWidget* parent)
    : QPushButton(parent), services_(services) {
    setObjectName(QStringLiteral("analyse_now_btn"));
    recording_button_style::apply(*this);
    connect(&services_.container, &ForceDataContainer::changed, this, &AnalyseNowBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &AnalyseNowBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &AnalyseNowBtn::rebuild);
    connect(&services_.choice, &ChoiceProvider::changed, this, &AnalyseNowBtn::rebuild);
    connect(&services_.devices, &DeviceConnectionProvider::changed, this, &AnalyseNowBtn::rebuild);
    connect(&services_.navigation, &ResultsNavigation::analysingChanged, this,
            &AnalyseNowBtn::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &AnalyseNowBtn::rebuild);
    }
    connect(this, &QPushButton::clicked, this, &AnalyseNowBtn::onPressed);
    // Gives the button its text, visibility and enabled state before the first signal arrives.
    rebuild();
}

// Logged samples decide first, so a recording keeps its kind even when a different device is
// connected afterwards. Samples without a logged device count as a plate; the connected device is
// not asked in that case.
DeviceType AnalyseNowBtn::deviceKind() const {
    const ForceDataContainer& container = services_.container;
    if (!container.loggedSamples().empty())
        return container.loggedDevice() ? container.loggedDevice()->deviceType : DeviceType::plate;
    const auto connected = services_.devices.connectedDevice();
    return connected ? connected->deviceType : DeviceType::plate;
}

// Asks the device stored with the recording, not the connected one. A missing device or missing
// metadata counts as no second plate.
bool AnalyseNowBtn::recordingHasSecondPlate() const {
    const auto& device = services_.container.loggedDevice();
    return device && device->metaData && device->metaData->anotherConnected;
}

void AnalyseNowBtn::rebuild() {
    const AnalysisType picked = services_.choice.pickedAnalysisType();
    // These two types win over the device. For the others the device decides: with jump picked and
    // a device that is not a plate, the kind is onlyIsometrics and a click opens the isometric
    // results.
    if (picked == AnalysisType::movement)
        kind_ = Kind::movement;
    else if (picked == AnalysisType::centerOfPressure)
        kind_ = Kind::centerOfPressure;
    else
        kind_ = deviceKind() == DeviceType::plate ? Kind::viewResults : Kind::onlyIsometrics;
    // Their own save and analyse buttons take this place.
    setVisible(kind_ == Kind::viewResults || kind_ == Kind::onlyIsometrics);

    // The limit itself is not enough: 50 samples leave the button disabled, 51 can enable it.
    const ForceDataContainer& container = services_.container;
    // Results still being made after the stop are not opened half done.
    setEnabled(container.loggedSamples().size() > minimumSamples && !container.isLogging() &&
               container.loggedDevice() != nullptr &&
               !services_.navigation.isAnalysing(services_.choice.pickedAnalysisType()));
    setText(QString::fromStdString(AppLocalizations::of()->viewResults()));
}

// Acts on the kind of the last rebuild; the two hidden kinds do nothing here.
void AnalyseNowBtn::onPressed() {
    if (kind_ == Kind::onlyIsometrics)
        isometricAnalysisClicked();
    else if (kind_ == Kind::viewResults)
        btnClicked();
}

void AnalyseNowBtn::btnClicked() {
    switch (services_.choice.pickedAnalysisType()) {
        case AnalysisType::jump:
            jumpAnalysisClicked();
            break;
        case AnalysisType::pogo:
            pogoAnalysisClicked();
            break;
        case AnalysisType::isometric:
            isometricAnalysisClicked();
            break;
        // Golf and movement share one path, which runs the golf action. A click gets here for golf
        // only, since onPressed() ignores the movement kind.
        case AnalysisType::golf:
        case AnalysisType::movement:
            movementAnalysisClicked();
            break;
        case AnalysisType::centerOfPressure:
            break;
    }
}

void AnalyseNowBtn::jumpAnalysisClicked() {
    // The page is scheduled first; the calls below run before it is pushed.
    services_.navigation.openResultsPage(AnalysisType::jump);
    services_.navigation.clearResults({AnalysisType::isometric, AnalysisType::pogo});
    services_.liveJump.triggerFullAnalysis();
}

void AnalyseNowBtn::pogoAnalysisClicked() {
    // Also true when the recording has no device, so that case shows the message too. Nothing has
    // been opened or cleared at this point.
    if (!recordingHasSecondPlate()) {
        const auto texts = AppLocalizations::of();
        showDualPlateSnackbar(texts->comingSoon(), texts->pogoJumpsOnlyDualPlate());
        return;
    }
    if (!services_.navigation.runAction(AnalysisType::pogo))
        DebugLog::write("AnalyseNowBtn", "No pogo results to open");
}

void AnalyseNowBtn::isometricAnalysisClicked() {
    if (!services_.navigation.runAction(AnalysisType::isometric))
        DebugLog::write("AnalyseNowBtn", "No isometric results to open");
}

void AnalyseNowBtn::movementAnalysisClicked() {
    // Unlike the pogo path, a recording without a device ends silently; the message is kept for a
    // known device without a second plate.
    if (!services_.container.loggedDevice())
        return;
    if (!recordingHasSecondPlate()) {
        const auto texts = AppLocalizations::of();
        showDualPlateSnackbar(texts->golfAnalysis(), texts->golfSwingRequiresDualPlates());
        return;
    }
    if (!services_.navigation.runAction(AnalysisType::golf))
        DebugLog::write("AnalyseNowBtn", "No golf swing results to open");
}

void AnalyseNowBtn::showDualPlateSnackbar(const std::string& title, const std::string& message) {
    TitledSnackbar snackbar;
    snackbar.title = QString::fromStdString(title);
    snackbar.message = QString::fromStdString(message);
    snackbar.color = snackbar_colors::orange;
    services_.dialogs.showSnackbar(snackbar);
}

}  // namespace vg

#include "moc_analyse_now_btn.cpp"
