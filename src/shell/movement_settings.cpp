/*
 * Binds two settings panels, a mode drop-down and a symmetry slider, to the same `ChoiceProvider`.
 * A user's change is written to the provider; its `changed` signal, like a language change, runs
 * each panel's `follow`, which reads the state back and shows the panel while the picked type is
 * movement. Each panel keeps that round trip from looping in its own way: the drop-down with a
 * flag, the slider by comparing values.
 */
#include "shell/movement_settings.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "l10n/localization_scope.h"
#include "shell/build_settings_row.h"
#include "shell/shell_texts.h"
#include "widgets/info_icon_button.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

// The position here is the row in the drop-down, so this order maps rows to modes both ways. A
// mode added here also needs its own name in `displayName`.
constexpr MovementAnalysisMode kMovementModes[] = {MovementAnalysisMode::none,
                                                   MovementAnalysisMode::golfSwing};

}  // namespace

// Every mode other than golf swing gets the "None" text, so a new mode would carry the wrong name
// until it has a branch here.
std::string displayName(MovementAnalysisMode mode, const AppLocalizations& texts) {
    return mode == MovementAnalysisMode::golfSwing ? texts.movementAnalysisModeGolfSwing()
                                                   : texts.movementAnalysisModeNone();
}

MovementAnalysisModePicker::MovementAnalysisModePicker(ChoiceProvider& choice, QWidget* parent)
    : QWidget(parent), choice_(choice), title_(new QLabel), modes_(new QComboBox) {
    setObjectName(QStringLiteral("movement_analysis_mode_picker"));
    ovBoxDecoration().applyTo(*this);
    title_->setObjectName(QStringLiteral("analysis_mode_title"));
    title_->setFont(Typeface::font(12, QFont::Light));
    title_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    modes_->setObjectName(QStringLiteral("movement_analysis_mode"));
    modes_->setFont(Typeface::font(13));
    modes_->setView(new QListView);
    modes_->setStyleSheet(QStringLiteral(
        "QComboBox { background: #354150; color: white; border: 1px solid rgba(255,255,255,0.12);"
        " border-radius: 8px; padding: 4px 8px; }"
        "QComboBox QAbstractItemView { background: #354150; color: white; }"));
    // Rows are added without text, which `follow` supplies in the current language. They are added
    // before the signal is connected, because the first one moves the index to 0 and would
    // overwrite the stored mode with `none`.
    for (std::size_t i = 0; i < std::size(kMovementModes); ++i)
        modes_->addItem(QString());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(2);
    column->addWidget(title_);
    column->addWidget(modes_);
    connect(modes_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Ignores index changes made by `follow` as well as -1, which the box reports when nothing
        // is selected.
        if (following_ || index < 0 || index >= static_cast<int>(std::size(kMovementModes)))
            return;
        choice_.setMovementAnalysisMode(kMovementModes[index]);
    });
    connect(&choice_, &ChoiceProvider::changed, this, &MovementAnalysisModePicker::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &MovementAnalysisModePicker::follow);
    follow();
}

void MovementAnalysisModePicker::follow() {
    setShownInParent(*this, choice_.pickedAnalysisType() == AnalysisType::movement);
    const auto texts = shellTexts();
    // Held over the whole update: `setCurrentIndex` emits at once, and without the flag the
    // handler would write the mode straight back to the provider.
    following_ = true;
    title_->setText(shellText(texts->analysisMode()));
    for (std::size_t i = 0; i < std::size(kMovementModes); ++i) {
        modes_->setItemText(static_cast<int>(i), shellText(displayName(kMovementModes[i], *texts)));
        if (kMovementModes[i] == choice_.movementAnalysisMode())
            modes_->setCurrentIndex(static_cast<int>(i));
    }
    following_ = false;
}

MovementSymmetryThresholdSlider::MovementSymmetryThresholdSlider(ChoiceProvider& choice,
                                                                 Clock& clock, QWidget* parent)
    : QWidget(parent), choice_(choice) {
    setObjectName(QStringLiteral("movement_symmetry_threshold"));
    ovBoxDecoration().applyTo(*this);
    // The range 1 to 50 in steps of 0.5 gives 98 steps: 1.0, 1.5 and so on up to 50.0. The label
    // stays empty until `follow` runs at the end of the constructor.
    row_ = new BuildSettingsRow({
        .value = choice_.movementSymmetryThreshold(),
        .minimum = 1,
        .maximum = 50,
        .step = 0.5,
        .decimals = 1,
        .label = {},
        .unit = QStringLiteral("%"),
        .onChanged = [this](double value) { choice_.setMovementSymmetryThreshold(value); },
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(row_);
    info_ = new InfoIconButton(shellText(shellTexts()->movementSymmetryThresholdTooltip()), clock,
                               QStringLiteral("info_outline"), 16, shellWhite(0.24), 16, this);
    info_->setObjectName(QStringLiteral("movement_symmetry_info"));
    // Outside any layout the icon keeps a new widget's default size unless told its own.
    info_->adjustSize();
    // Keeps the icon above the row, which fills the panel beneath it and may overlap it.
    info_->raise();
    connect(&choice_, &ChoiceProvider::changed, this, &MovementSymmetryThresholdSlider::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &MovementSymmetryThresholdSlider::follow);
    follow();
}

void MovementSymmetryThresholdSlider::follow() {
    setShownInParent(*this, choice_.pickedAnalysisType() == AnalysisType::movement);
    row_->setLabel(shellText(shellTexts()->acceptedSymmetry()), QStringLiteral("%"));
    // A value that came from the row and was stored unchanged compares equal, so the row is not
    // set again while the user is moving it.
    if (row_->value() != choice_.movementSymmetryThreshold())
        row_->setValue(choice_.movementSymmetryThreshold());
}

// The icon is in no layout, so it is placed again at each size change, including the one delivered
// before the first show. In a panel 300 wide, an icon 24 wide goes to x = 300 - 24 - 4 = 272.
void MovementSymmetryThresholdSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Over the top-right corner, 4 pixels in from the top and the right edge.
    info_->move(width() - info_->width() - 4, 4);
}

}  // namespace vg

#include "moc_movement_settings.cpp"
