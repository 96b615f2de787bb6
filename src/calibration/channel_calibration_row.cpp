/*
 * Shows one channel's force, raw reading and gain, and offers Set and Reset through callbacks. The
 * row keeps no readings of its own: setInputs works out the texts, the enabled states and the
 * tooltips anew from the inputs on each call. The channel number is fixed at construction, where
 * it goes into the visible label and the object names.
 */
#include "calibration/channel_calibration_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "calibration/calibration_style.h"
#include "calibration/compact_metric.h"
#include "core/gravity.h"
#include "core/number_format.h"
#include "device/force_conversions.h"
#include "l10n/app_localizations.h"

namespace vg {

ChannelCalibrationRow::ChannelCalibrationRow(int channel, std::function<void()> onCalibrate,
                                             std::function<void()> onReset, QWidget* parent)
    : QFrame(parent),
      number_(new QLabel(QStringLiteral("#%1").arg(channel + 1), this)),
      current_(new CompactMetric(QStringLiteral("Current"), this)),
      adc_(new CompactMetric(QStringLiteral("ADC"), this)),
      gain_(new CompactMetric(QStringLiteral("Gain"), this)) {
    const auto texts = AppLocalizations::of();
    set_ = new QPushButton(QString::fromStdString(texts->set()), this);
    reset_ = new QPushButton(QString::fromStdString(texts->reset()), this);
    // Channels count from 0 in code and from 1 on screen and in object names, so channel 0 has the
    // label "#1" and the button "set_button_1".
    const QString n = QString::number(channel + 1);
    setObjectName(QStringLiteral("channel_row_") + n);
    current_->setObjectName(QStringLiteral("current_") + n);
    adc_->setObjectName(QStringLiteral("adc_") + n);
    gain_->setObjectName(QStringLiteral("gain_") + n);
    set_->setObjectName(QStringLiteral("set_button_") + n);
    reset_->setObjectName(QStringLiteral("reset_button_") + n);
    calibration_style::styleCard(this);
    calibration_style::styleTitle(number_);
    number_->setFixedWidth(40);
    calibration_style::styleFilledButton(set_);
    calibration_style::styleOutlinedButton(reset_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    layout->addWidget(number_);
    // Equal stretch gives the three metrics equal shares of the spare width, while the number and
    // the buttons take none of it.
    for (CompactMetric* metric : {current_, adc_, gain_})
        layout->addWidget(metric, 1);
    layout->addWidget(set_);
    layout->addWidget(reset_);
    connect(set_, &QPushButton::clicked, this,
            [onCalibrate = std::move(onCalibrate)] { onCalibrate(); });
    connect(reset_, &QPushButton::clicked, this, [onReset = std::move(onReset)] { onReset(); });
}

void ChannelCalibrationRow::setInputs(const Inputs& inputs) {
    QString kilograms;
    // The tare is taken off before the conversion: a reading of 12500 with an offset of 500
    // converts 12000. The result is in newtons, and dividing by the calibration gravity turns it
    // into kilograms. An exception here costs only this one text, and the rest of the row is still
    // updated.
    try {
        kilograms = calibration_style::fixed(
                        ForceConversions::rawAdcToNewton(inputs.deviceType,
                                                         inputs.currentValue - inputs.tareOffset) /
                            gravity::kCalibration,
                        3) +
                    QStringLiteral(" kg");
    } catch (const std::exception&) {
        kilograms = QStringLiteral("—");  // a device type without a conversion
    }
    current_->setValue(kilograms);
    // The reading as it is, without the tare taken off, unlike the kilograms above.
    adc_->setValue(calibration_style::fixed(inputs.currentValue, 0));
    // The cast drops the fraction, and the same whole number is both shown and compared with the
    // default. With a default of 32768, a gain of 32768.4 counts as the default and enables Set,
    // while 32767.9 becomes 32767 and does not.
    const int gain = static_cast<int>(inputs.currentGain);
    gain_->setValue(QString::number(gain));
    set_->setEnabled(inputs.isConnected && gain == inputs.defaultGain);
    reset_->setEnabled(inputs.isConnected);
    const QString unavailable =
        inputs.unavailable ? QString::fromStdString(*inputs.unavailable) : QString();
    reset_->setToolTip(unavailable);
    // The general reason comes first. The hint about resetting appears only when no such reason is
    // given and the gain differs from the default.
    set_->setToolTip(!unavailable.isEmpty() ? unavailable
                     : gain != inputs.defaultGain
                         ? QStringLiteral("Reset the channel to the default gain to set it again")
                         : QString());
}

}  // namespace vg
