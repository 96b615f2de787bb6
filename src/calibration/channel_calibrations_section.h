#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "calibration/channel_calibration_row.h"

class QLabel;

namespace vg {

// The channel rows of the manual calibration under a line that says why their buttons cannot
// act, if they cannot, and "Last read: …": one row for a Tenvo device, two for an Adlox device,
// four otherwise.
class ChannelCalibrationsSection : public QWidget {
  public:
    // Makes the row of one channel; its actions calibrate and reset that channel.
    using RowFactory = std::function<ChannelCalibrationRow*(int channel, QWidget* parent)>;

    ChannelCalibrationsSection(const RowFactory& makeRow, QWidget* parent = nullptr);

    // `lastRead`: the age of the last gain read ("just now"), none before any. `unavailable`:
    // why the rows' buttons cannot act, shown above them; none when they can.
    void setInputs(const std::optional<std::string>& lastRead,
                   const std::optional<std::string>& unavailable, int channelCount,
                   const std::function<ChannelCalibrationRow::Inputs(int channel)>& rowInputs);

  private:
    QLabel* unavailable_;
    QLabel* lastRead_;
    std::array<ChannelCalibrationRow*, 4> rows_{};
};

}  // namespace vg
