#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "calibration/channel_calibration_row.h"

class QLabel;

namespace vg {

// The channel rows of the manual calibration under a "Last read: …" line: one row for a
// Tenvo device, two for an Adlox device, four otherwise.
class ChannelCalibrationsSection : public QWidget {
  public:
    // Makes the row of one channel; its actions calibrate and reset that channel.
    using RowFactory = std::function<ChannelCalibrationRow*(int channel, QWidget* parent)>;

    ChannelCalibrationsSection(const RowFactory& makeRow, QWidget* parent = nullptr);

    // `lastRead`: the age of the last gain read ("just now"), none before any.
    void setInputs(const std::optional<std::string>& lastRead, int channelCount,
                   const std::function<ChannelCalibrationRow::Inputs(int channel)>& rowInputs);

  private:
    QLabel* lastRead_;
    std::array<ChannelCalibrationRow*, 4> rows_{};
};

}  // namespace vg
