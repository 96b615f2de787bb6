#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace vg {

class CaptureCard;
class Clock;
class CurrentGainsCard;
class DualPortSelector;
class LiveForceValuesCard;
class PreviewAndApplyCard;
class ReferencePlateCalibrationController;
class TareCard;

// The reference-plate calibration screen: four numbered cards that lead through choosing and
// connecting the two plates, taring, capturing, and reviewing and applying the new gains, with
// the live forces and the DUT's gains; an error card while the controller reports an error.
// Holds no calibration state: it shows the controller's and calls its operations.
class ReferencePlateCalibrationTab : public QWidget {
  public:
    static constexpr int maxContentWidth = 1000;

    ReferencePlateCalibrationTab(ReferencePlateCalibrationController& controller, Clock& clock,
                                 QWidget* parent = nullptr);

  private:
    void refresh();

    ReferencePlateCalibrationController& controller_;
    DualPortSelector* selector_;
    LiveForceValuesCard* live_;
    CurrentGainsCard* gains_;
    TareCard* tare_;
    CaptureCard* capture_;
    PreviewAndApplyCard* preview_;
    QFrame* errorCard_;
    QLabel* errorText_;
};

}  // namespace vg
