#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "platform/clock.h"
#include "platform/snackbar.h"

class QLabel;

namespace vg {

// An overlay message: a rounded box 350 pixels wide, centred 25 pixels below the top of the
// window, with an icon and the message in white on the colour of its kind. It floats above
// everything for three seconds, takes neither focus nor clicks, and then vanishes. Messages
// shown close together lie on top of each other, the newest uppermost, each living three
// seconds from its own call. Object name "overlay_snackbar".
class OverlaySnackbar : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kDisplayTime{3000};
    static constexpr int kWidth = 350;
    static constexpr int kTop = 25;

    // Shows the message over the window of the context widget and returns at once.
    static QPointer<OverlaySnackbar> show(QWidget* context, const QString& message,
                                          SnackbarType type, Clock& clock = Clock::system());
    using QWidget::show;

    SnackbarType type() const { return type_; }
    QString message() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    OverlaySnackbar(QWidget* window, const QString& message, SnackbarType type);
    void place();

    SnackbarType type_;
    QLabel* label_;
};

}  // namespace vg
