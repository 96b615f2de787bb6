#pragma once

#include <QFrame>
#include <functional>
#include <optional>
#include <string>

#include "core/device_type.h"

class QLabel;
class QPushButton;

namespace vg {

class CompactMetric;

// One channel of the manual calibration: "#1", its tared force in kilograms, its untared ADC
// reading and its gain, with Set (calibrate; only at the default gain, so a channel is reset
// before it is calibrated again) and Reset. Each says in its tooltip why it is off.
class ChannelCalibrationRow : public QFrame {
  public:
    struct Inputs {
        int channel = 0;
        double currentValue = 0.0;  // the displayed, smoothed ADC reading
        double tareOffset = 0.0;
        double currentGain = 0.0;
        bool isConnected = false;
        DeviceType deviceType = DeviceType::plate;
        int defaultGain = 32768;
        // Why Set and Reset cannot act (no device connected); none when they can.
        std::optional<std::string> unavailable;
    };

    ChannelCalibrationRow(int channel, std::function<void()> onCalibrate,
                          std::function<void()> onReset, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

  private:
    QLabel* number_;
    CompactMetric* current_;
    CompactMetric* adc_;
    CompactMetric* gain_;
    QPushButton* set_;
    QPushButton* reset_;
};

}  // namespace vg
