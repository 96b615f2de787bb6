#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vg {

class CopProvider;
class OvBox;

// The balance test's countdown in the recording row: the time left in large type beside a
// 200 × 12 bar that empties as the test runs, on a panel without shadow; fully opaque while
// the test runs, half transparent otherwise.
class CopCountdownWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize barSize{200, 12};
    static constexpr QRgb barColor = 0xFF8AF28E;
    static constexpr QRgb trackColor = 0xFF252F39;

    explicit CopCountdownWidget(CopProvider& cop, QWidget* parent = nullptr);

    // The bar's fill, 0 … 1: the seconds left over the planned duration.
    double progress() const;
    double shownOpacity() const { return opacity_; }
    QLabel* timeLabel() const { return time_; }
    QProgressBar* bar() const { return bar_; }

  private:
    void rebuild();

    CopProvider& cop_;
    OvBox* panel_;
    QLabel* time_;
    QProgressBar* bar_;
    double opacity_ = 1.0;
};

}  // namespace vg
