#pragma once

#include <QWidget>
#include <optional>

namespace vg {

class ClockAnimation;
class Clock;
class DeviceConnectionProvider;

// The connected device's battery: nothing without a battery level, else an 8-pixel gap and a
// battery 14 high (width 2.3 x height) whose fill follows the level over 300 ms. Charging
// shows the charging state with an empty level; else above 20 % normal, else low. The first
// level an icon shows (on a page just opened, or after the level was unknown) is drawn as it
// is: only a change of a level already shown moves the fill.
class BatteryStatusIcon : public QWidget {
    Q_OBJECT

  public:
    enum class State { normal, low, charging };

    static constexpr int batteryHeight = 14;
    static constexpr double aspectRatio = 2.3;
    static constexpr int animationMs = 300;

    BatteryStatusIcon(DeviceConnectionProvider& devices, Clock& clock, QWidget* parent = nullptr);

    static State stateFor(int level, bool charging);

    State state() const { return state_; }
    // The level the fill is moving to, in percent.
    int targetLevel() const { return targetLevel_; }
    // The level the fill is drawn at now, in percent.
    double drawnLevel() const { return drawnLevel_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void follow();

    DeviceConnectionProvider& devices_;
    ClockAnimation* fill_;
    State state_ = State::normal;
    int targetLevel_ = 0;
    double drawnLevel_ = 0.0;
    // Whether a level is shown, so that a new one moves the fill from it.
    bool showsLevel_ = false;
};

}  // namespace vg
