/*
 * Stacks the channel rows under a heading line that holds the reason for disabled buttons and the
 * time of the last gain read. All four rows are made once by the factory, and setInputs then shows
 * or hides them to match the device, so a change of device creates no widgets.
 */
#include "calibration/channel_calibrations_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"

namespace vg {

ChannelCalibrationsSection::ChannelCalibrationsSection(const RowFactory& makeRow, QWidget* parent)
    : QWidget(parent), unavailable_(new QLabel(this)), lastRead_(new QLabel(this)) {
    setObjectName(QStringLiteral("channel_calibrations"));
    unavailable_->setObjectName(QStringLiteral("channel_actions_unavailable"));
    calibration_style::styleCaption(unavailable_);
    unavailable_->setWordWrap(true);
    lastRead_->setObjectName(QStringLiteral("last_read_label"));
    calibration_style::styleCaption(lastRead_);
    lastRead_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(unavailable_, 1);
    // Aligned right, so the label keeps to the right edge even when the line beside it is hidden.
    heading->addWidget(lastRead_, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(heading);
    for (int channel = 0; channel < 4; ++channel) {
        // The factory is called only here, during construction, so it need not outlive the
        // constructor.
        rows_[static_cast<std::size_t>(channel)] = makeRow(channel, this);
        layout->addWidget(rows_[static_cast<std::size_t>(channel)]);
    }
}

void ChannelCalibrationsSection::setInputs(
    const std::optional<std::string>& lastRead, const std::optional<std::string>& unavailable,
    int channelCount, const std::function<ChannelCalibrationRow::Inputs(int channel)>& rowInputs) {
    unavailable_->setVisible(unavailable.has_value());
    unavailable_->setText(unavailable ? QString::fromStdString(*unavailable) : QString());
    lastRead_->setVisible(lastRead.has_value());
    if (lastRead)
        lastRead_->setText(QStringLiteral("Last read: ") + QString::fromStdString(*lastRead));
    for (int channel = 0; channel < 4; ++channel) {
        ChannelCalibrationRow* row = rows_[static_cast<std::size_t>(channel)];
        row->setVisible(channel < channelCount);
        // Inputs are requested only for the rows shown. With a count of 2, channels 0 and 1 are
        // updated and rows 2 and 3 are hidden without a call to rowInputs.
        if (channel < channelCount)
            row->setInputs(rowInputs(channel));
    }
}

}  // namespace vg
