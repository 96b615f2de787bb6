#pragma once

#include <QMargins>
#include <QWidget>

namespace vg {

// One open dialog as the window shows it: a dimming layer over the whole window with the
// dialog's content centred on it. The layer takes every click, so the window below is
// inert; a click beside the content, or Escape, asks for dismissal when the dialog allows
// it. Tab moves the focus only among the dialog's own widgets.
class DialogBarrier : public QWidget {
    Q_OBJECT

  public:
    // Room kept free around a dialog that would otherwise fill the window.
    static constexpr QMargins defaultInsets{40, 24, 40, 24};

    // Becomes a child of the window covering it; takes ownership of the content.
    DialogBarrier(QWidget* window, QWidget* content, bool dismissible,
                  QMargins insets = defaultInsets);

    QWidget* content() const { return content_; }
    bool isDismissible() const { return dismissible_; }

  signals:
    // A click outside the content or Escape, on a dismissible dialog.
    void dismissRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    QWidget* content_;
    bool dismissible_;
};

}  // namespace vg
