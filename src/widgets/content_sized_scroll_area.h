#pragma once

#include <QScrollArea>

namespace vg {

// A scroll area that asks for the whole height of its content, and asks again whenever the
// content's layout changes: a dialog grows with what appears in it as far as its window lets
// it, and scrolls only beyond that, instead of squeezing or hiding its rows. A plain scroll area
// caps its wish at a couple of dozen lines and keeps the content's first size.
class ContentSizedScrollArea : public QScrollArea {
  public:
    explicit ContentSizedScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vg
