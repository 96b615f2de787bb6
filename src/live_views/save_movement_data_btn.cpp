/*
 * Shows an analyse button that hands a finished golf swing recording to the golf action registered
 * in the navigation. Signals from the container, the choice provider and the language scope lead
 * to rebuild(), which derives visibility, enabled state and text from current values and keeps no
 * copy of them. A press goes through onPressed(), which tests for the second plate once more
 * before dispatching.
 */
#include "live_views/save_movement_data_btn.h"

#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "live_views/recording_button_style.h"
#include "live_views/results_navigation.h"
#include "platform/dialog_host.h"
#include "widgets/view_dialog_host.h"

namespace vg {

SaveMovementDataBtn::SaveMovementDataBtn(LiveViewServices services, QWidget* parent)
    : QPushButton(parent), services_(services) {
    setObjectName(QStringLiteral("save_movement_data_btn"));
    recording_button_style::apply(*this);
    setFixedHeight(54);
    connect(&services_.container, &ForceDataContainer::changed, this,
            &SaveMovementDataBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &SaveMovementDataBtn::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &SaveMovementDataBtn::rebuild);
    connect(&services_.choice, &ChoiceProvider::changed, this, &SaveMovementDataBtn::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &SaveMovementDataBtn::rebuild);
    }
    connect(this, &QPushButton::clicked, this, &SaveMovementDataBtn::onPressed);
    rebuild();
}

bool SaveMovementDataBtn::recordingHasSecondPlate() const {
    // A missing device or missing metadata counts as no second plate, because the chain stops at
    // the first null.
    const auto& device = services_.container.loggedDevice();
    return device && device->metaData && device->metaData->anotherConnected;
}

void SaveMovementDataBtn::rebuild() {
    const ForceDataContainer& container = services_.container;
    setVisible(container.loggedDevice() != nullptr);
    // Strictly more than the minimum: 50 samples leave the button disabled, 51 can enable it.
    // Recording must also have stopped.
    setEnabled(container.loggedSamples().size() > minimumSamples && !container.isLogging() &&
               services_.choice.movementAnalysisMode() == MovementAnalysisMode::golfSwing &&
               recordingHasSecondPlate());
    setText(QString::fromStdString(AppLocalizations::of()->analyse()));
}

void SaveMovementDataBtn::onPressed() {
    // The enabled state dates from the last rebuild, so the device is asked again at the press;
    // without a second plate the user gets an explanation instead of results.
    if (!recordingHasSecondPlate()) {
        const auto texts = AppLocalizations::of();
        TitledSnackbar snackbar;
        snackbar.title = QString::fromStdString(texts->golfAnalysis());
        snackbar.message = QString::fromStdString(texts->golfSwingRequiresDualPlates());
        snackbar.color = snackbar_colors::orange;
        services_.dialogs.showSnackbar(snackbar);
        return;
    }
    if (!services_.navigation.runAction(AnalysisType::golf))
        DebugLog::write("SaveMovementDataBtn", "No golf swing results to open");
}

}  // namespace vg

#include "moc_save_movement_data_btn.cpp"
