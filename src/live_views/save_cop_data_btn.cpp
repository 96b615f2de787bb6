/*
 * A push button whose enabled state follows the balance test and whose press runs the callback
 * given at construction. Changes of the test or the language lead to rebuild(), which sets text
 * and state anew.
 */
#include "live_views/save_cop_data_btn.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/cop_provider.h"
#include "live_views/recording_button_style.h"

namespace vg {

SaveCopDataBtn::SaveCopDataBtn(CopProvider& cop, std::function<void()> openSaving, QWidget* parent)
    : QPushButton(parent), cop_(cop), openSaving_(std::move(openSaving)) {
    setObjectName(QStringLiteral("save_cop_data_btn"));
    recording_button_style::apply(*this);
    // Replaces the height of 42 that the shared look has just set, so it has to come after
    // apply().
    setFixedHeight(buttonHeight);
    connect(&cop_, &CopProvider::changed, this, &SaveCopDataBtn::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &SaveCopDataBtn::rebuild);
    }
    connect(this, &QPushButton::clicked, this, &SaveCopDataBtn::saveDataBtnClicked);
    rebuild();
}

void SaveCopDataBtn::rebuild() {
    setText(QString::fromStdString(AppLocalizations::of()->saveData()));
    // The trial of the test just finished is saved once its analysis is in.
    setEnabled(cop_.currentTrial().has_value() && !cop_.isAnalysing());
}

void SaveCopDataBtn::saveDataBtnClicked() {
    // The method is public and may run without a click on an enabled button, so the conditions are
    // tested again; calling an empty std::function would throw.
    if (cop_.currentTrial() && !cop_.isAnalysing() && openSaving_)
        openSaving_();
}

}  // namespace vg

#include "moc_save_cop_data_btn.cpp"
