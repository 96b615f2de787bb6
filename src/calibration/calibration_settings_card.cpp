/*
 * Shows a titled, digits-only weight field with a hint below it and reports what the user types.
 * Text flows out through the onEdited callback and back in through setText, which does not trigger
 * the callback.
 */
#include "calibration/calibration_settings_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "widgets/scaled_font.h"

namespace vg {

CalibrationSettingsCard::CalibrationSettingsCard(std::function<void(std::string)> onEdited,
                                                 QWidget* parent)
    : QFrame(parent), field_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("calibration_settings"));
    calibration_style::styleCard(this);
    auto* label = new QLabel(QStringLiteral("Target Weight (gram)"), this);
    calibration_style::styleTitle(label);
    auto* hint =
        new QLabel(QStringLiteral("(Enter the weight you are using for calibration)"), this);
    calibration_style::styleCaption(hint);
    hint->setWordWrap(true);

    field_->setObjectName(QStringLiteral("target_weight_field"));
    // The pattern also accepts an empty field and sets no upper limit, so the callback has to cope
    // with "" and with very long numbers.
    field_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field_));
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont font = scaledFont(field_->font(), 1.8);
    font.setBold(true);
    field_->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(hint);
    // Takes up spare height, keeping the three widgets together at the top.
    layout->addStretch();
    // textEdited fires for user edits only, unlike textChanged, so a setText from the callback
    // cannot loop back here.
    connect(
        field_, &QLineEdit::textEdited, this,
        [onEdited = std::move(onEdited)](const QString& text) { onEdited(text.toStdString()); });
}

void CalibrationSettingsCard::setText(const std::string& text) {
    const QString value = QString::fromStdString(text);
    // Setting the same text again would move the cursor to the end while the user edits in the
    // middle.
    if (field_->text() != value)
        field_->setText(value);
}

}  // namespace vg
