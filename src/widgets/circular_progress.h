#pragma once

#include <QColor>
#include <QWidget>
#include <chrono>

#include "platform/periodic_timer.h"

namespace vg {

class Clock;

// The one waiting sign of the application: an indeterminate ring, a three-quarter arc turning
// once a second on the clock while the ring is shown (a hidden ring keeps no timer running).
// The stroke is a ninth of the size unless set.
class CircularProgress : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb defaultColor = 0xFF56CEF0;
    static constexpr std::chrono::milliseconds turnTime{1000};
    static constexpr std::chrono::milliseconds frame{16};

    explicit CircularProgress(Clock& clock, int size = 36, QColor color = QColor(defaultColor),
                              QWidget* parent = nullptr);

    void setStroke(qreal stroke);
    qreal stroke() const { return stroke_; }
    QColor color() const { return color_; }
    // Where the arc starts, in degrees (0 up to 360), as last painted or about to be.
    qreal angle() const;
    bool isTurning() const { return timer_.isActive(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    Clock& clock_;
    QColor color_;
    qreal stroke_;
    PeriodicTimer timer_;
    std::chrono::milliseconds startedAt_{0};
};

}  // namespace vg
