/*
 * Provides the balance test's settings: a hand-painted switch, a target-time row, three condition
 * rows, and two panels that frame them. An edit goes straight to the shared CopConditionsManager,
 * and the widgets read their values back from it in follow, which runs on its change signal, on a
 * change of language and once at construction. Two panels on the same manager therefore show the
 * same state. The panels themselves watch the ChoiceProvider and appear while the
 * centre-of-pressure analysis is picked. Manager and provider are held by reference, so they must
 * outlive these widgets.
 */
#include "shell/cop_settings_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "shell/build_settings_row.h"
#include "shell/shell_texts.h"
#include "widgets/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

ConditionSwitch::ConditionSwitch(QWidget* parent) : QAbstractButton(parent) {
    // A checkable button flips its state before it emits clicked, so the handlers connected to it
    // receive the new state.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The painting derives its proportions from the widget's size, so the size is pinned to the
    // hint of 34 by 20.
    setFixedSize(sizeHint());
}

void ConditionSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // At 34 by 20 the track is 32 wide and 12 high, starting 4 down, and half its height as the
    // corner radius (6) gives fully round ends.
    const QRectF track(1, 4, width() - 2, height() - 8);
    QColor trackColor = isChecked() ? QColor::fromRgba(onColor) : QColor(0x9E, 0x9E, 0x9E);
    // The transparency is set on this copy for the track; the thumb takes its colour anew below
    // and stays opaque.
    trackColor.setAlphaF(isChecked() ? 0.3 : 0.5);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 20 high the thumb is 18 across, taller than the track. Its left edge lies at 1 when off
    // and at 34 - 18 - 1 = 15 when on, which leaves a margin of 1 on either side.
    const double diameter = height() - 2;
    const double x = isChecked() ? width() - diameter - 1 : 1;
    painter.setBrush(isChecked() ? QColor::fromRgba(onColor) : QColor(0xE0, 0xE0, 0xE0));
    painter.drawEllipse(QRectF(x, 1, diameter, diameter));
}

// ---- target time ------------------------------------------------------------------------------

CopTargetTimeSlider::CopTargetTimeSlider(CopConditionsManager& conditions, QWidget* parent)
    : QWidget(parent), conditions_(conditions) {
    setObjectName(QStringLiteral("cop_target_time"));
    row_ = new BuildSettingsRow({
        .value = static_cast<double>(conditions_.conditions().durationSeconds()),
        .minimum = 5,
        .maximum = 60,
        .step = 5,
        .decimals = 0,
        .label = {},
        .unit = {},
        .onChanged =
            [this](double value) {
                // The row works in doubles and the manager in whole seconds. The cast cuts off a
                // fraction, which the values 5, 10 and so on up to 60 do not have.
                conditions_.chosenDurationSecs(static_cast<std::int64_t>(value));
            },
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row_);
    connect(&conditions_, &CopConditionsManager::changed, this, &CopTargetTimeSlider::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &CopTargetTimeSlider::follow);
    // The row was built with an empty label and unit; this call fills them in.
    follow();
}

void CopTargetTimeSlider::follow() {
    const auto texts = shellTexts();
    row_->setLabel(shellText(texts->copTargetTime()),
                   shellText(texts->secondsAbbreviated()).toLower());
    const double seconds = static_cast<double>(conditions_.conditions().durationSeconds());
    // The row is written only when it differs from the manager, so a change that came from the row
    // and already matches is not pushed back into it. Both sides are whole seconds, so comparing
    // doubles exactly is sound.
    if (seconds != row_->value())
        row_->setValue(seconds);
}

// ---- conditions -------------------------------------------------------------------------------

CopConditionsWidget::CopConditionsWidget(CopConditionsManager& conditions, QWidget* parent)
    : QWidget(parent), conditions_(conditions) {
    setObjectName(QStringLiteral("cop_conditions"));
    // addRow appends to layout(), so the column has to be installed before the first row is added.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    eyes_ = addRow(QStringLiteral("eyes_closed"), QStringLiteral("visibility_off"), eyesLabel_);
    surface_ = addRow(QStringLiteral("unstable_surface"), QStringLiteral("warning"), surfaceLabel_);
    task_ = addRow(QStringLiteral("secondary_task"), QStringLiteral("psychology"), taskLabel_);
    // The rows listen to clicked rather than toggled: setChecked in follow emits toggled but not
    // clicked, so showing the manager's state never writes it back as if the user had pressed.
    connect(eyes_, &QAbstractButton::clicked, this,
            [this](bool on) { conditions_.eyesClosed(on); });
    connect(surface_, &QAbstractButton::clicked, this,
            [this](bool on) { conditions_.unstableSurface(on); });
    connect(task_, &QAbstractButton::clicked, this,
            [this](bool on) { conditions_.hasSecondaryTask(on); });
    connect(&conditions_, &CopConditionsManager::changed, this, &CopConditionsWidget::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &CopConditionsWidget::follow);
    follow();
}

// Builds one row and returns its switch; the label comes back through the reference parameter,
// because follow and fitLabels need it later. The name is the stem of the object names, so
// "eyes_closed" yields "eyes_closed_row", "eyes_closed_label" and "eyes_closed_switch".
ConditionSwitch* CopConditionsWidget::addRow(const QString& name, const QString& icon,
                                             QLabel*& label) {
    auto* rowWidget = new QWidget;
    rowWidget->setObjectName(name + QStringLiteral("_row"));
    rowWidget->setFixedHeight(24);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 12, shellWhite(0.7)));
    label = new QLabel;
    label->setObjectName(name + QStringLiteral("_label"));
    label->setFont(Typeface::font(12));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(shellCss(shellWhite(0.7))));
    label->setMinimumWidth(0);
    // With its text width ignored, the label takes whatever the icon and the switch leave over.
    // Otherwise a long translation would widen the row instead of being shrunk by fitLabels.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* toggle = new ConditionSwitch;
    toggle->setObjectName(name + QStringLiteral("_switch"));
    row->addWidget(iconLabel);
    row->addSpacing(8);
    row->addWidget(label, 1);
    row->addWidget(toggle);
    // The widgets are created without a parent; adding them to the layouts gives them one, and
    // with it an owner that deletes them.
    layout()->addWidget(rowWidget);
    return toggle;
}

