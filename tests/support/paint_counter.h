#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vg::test {

// Counts the paint events of a widget and of every widget inside it while it lives: what a
// change elsewhere had painted again.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget& watched) : watched_(&watched) {
        QApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QApplication::instance()->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int count() const { return count_; }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType() && watched_ != nullptr) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget == watched_ || watched_->isAncestorOf(widget))
                ++count_;
        }
        return false;
    }

  private:
    QPointer<QWidget> watched_;
    int count_ = 0;
};

}  // namespace vg::test
