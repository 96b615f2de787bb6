/*
 * Builds a number field with its own minus and plus buttons and reports changes through one
 * callback. Button presses go through stepBy() into the spin box, typed text enters it directly,
 * and its valueChanged signal is the single way to onChanged. The spin box holds the current
 * value, while options_ keeps the bounds and the step that stepBy() counts with. The showing_ flag
 * mutes the callback while setValue() puts in a value from outside.
 */
#include "shell/build_settings_row.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/shell_texts.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

QToolButton* settingsRowStepButton(const QString& icon, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(MaterialIcons::icon(icon, 18, Qt::white));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(28, 32);
    button->setCursor(Qt::PointingHandCursor);
    // Holding the button down repeats its clicked signal, so the value keeps stepping until
    // release.
    button->setAutoRepeat(true);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; }"
                       "QToolButton:hover { background: rgba(86,206,240,0.2);"
                       " border-radius: 6px; }"));
    return button;
}

}  // namespace

BuildSettingsRow::BuildSettingsRow(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      label_(new QLabel),
      minus_(settingsRowStepButton(QStringLiteral("remove"), QStringLiteral("settings_row_minus"))),
      field_(new QDoubleSpinBox),
      unit_(new QLabel),
      plus_(settingsRowStepButton(QStringLiteral("add"), QStringLiteral("settings_row_plus"))) {
    setObjectName(QStringLiteral("build_settings_row"));
    label_->setObjectName(QStringLiteral("settings_row_label"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(Typeface::font(12));
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(shellCss(shellWhite(0.7))));
    field_->setObjectName(QStringLiteral("settings_row_value"));
    field_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field_->setAlignment(Qt::AlignCenter);
    // The decimals come before the range because QDoubleSpinBox rounds its bounds to the decimals
    // it has at that moment.
    field_->setDecimals(options_.decimals);
    field_->setRange(options_.minimum, options_.maximum);
    field_->setSingleStep(options_.step);
    field_->setFont(Typeface::font(14));
    field_->setFrame(false);
    field_->setStyleSheet(
        QStringLiteral("QDoubleSpinBox { background: transparent; color: white;"
                       " border: none; }"));
    field_->setMinimumWidth(48);
    unit_->setObjectName(QStringLiteral("settings_row_unit"));
    unit_->setFont(Typeface::font(13));
    unit_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));

    auto* fieldFrame = new QFrame;
    fieldFrame->setObjectName(QStringLiteral("settings_row_field"));
    fieldFrame->setStyleSheet(QStringLiteral("QFrame#settings_row_field { background: %1;"
                                             " border-radius: 8px; }")
                                  .arg(QColor::fromRgba(fieldColor).name()));
    auto* inField = new QHBoxLayout(fieldFrame);
    inField->setContentsMargins(4, 2, 8, 2);
    inField->setSpacing(2);
    inField->addWidget(minus_);
    inField->addWidget(field_, 1);
    inField->addWidget(unit_);
    inField->addWidget(plus_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label_);
    column->addWidget(fieldFrame);

    setLabel(options_.label, options_.unit);
    // The initial value is set before valueChanged is connected, so building a row reports
    // nothing.
    setValue(options_.value);
    connect(minus_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(plus_, &QToolButton::clicked, this, [this] { stepBy(1); });
    // The spin box tracks the keyboard by default, so onChanged can also get the values in between
    // while a number is typed.
    connect(field_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!showing_)
            options_.onChanged(value);
    });
}

double BuildSettingsRow::value() const {
    return field_->value();
}

void BuildSettingsRow::setValue(double value) {
    // valueChanged is emitted inside the field's setValue(), so the flag has to be up around
    // exactly this call. The field itself limits the value to its range and rounds it to its
    // decimals.
    showing_ = true;
    field_->setValue(value);
    showing_ = false;
}

void BuildSettingsRow::setLabel(const QString& label, const QString& unit) {
    options_.label = label;
    options_.unit = unit;
    label_->setText(label);
    unit_->setText(unit);
}

QString BuildSettingsRow::valueText() const {
    // The unit is not part of this text, since it sits in a label of its own.
    return field_->text();
}

// The step divides here, so it must not be zero. From a minimum of 0 with step 5, a typed 7 plus
// one step is 12, which is 2.4 steps and snaps to 10.
void BuildSettingsRow::stepBy(int steps) {
    // Counted in whole steps from the minimum, so that repeated presses never drift.
    const double next =
        std::clamp(value() + steps * options_.step, options_.minimum, options_.maximum);
    const double snapped =
        options_.minimum + std::round((next - options_.minimum) / options_.step) * options_.step;
    // Rounding can pass a bound again: with range 0 to 10 and step 4, going up from 8 gives 10, or
    // 2.5 steps, which rounds to 12 and is cut back to 10. The field is set directly, not through
    // setValue(), so that onChanged hears of the press; at a bound the value stays and nothing is
    // reported.
    field_->setValue(std::clamp(snapped, options_.minimum, options_.maximum));
}

}  // namespace vg

#include "moc_build_settings_row.cpp"
