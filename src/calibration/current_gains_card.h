#pragma once

#include <QFrame>
#include <array>
#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace vg {

class SpinnerIconButton;
class Clock;

// The DUT's gains as last read, in a card that is collapsed at first: the title and the gains
// in one line; opened, one cell per channel and "Re-read from device".
class CurrentGainsCard : public QFrame {
  public:
    struct Inputs {
        std::array<double, 4> gains{};
        bool refreshing = false;
        // Off while a capture or an apply runs: a re-read would share the DUT's port.
        bool reReadEnabled = true;
    };

    CurrentGainsCard(Clock& clock, std::function<void()> refreshGains, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

  private:
    QToolButton* header_;
    QLabel* subtitle_;
    QWidget* body_;
    std::array<QLabel*, 4> cells_{};
    SpinnerIconButton* reRead_;
    bool expanded_ = false;
};

}  // namespace vg
