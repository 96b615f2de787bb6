#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "calibration/channel_calibration_row.h"
#include "mfg_services/calibration_tab_state.h"

namespace vg {

class CalibrationService;
class CalibrationSettingsCard;
class ChannelCalibrationsSection;
class Clock;
class ConnectionCard;
class SerialPortEnumerator;
class StatusMessage;

// The manual calibration tab: instructions, the connection and target weight cards side by
// side, the status line and one row per channel, in one scrolling column at most 1000 wide.
// It owns its state; the state opens the device's port itself. `serialNumber` is the serial
// number calibrations are recorded under (the workflow's); none records them under the
// device's USB serial number (the service page).
class CalibrationTab : public QWidget {
  public:
    static constexpr int maxContentWidth = 1000;

    CalibrationTab(const SerialPortEnumerator& ports, CalibrationService& calibrationService,
                   Clock& clock, std::optional<std::string> serialNumber,
                   QWidget* parent = nullptr);
    ~CalibrationTab() override;

    CalibrationTabState& state() { return *state_; }
    // "Detect" is asking the system for its ports.
    bool isDetecting() const { return detecting_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();
    // "Detect": the ports are listed off the UI thread while the button turns its ring, then the
    // state takes them and the outcome line is stamped.
    static QCoro::Task<> detect(QPointer<CalibrationTab> tab);
    ChannelCalibrationRow::Inputs buildChannelCalibration(int channel) const;

    std::unique_ptr<CalibrationTabState> state_;
    const SerialPortEnumerator& ports_;
    Clock& clock_;
    bool detecting_ = false;
    // When the last detection (on showing, or "Detect") ended.
    QDateTime lastDetect_;
    ConnectionCard* connection_ = nullptr;
    CalibrationSettingsCard* settings_ = nullptr;
    StatusMessage* status_ = nullptr;
    ChannelCalibrationsSection* channels_ = nullptr;
};

}  // namespace vg
