#pragma once

#include <QFrame>

namespace vg {

// The four steps of a manual calibration, dark blue on light blue.
class CalibrationInstructionsCard : public QFrame {
  public:
    explicit CalibrationInstructionsCard(QWidget* parent = nullptr);
};

}  // namespace vg
