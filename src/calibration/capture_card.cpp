/*
 * Shows the known weight and the capture button, and reports edits and presses through two
 * callbacks. The weight flows in through setInputs but is written to the field just once per
 * showing, so later updates do not overwrite what the user is typing. The flag fieldFilled_
 * carries that rule: showEvent or setInputs sets it on filling, and hideEvent clears it.
 */
#include "calibration/capture_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "calibration/spinner_icon_button.h"
#include "calibration/calibration_style.h"
#include "calibration/glyph_icon.h"
#include "core/number_format.h"

namespace vg {

CaptureCard::CaptureCard(Clock& clock, std::function<void(double)> setWeightKg,
                         std::function<void()> capture, QWidget* parent)
    : QFrame(parent), weight_(new QLineEdit(this)), capture_(new SpinnerIconButton(clock, this)) {
    setObjectName(QStringLiteral("capture_card"));
    calibration_style::styleCard(this);
    auto* title =
        new QLabel(QStringLiteral("3. Place the test weight near the center, then Capture"), this);
    calibration_style::styleTitle(title);
    auto* note = new QLabel(QStringLiteral("The weight value below is only saved to the audit "
                                           "record — the actual targets come from the reference "
                                           "plate."),
                            this);
    note->setWordWrap(true);
    calibration_style::styleCaption(note);
    auto* label = new QLabel(QStringLiteral("Known weight (kg)"), this);
    calibration_style::styleCaption(label);
    weight_->setObjectName(QStringLiteral("known_weight_field"));
    weight_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    weight_->setMaximumWidth(200);
    capture_->setObjectName(QStringLiteral("capture_button"));
    capture_->setRestingIcon(
        GlyphIcon::icon(GlyphIcon::Glyph::filledCircle, calibration_style::onAccent));
    calibration_style::styleFilledButton(capture_);

    auto* field = new QVBoxLayout;
    field->setSpacing(4);
    field->addWidget(label);
    field->addWidget(weight_);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addLayout(field);
    // Aligned to the bottom, so the button lines up with the field and not with the caption above
    // the field.
    row->addWidget(capture_, 0, Qt::AlignBottom);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addLayout(row);

    // The textEdited signal fires for the user's edits but not for setText, so filling the field
    // from code does not report a weight back.
    connect(weight_, &QLineEdit::textEdited, this,
            [setWeightKg = std::move(setWeightKg)](const QString& text) {
                // Runs on each edit, not just at the end. When the text does not parse, as with
                // "abc", 0.0 is reported.
                setWeightKg(parseDouble(text.toStdString()).value_or(0.0));
            });
    connect(capture_, &QPushButton::clicked, this, [capture = std::move(capture)] { capture(); });
}

void CaptureCard::setInputs(const Inputs& inputs) {
    // Stored even when the field is left alone, so that the next showEvent has the latest weight
    // to fill in.
    weightKg_ = inputs.referenceWeightKg;
    if (!fieldFilled_ && isVisible()) {
        // Zero or a negative weight leaves the field empty, and other weights appear without
        // decimals: 20.0 gives "20".
        weight_->setText(weightKg_ > 0 ? QString::fromStdString(formatFixed(weightKg_, 0))
                                       : QString());
        fieldFilled_ = true;
    }
    // Both controls are locked during a capture, so the weight cannot be edited and a second
    // capture cannot be started from here.
    const bool editable = inputs.captureEnabled && !inputs.capturing;
    weight_->setEnabled(editable);
    capture_->setEnabled(editable);
    capture_->setBusy(inputs.capturing);
    capture_->setText(inputs.capturing ? QStringLiteral("Capturing...")
                                       : QStringLiteral("Capture (1 s)"));
}

void CaptureCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Covers inputs that arrived while the card was hidden: setInputs only stored the weight then,
    // and it reaches the field here.
    if (!fieldFilled_) {
        weight_->setText(weightKg_ > 0 ? QString::fromStdString(formatFixed(weightKg_, 0))
                                       : QString());
        fieldFilled_ = true;
    }
}

void CaptureCard::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Gone from the screen: the next showing takes the controller's weight again.
    fieldFilled_ = false;
}

}  // namespace vg
