#pragma once

#include <QWidget>

#include "platform/snackbar.h"

namespace vg {

// A titled snackbar as drawn over the window: a rounded box in the snackbar's colour with
// the title in bold above the message, both white, near the top or the bottom edge and
// centred, at most the snackbar's maximum width, with its icon before the texts and its button
// after them. It takes no focus, and clicks only on its button.
// Object name "titled_snackbar".
class TitledSnackbarView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMargin = 16;

    TitledSnackbarView(const TitledSnackbar& snackbar, QWidget* window);

    const TitledSnackbar& snackbar() const { return snackbar_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();

    TitledSnackbar snackbar_;
};

}  // namespace vg
