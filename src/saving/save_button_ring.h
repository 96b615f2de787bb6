#pragma once

#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>

class QPushButton;

namespace vg {

class CircularProgress;
class Clock;

// The waiting sign of a save button: while its save runs the button shows the application's
// turning ring in place of its icon and text, at the size it had, so that nothing around it
// moves. Whether the button can be pressed meanwhile is the tab's choice. Lives as long as the
// button.
class SaveButtonRing : public QObject {
  public:
    // Gives the button its idle icon and text; the ring, `ringSize` square, stays hidden.
    SaveButtonRing(QPushButton& button, Clock& clock, int ringSize, QColor color, QIcon icon,
                   QString text);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    CircularProgress& ring() const { return *ring_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void centreRing();

    QPushButton& button_;
    CircularProgress* ring_ = nullptr;
    QIcon icon_;
    QString text_;
    QSize idleMinimum_;
    bool busy_ = false;
};

}  // namespace vg
