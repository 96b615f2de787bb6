#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace vg {

// An indeterminate circular progress indicator: an accent-coloured arc turning round while
// the widget is shown.
class CircularProgress : public QWidget {
  public:
    explicit CircularProgress(int size = 36, QColor color = QColor(0x56, 0xCE, 0xF0),
                              QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QColor color_;
    QTimer* timer_;
    int angle_ = 0;
};

}  // namespace vg
