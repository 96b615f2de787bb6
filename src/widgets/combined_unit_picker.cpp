/*
 * Shows the chosen units as one line of text and opens a dialog to change them. A choice travels
 * from the dialog through the actions to their owner, and comes back to the label only through
 * setValues(). For user settings, forUserSettings() closes that circle with the provider's changed
 * signal.
 */
#include "widgets/combined_unit_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "account/user_settings_provider.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/run_detached.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {
namespace {

QString formulaShortName(AsymmetryFormula formula) {
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return QStringLiteral("SI");
        case AsymmetryFormula::limbSymmetryIndex:
            return QStringLiteral("LSI");
        case AsymmetryFormula::asymmetryIndex:
            return QStringLiteral("AI");
    }
    // Reached only by a value outside the enum. Without a default case, a compiler with switch
    // warnings enabled can point out a formula that was added but not handled.
    return {};
}

}  // namespace

CombinedUnitPicker::CombinedUnitPicker(ForceUnit force, DistanceUnit distance,
                                       AsymmetryFormula formula, UnitPickerActions actions,
                                       ViewDialogHost& dialogs, QWidget* parent)
    : QWidget(parent),
      force_(force),
      distance_(distance),
      formula_(formula),
      actions_(std::move(actions)),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("combined_unit_picker"));
    // A plain QWidget subclass needs this attribute for the style sheet's border to be painted.
    setAttribute(Qt::WA_StyledBackground, true);
    // The rule is tied to the object name, so the labels inside do not get a border of their own.
    setStyleSheet(
        QStringLiteral("#combined_unit_picker { border: 1px solid rgba(158,158,158,77);"
                       " border-radius: 8px; }"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 10, 8);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("unit_summary"));
    summary_->setFont(Typeface::font(Typeface::bodyMedium));
    auto* gear = new QLabel;
    gear->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("settings"), 16, QColor(0x9E, 0x9E, 0x9E)));
    row->addWidget(summary_, 1);
    row->addWidget(gear);
    // Must come after summary_ is created, because setValues() writes to that label.
    setValues(force, distance, formula);
}

// The actions and the connection hold the settings by reference, so the settings must outlive the
// picker and any dialog that still uses copies of the actions.
CombinedUnitPicker* CombinedUnitPicker::forUserSettings(UserSettingsProvider& settings,
                                                        ViewDialogHost& dialogs, QWidget* parent) {
    UnitPickerActions actions{
        [&settings](ForceUnit unit) { settings.updateSelectedUnit(unit); },
        [&settings](DistanceUnit unit) { settings.updateSelectedJumpHeightUnit(unit); },
        [&settings](AsymmetryFormula formula) { settings.updateAsymmetryFormula(formula); }};
    auto* picker =
        new CombinedUnitPicker(settings.selectedUnit(), settings.selectedJumpHeightUnit(),
                               settings.asymmetryFormula(), std::move(actions), dialogs, parent);
    // With the picker as context object, the connection ends when the picker is destroyed. Changes
    // made elsewhere in the settings reach the label the same way as choices from the dialog.
    connect(&settings, &UserSettingsProvider::changed, picker, [picker, &settings] {
        picker->setValues(settings.selectedUnit(), settings.selectedJumpHeightUnit(),
                          settings.asymmetryFormula());
    });
    return picker;
}

QString CombinedUnitPicker::summary(ForceUnit force, DistanceUnit distance,
                                    AsymmetryFormula formula) {
    return QString::fromStdString(CloudModelsLocalizations::of()->units()) + QStringLiteral(" (") +
           QString::fromStdString(toString(force)) + QStringLiteral(", ") +
           QString::fromStdString(toString(distance)) + QStringLiteral(") · ") +
           formulaShortName(formula);
}

// Updates the stored values along with the text, since the next dialog is built from these fields.
// It calls no action, so following the settings cannot write back to them.
void CombinedUnitPicker::setValues(ForceUnit force, DistanceUnit distance,
                                   AsymmetryFormula formula) {
    force_ = force;
    distance_ = distance;
    formula_ = formula;
    summary_->setText(summary(force, distance, formula));
}

QString CombinedUnitPicker::summaryText() const {
    return summary_->text();
}

void CombinedUnitPicker::mouseReleaseEvent(QMouseEvent* event) {
    // The release has to fall inside the box, so dragging out before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showUnitPickerDialog();
    QWidget::mouseReleaseEvent(event);
}

void CombinedUnitPicker::showUnitPickerDialog() {
    DialogRequest request;
    request.name = QString::fromLatin1(dialogName);
    // The dialog's close callback captures the host directly and therefore does not need the
    // picker.
    ViewDialogHost* dialogs = &dialogs_;
    // The fields are read when the host calls this function, not when the request is made.
    request.build = [this, dialogs] {
        return new UnitPickerDialog(force_, distance_, formula_, actions_, [dialogs] {
            dialogs->closeDialog(QString::fromLatin1(dialogName));
        });
    };
    // Nobody waits for the dialog: every choice is handed over as it is made.
    runDetached(
        [](ViewDialogHost& host, DialogRequest request) -> QCoro::Task<> {
            // The host and the request are parameters, not captures: a coroutine keeps its
            // parameters in its own frame, while captures would be lost with the temporary lambda
            // once it suspends.
            co_await host.openWidgetDialog(std::move(request));
        }(dialogs_, std::move(request)),
        "CombinedUnitPicker", "unit picker dialog");
}

}  // namespace vg

#include "moc_combined_unit_picker.cpp"
