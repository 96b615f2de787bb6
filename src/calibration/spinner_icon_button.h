#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

#include "platform/periodic_timer.h"

namespace vg {

class Clock;

// A push button that shows a small turning spinner in place of its icon while its action
// runs; the spinner turns on the injectable clock, and only while the button is visible.
class SpinnerIconButton : public QPushButton {
    Q_OBJECT

  public:
    SpinnerIconButton(Clock& clock, QWidget* parent = nullptr);

    // The resting icon.
    void setRestingIcon(const QIcon& icon);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void refreshIcon();
    void updateTimer();

    PeriodicTimer spinTimer_;
    QIcon restingIcon_;
    bool busy_ = false;
    int spinStep_ = 0;
};

}  // namespace vg
