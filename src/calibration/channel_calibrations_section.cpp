#include "calibration/channel_calibrations_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"

namespace vg {

ChannelCalibrationsSection::ChannelCalibrationsSection(const RowFactory& makeRow, QWidget* parent)
    : QWidget(parent), lastRead_(new QLabel(this)) {
    setObjectName(QStringLiteral("channel_calibrations"));
    lastRead_->setObjectName(QStringLiteral("last_read_label"));
    calibration_style::styleCaption(lastRead_);
    lastRead_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(lastRead_);
    for (int channel = 0; channel < 4; ++channel) {
        rows_[static_cast<std::size_t>(channel)] = makeRow(channel, this);
        layout->addWidget(rows_[static_cast<std::size_t>(channel)]);
    }
}

void ChannelCalibrationsSection::setInputs(
    const std::optional<std::string>& lastRead, int channelCount,
    const std::function<ChannelCalibrationRow::Inputs(int channel)>& rowInputs) {
    lastRead_->setVisible(lastRead.has_value());
    if (lastRead)
        lastRead_->setText(QStringLiteral("Last read: ") + QString::fromStdString(*lastRead));
    for (int channel = 0; channel < 4; ++channel) {
        ChannelCalibrationRow* row = rows_[static_cast<std::size_t>(channel)];
        row->setVisible(channel < channelCount);
        if (channel < channelCount)
            row->setInputs(rowInputs(channel));
    }
}

}  // namespace vg