void CopConditionsWidget::follow() {
    const auto texts = shellTexts();
    eyesLabel_->setText(shellText(texts->eyesClosed()));
    surfaceLabel_->setText(shellText(texts->unstableSurface()));
    taskLabel_->setText(shellText(texts->secondaryTask()));
    const CopTestConditions& c = conditions_.conditions();
    eyes_->setChecked(c.eyesClosed());
    surface_->setChecked(c.unstableSurface());
    task_->setChecked(c.hasSecondaryTask());
    // A new text can need another font size although the width stays the same, and no resize event
    // would come for that.
    fitLabels();
}

void CopConditionsWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitLabels();
}

// Each label starts again from 12 pixels, so it grows back when there is more room. For example, a
// text measuring 120 at 12 pixels, 110 at 11 and 100 at 10 settles at 10 in a label 100 wide,
// since an equal width fits. A label without width yet keeps 12, and at 8 the loop ends even if
// the text is still too wide.
void CopConditionsWidget::fitLabels() {
    for (QLabel* label : {eyesLabel_, surfaceLabel_, taskLabel_}) {
        // Scaled down to fit the width, as far as 8 pixels.
        int pixels = 12;
        while (pixels > 8 && label->width() > 0 &&
               QFontMetrics(Typeface::font(pixels)).horizontalAdvance(label->text()) >
                   label->width())
            --pixels;
        label->setFont(Typeface::font(pixels));
    }
}

// ---- boxes --------------------------------------------------------------------------------------

CopSettingsBox::CopSettingsBox(ChoiceProvider& choice, CopConditionsManager& conditions,
                               QWidget* parent)
    : QWidget(parent), choice_(choice) {
    setObjectName(QStringLiteral("cop_settings_box"));
    ovBoxDecoration().applyTo(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(new CopTargetTimeSlider(conditions));
    column->addWidget(new CopConditionsWidget(conditions));
    // Decides visibility alone. The slider and the switches stay connected to the manager while
    // the box is hidden, so they are up to date when it appears again.
    auto follow = [this] {
        setShownInParent(*this, choice_.pickedAnalysisType() == AnalysisType::centerOfPressure);
    };
    connect(&choice_, &ChoiceProvider::changed, this, follow);
    // The signal reports later changes only, so the state at construction is applied by hand.
    follow();
}

// Follows the same visibility rule as the full box, but leaves out the target time and uses a flat
// panel without a shadow.
CopSettingsBoxSimple::CopSettingsBoxSimple(ChoiceProvider& choice, CopConditionsManager& conditions,
                                           QWidget* parent)
    : QWidget(parent), choice_(choice) {
    setObjectName(QStringLiteral("cop_settings_box_simple"));
    ovBoxDecoration(
        {.borderRadius = 8, .color = QColor::fromRgba(AppTheme::surface), .withShadow = false})
        .applyTo(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(new CopConditionsWidget(conditions));
    auto follow = [this] {
        setShownInParent(*this, choice_.pickedAnalysisType() == AnalysisType::centerOfPressure);
    };
    connect(&choice_, &ChoiceProvider::changed, this, follow);
    follow();
}

}  // namespace vg

#include "moc_cop_settings_box.cpp"
