#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include <QLabel>

namespace vg {

class Clock;

// How a tooltip shows on small or touch screens; carried for the callers, not consulted.
enum class MobileInfoDisplayType { tooltip, dialog };

// A tooltip whose message is wrapped to a maximum width, in the large body style. It shows
// after the pointer rested on the child for the wait time, stays 700 ms after a tap (and for as
// long as the pointer still rests on the child) and hides 100 ms after the pointer leaves.
// Every wait runs on the clock.
class ConstrainedTooltip : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds tapShowTime{700};
    static constexpr std::chrono::milliseconds exitDelay{100};

    struct Options {
        int maxWidth = 300;
        bool preferBelow = true;
        int verticalOffset = 0;
        std::chrono::milliseconds waitDuration{300};
        MobileInfoDisplayType mobileDisplayType = MobileInfoDisplayType::dialog;
        bool mobileFlag = false;
    };

    ConstrainedTooltip(QWidget* child, const QString& message, Clock& clock, Options options,
                       QWidget* parent = nullptr);
    ~ConstrainedTooltip() override;

    bool isTooltipVisible() const;
    const QString& message() const { return message_; }
    // A new message, shown at once if the tooltip is up.
    void setMessage(const QString& message);
    // The message's box (a top-level tooltip window); null until first shown.
    QLabel* tooltipLabel() const { return label_; }
    const Options& options() const { return options_; }

    // What a tap on the child does, for a widget around the child that takes presses as the
    // child does (an icon whose whole box explains).
    void tapped();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs the action after the delay unless another schedule or a cancel comes first.
    void schedule(std::chrono::milliseconds delay, void (ConstrainedTooltip::*action)());
    void cancel() { ++generation_; }
    void pointerEntered();
    void pointerLeft();
    void showTip();
    void hideTip();
    // The end of a tap's showing: a pointer that still rests on the child keeps the tip.
    void hideTipUnlessRestedOn();

    QWidget* child_;
    QString message_;
    Clock& clock_;
    Options options_;
    QPointer<QLabel> label_;
    unsigned generation_ = 0;
};

}  // namespace vg
