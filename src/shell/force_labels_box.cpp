/*
 * Shows the force of the newest sample as one or two rows of label and value. Changes of the
 * samples, the connection, the settings and the language lead to the same refresh(), which reads
 * the state afresh from the providers, so no order among these signals matters. It decides whether
 * values may be seen, picks the one-channel or two-channel layout and hands label, colour, force
 * and unit to the rows. A row turns newtons into text through the static valueText() and touches
 * its fonts and style sheets only on a difference.
 */
#include "shell/force_labels_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "account/user_settings_provider.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/localization_scope.h"
#include "shell/shell_texts.h"
#include "widgets/display_number.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

ForceRow::ForceRow(const QString& objectName, QWidget* parent)
    : QWidget(parent), label_(new QLabel), value_(new QLabel) {
    setObjectName(objectName);
    label_->setObjectName(objectName + QStringLiteral("_label"));
    value_->setObjectName(objectName + QStringLiteral("_value"));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setFont(Typeface::font(15));
    // The two labels are created without a parent; adding them to this layout makes the row their
    // parent and so their owner.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addStretch(1);
    row->addWidget(value_);
}

QString ForceRow::valueText(double newtons, ForceUnit unit, bool shown) {
    const QString unitText = QString::fromStdString(toString(unit));
    if (!shown)
        return QStringLiteral("- ") + unitText;
    const double kilograms = ForceValue(newtons).fromUnit(ForceUnit::kilogram);
    double value = ForceValue(newtons).fromUnit(unit);
    // The finite test is needed beside the cut-off, because comparisons with NaN are false and an
    // infinite value is not below 0.5. Assigning 0.0 also drops the sign, so a drift of -0.3 kg
    // gives no minus.
    if (kilograms == 0.0 || std::abs(kilograms) < 0.5 || !std::isfinite(value))
        value = 0.0;
    return displayNumber(value, 1) + QLatin1Char(' ') + unitText;
}

// This overload hides QWidget::show() for callers that hold a ForceRow, which must name the base
// class to reach it.
void ForceRow::show(const QString& label, int labelPixels, QColor labelColor, double newtons,
                    ForceUnit unit, bool shown) {
    // Called for every delivery of samples: only the value text changes then, so the fonts and
    // style sheets are set only when they change.
    const QString labelStyle = QStringLiteral("color: %1;").arg(labelColor.name());
    // labelPixels_ starts at 0, so the first call with a real size sets the font and style. Later
    // calls get past this test only for a new text, size or colour, for example when the channel
    // count changes.
    if (label_->text() != label || labelPixels != labelPixels_ ||
        label_->styleSheet() != labelStyle) {
        label_->setText(label);
        label_->setFont(Typeface::font(labelPixels));
        label_->setStyleSheet(labelStyle);
        labelPixels_ = labelPixels;
    }
    value_->setText(valueText(newtons, unit, shown));
    const QString valueStyle =
        QStringLiteral("color: %1;").arg(QColor::fromRgba(shown ? shownColor : hiddenColor).name());
    if (value_->styleSheet() != valueStyle)
        value_->setStyleSheet(valueStyle);
}

ForceLabelsBox::ForceLabelsBox(DeviceConnectionProvider& devices, ForceDataContainer& container,
                               UserSettingsProvider& settings, QWidget* parent)
    : QWidget(parent),
      devices_(devices),
      container_(container),
      settings_(settings),
      left_(new LeftForceRow),
      right_(new RightRow) {
    // The providers are held by reference and must outlive this box. The rows have no parent until
    // the column layout takes them.
    setObjectName(QStringLiteral("force_labels_box"));
    ovBoxDecoration().applyTo(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(5);
    column->addWidget(left_);
    column->addWidget(right_);
    connect(&container_, &ForceDataContainer::last10SamplesUpdated, this, &ForceLabelsBox::refresh);
    connect(&container_, &ForceDataContainer::changed, this, &ForceLabelsBox::refresh);
    connect(&devices_, &DeviceConnectionProvider::changed, this, &ForceLabelsBox::refresh);
    connect(&settings_, &UserSettingsProvider::changed, this, &ForceLabelsBox::refresh);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &ForceLabelsBox::refresh);
    // Fills the rows once, since the connections above bring nothing until something changes.
    refresh();
}

// Without a connection, or with body weight hidden, the answer is no whatever the device. A bridge
// then needs a running recording: idle gives false, logging gives true. A connected state without
// a device object counts as not a bridge, so its values are shown.
bool ForceLabelsBox::valuesShown() const {
    if (!devices_.isConnected() || settings_.hideBodyWeight())
        return false;
    const std::shared_ptr<const Device> device = devices_.connectedDevice();
    return !(device && device->isBridge) || devices_.isLogging();
}

void ForceLabelsBox::refresh() {
    const auto texts = shellTexts();
    const ForceUnit unit = settings_.selectedUnit();
    const bool shown = valuesShown();
    const std::span<const ForceSample> samples = container_.last10Samples();
    // Points into the span, which owns no samples, so it must not be kept beyond this call.
    const ForceSample* newest = samples.empty() ? nullptr : &samples.back();
    // The sample itself decides the layout: a second channel value means two rows. With no samples
    // yet this is empty and cha1 becomes 0.0, which gives the single row with a zero force.
    const std::optional<double> cha2 =
        newest != nullptr ? newest->cha2(ForceUnit::newton) : std::nullopt;
    const double cha1 = newest != nullptr ? newest->cha1(ForceUnit::newton) : 0.0;
    if (cha2) {
        left_->show(shellText(texts->leftForceAbbreviated()), 15, QColor::fromRgba(leftColor), cha1,
                    unit, shown);
        right_->show(shellText(texts->rightForceAbbreviated()), 15, QColor::fromRgba(rightColor),
                     *cha2, unit, shown);
    } else {
        left_->show(shellText(texts->forceSingleChannel()), 14, QColor::fromRgba(leftColor), cha1,
                    unit, shown);
    }
    // Depends on the channel count and not on shown, so a two-channel device keeps both rows while
    // their values are hidden. In the one-channel case the right row keeps its old text, unseen.
    right_->setVisible(cha2.has_value());
}

}  // namespace vg

#include "moc_force_labels_box.cpp"
