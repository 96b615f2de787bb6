#pragma once

#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace vg {

class DeviceConnectionProvider;

// The connected device's battery: nothing without a battery level, else an 8-pixel gap and a
// battery 14 high (width 2.3 x height) whose fill follows the level over 300 ms. Charging
// shows the charging state with an empty level; else above 20 % normal, else low.
class BatteryStatusIcon : public QWidget {
    Q_OBJECT

  public:
    enum class State { normal, low, charging };

    static constexpr int batteryHeight = 14;
    static constexpr double aspectRatio = 2.3;
    static constexpr int animationMs = 300;

    explicit BatteryStatusIcon(DeviceConnectionProvider& devices, QWidget* parent = nullptr);

    static State stateFor(int level, bool charging);

    State state() const { return state_; }
    // The level the fill is moving to, in percent.
    int targetLevel() const { return targetLevel_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void follow();

    DeviceConnectionProvider& devices_;
    QVariantAnimation* animation_;
    State state_ = State::normal;
    int targetLevel_ = 0;
    double drawnLevel_ = 0.0;
};

}  // namespace vg
