#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace vg {

// Card 2 of the reference-plate calibration: how to stack the plates, "Reset DUT gains" and
// "Tare both plates", and "Tare captured" once a tare holds.
class TareCard : public QFrame {
  public:
    struct Inputs {
        bool canTare = false;
        bool tareCompleted = false;
    };

    TareCard(std::function<void()> resetGains, std::function<void()> tare,
             QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

  private:
    QPushButton* resetGains_;
    QPushButton* tare_;
    QWidget* captured_;
};

}  // namespace vg
