/*
 * Builds the picker from three unit sections, a formula card and a Close button. A click on a
 * choice goes through its section, which turns the position back into a value; the lambda given
 * here stores that value and then calls the owner's action. A second handler on the same click
 * moves the highlight. The formula choice also updates the card.
 */
#include "widgets/unit_picker_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "widgets/formula_card.h"
#include "widgets/typeface.h"
#include "widgets/unit_section.h"

namespace vg {
namespace {

// The formula choices show these abbreviations, while the other two rows take their labels from
// the localizations. A value outside the three cases gives an empty label.
QString shortFormulaName(AsymmetryFormula formula) {
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return QStringLiteral("SI");
        case AsymmetryFormula::limbSymmetryIndex:
            return QStringLiteral("LSI");
        case AsymmetryFormula::asymmetryIndex:
            return QStringLiteral("AI");
    }
    return {};
}

}  // namespace

UnitPickerDialog::UnitPickerDialog(ForceUnit force, DistanceUnit distance, AsymmetryFormula formula,
                                   UnitPickerActions actions, std::function<void()> onClose,
                                   QWidget* parent)
    : QWidget(parent),
      currentForceUnit_(force),
      currentDistanceUnit_(distance),
      currentAsymmetryFormula_(formula),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("unit_picker_dialog"));
    // A plain QWidget subclass paints no stylesheet background without this attribute. The
    // selector by object name keeps the background and radius off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#unit_picker_dialog { background: #252F39; border-radius: 8px; }"));
    const auto texts = CloudModelsLocalizations::of();
    auto text = [](const std::string& s) { return QString::fromStdString(s); };

    // Grams is not offered: a stored grams highlights no force choice.
    forceSection_ = makeUnitSection<ForceUnit>(
        QStringLiteral("fitness_center"), text(texts->preferredForceUnit()),
        {ForceUnit::kilogram, ForceUnit::newton, ForceUnit::lbs}, force,
        [this](ForceUnit unit) {
            // Stored before the owner is called, so an owner that reads currentForceUnit() inside
            // its action sees the new unit.
            currentForceUnit_ = unit;
            actions_.onForceUnitChanged(unit);
        },
        [&texts](ForceUnit unit) {
            // Capturing the local texts by reference works because makeUnitSection calls the label
            // function only while it builds the list and does not keep it.
            return QString::fromStdString(ForceUnitPresentation::toLongString(unit, *texts));
        });
    // The value type is spelled out because it cannot be deduced from lambdas passed as
    // std::function. With meters current the section starts at index 0; a click on the third box
    // passes 2, which becomes inches.
    distanceSection_ = makeUnitSection<DistanceUnit>(
        QStringLiteral("straighten"), text(texts->jumpHeightUnitPickerTitle()),
        {DistanceUnit::meters, DistanceUnit::cm, DistanceUnit::inches}, distance,
        [this](DistanceUnit unit) {
            currentDistanceUnit_ = unit;
            actions_.onDistanceUnitChanged(unit);
        },
        [&texts](DistanceUnit unit) {
            return QString::fromStdString(DistanceUnitPresentation::toLongString(unit, *texts));
        });
    formulaSection_ = makeUnitSection<AsymmetryFormula>(
        QStringLiteral("compare_arrows"), text(texts->asymmetryFormulaSectionTitle()),
        {AsymmetryFormula::signedSymmetryIndex, AsymmetryFormula::limbSymmetryIndex,
         AsymmetryFormula::asymmetryIndex},
        formula,
        [this](AsymmetryFormula chosen) {
            currentAsymmetryFormula_ = chosen;
            // card_ is created further down. This is in order because the lambda runs on a click,
            // not while the section is built.
            card_->setFormula(chosen);
            actions_.onAsymmetryFormulaChanged(chosen);
        },
        shortFormulaName);
    // A row shows its new current choice at once.
    auto follow = [](UnitSection* section) {
        // Connected after the section's own click handler, and Qt runs handlers in the order of
        // connection. The owner's action therefore runs first and the highlight moves afterwards.
        // Using the section as context drops the connection when the section is destroyed.
        for (int i = 0; i < section->choiceCount(); ++i)
            connect(section->choice(i), &QPushButton::clicked, section,
                    [section, i] { section->setCurrentIndex(i); });
    };
    follow(forceSection_);
    follow(distanceSection_);
    follow(formulaSection_);

    card_ = new FormulaCard(formula, formulaCardWidth);
    close_ = new QPushButton(text(texts->close()));
    close_->setObjectName(QStringLiteral("close_button"));
    close_->setFont(Typeface::font(14, QFont::Medium));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(
        QStringLiteral("QPushButton { color: #56CEF0; background: transparent;"
                       " border: 1.5px solid #56CEF0; border-radius: 4px;"
                       " padding: 8px 16px; }"));
    // Close only reports to the owner; the dialog neither hides nor deletes itself. With an empty
    // onClose the click does nothing.
    connect(close_, &QPushButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    column->addWidget(forceSection_);
    column->addWidget(distanceSection_);
    column->addWidget(formulaSection_);
    column->addWidget(card_, 0, Qt::AlignHCenter);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close_);
    column->addLayout(bottom);
    // Ties the dialog to the size its contents ask for, so it cannot be resized by hand and
    // follows a card whose size hint changes.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vg

#include "moc_unit_picker_dialog.cpp"
