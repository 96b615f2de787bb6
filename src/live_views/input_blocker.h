#pragma once

#include <QWidget>

namespace vg {

// A layer over a dimmed page that takes every pointer and key event meant for the page below
// it; everything else (paint, layout, show and hide) passes as usual.
class InputBlocker : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    bool event(QEvent* event) override;
};

}  // namespace vg
