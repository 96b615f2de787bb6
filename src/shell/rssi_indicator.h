#pragma once

#include <QWidget>

namespace vg {

// Four signal bars, left to right, each (width / 4 - 1) wide with 1 pixel between them; bar i
// is (height / 4) * (i + 1) tall on the bottom edge, radius 1; the first `count` filled
// 0xFF8EC9DA, the rest grey 0xFF757575.
class SignalBarsPainter : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb filledColor = 0xFF8EC9DA;
    static constexpr QRgb emptyColor = 0xFF757575;

    explicit SignalBarsPainter(int count = 0, QWidget* parent = nullptr);

    int count() const { return count_; }
    // Repaints only when the count changes.
    void setCount(int count);
    QRectF barRect(int index) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int count_;
};

// The signal strength of a Bluetooth connection as 0 to 4 bars: an 8-pixel gap and the
// 16 x 12 bars.
class RssiIndicator : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize barsSize{16, 12};

    explicit RssiIndicator(int rssi = -100, QWidget* parent = nullptr);

    // >= -55 dBm: 4, -65..-56: 3, -75..-66: 2, -80..-76: 1, below: 0.
    static int barsFor(int rssi);

    void setRssi(int rssi);
    SignalBarsPainter* bars() const { return bars_; }

  private:
    SignalBarsPainter* bars_;
};

}  // namespace vg
