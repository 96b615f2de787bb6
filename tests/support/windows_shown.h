#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace vg::test {

// Records every widget shown as a window of its own while it lives, but `main`: a widget shown
// before its parent takes it opens, for a moment, as a window that can take the activation
// from the application's window. Each as "ClassName objectName".
class WindowsShown : public QObject {
  public:
    explicit WindowsShown(const QWidget& main) : main_(&main) {
        QApplication::instance()->installEventFilter(this);
    }
    ~WindowsShown() override { QApplication::instance()->removeEventFilter(this); }
    WindowsShown(const WindowsShown&) = delete;
    WindowsShown& operator=(const WindowsShown&) = delete;

    const QStringList& windows() const { return windows_; }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(object);
            if (widget->isWindow() && widget != main_)
                windows_ << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                                widget->objectName();
        }
        return false;
    }

  private:
    const QWidget* main_;
    QStringList windows_;
};

}  // namespace vg::test
