/*
 * Shows the preferences panel and keeps it in step with the user settings and the language. The
 * check box works in two directions: a click goes through change() to the settings provider, and
 * the provider's changed() comes back through follow(). The panel itself only retranslates its
 * title, as the check box looks after its own label.
 */
#include "shell/user_preferences_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "l10n/localization_scope.h"
#include "platform/dialog_host.h"
#include "platform/run_detached.h"
#include "shell/shell_texts.h"
#include "widgets/combined_unit_picker.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {

ToggleHideBodyweightWidget::ToggleHideBodyweightWidget(UserSettingsProvider& settings,
                                                       DialogHost& dialogs, QWidget* parent)
    : QCheckBox(parent), settings_(settings), dialogs_(dialogs) {
    setObjectName(QStringLiteral("hide_bodyweight"));
    setFont(Typeface::font(14));
    setStyleSheet(QStringLiteral("QCheckBox { color: white; spacing: 8px; }"));
    setCursor(Qt::PointingHandCursor);
    // Only the user's own clicks change the setting; follow() sets the tick silently.
    connect(this, &QCheckBox::clicked, this, &ToggleHideBodyweightWidget::change);
    connect(&settings_, &UserSettingsProvider::changed, this, &ToggleHideBodyweightWidget::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &ToggleHideBodyweightWidget::follow);
    follow();
}

// Serves both settings and language changes by setting label and tick together. setChecked() emits
// toggled() but not clicked(), so change() isn't triggered and no dialog appears.
void ToggleHideBodyweightWidget::follow() {
    setText(shellText(shellTexts()->hideBodyweightLabel()));
    setChecked(settings_.hideBodyWeight());
}

// `hide` is the state after the click. The setting is written before the confirmation is started.
void ToggleHideBodyweightWidget::change(bool hide) {
    settings_.setHideBodyWeight(hide);
    const auto texts = shellTexts();
    const QString message =
        shellText(hide ? texts->systemWeightHiddenMessage() : texts->systemWeightShownMessage());
    // The dialog runs detached, so the click handler returns without waiting for it to be closed.
    runDetached(dialogs_.showSuccessDialog(message), "ToggleHideBodyweightWidget",
                "success dialog");
}

// The parts are created without a parent; adding them to the column below makes this panel their
// owner.
UserPreferencesScreen::UserPreferencesScreen(UserSettingsProvider& settings,
                                             ViewDialogHost& dialogs, QWidget* parent)
    : QWidget(parent),
      title_(new QLabel),
      units_(CombinedUnitPicker::forUserSettings(settings, dialogs)),
      hide_(new ToggleHideBodyweightWidget(settings, dialogs)) {
    setObjectName(QStringLiteral("user_preferences_screen"));
    setFixedWidth(boxWidth);
    ovBoxDecoration().applyTo(*this);
    title_->setObjectName(QStringLiteral("preferences_title"));
    title_->setFont(Typeface::font(20, QFont::DemiBold));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(units_);
    column->addWidget(hide_);
    // One lambda sets the title now and again on each language change.
    auto retext = [this] { title_->setText(shellText(shellTexts()->preferencesTitle())); };
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this, retext);
    retext();
}

}  // namespace vg

#include "moc_user_preferences_screen.cpp"
