#pragma once

#include <QColor>
#include <QWidget>

namespace vg {

// The waiting sign of the connect dialog's buttons: a three-quarter ring in a square of the
// given size, drawn with the given stroke.
class ConnectProgressRing : public QWidget {
    Q_OBJECT

  public:
    ConnectProgressRing(int size, qreal stroke, QColor color = Qt::white,
                        QWidget* parent = nullptr);

    qreal stroke() const { return stroke_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal stroke_;
    QColor color_;
};

}  // namespace vg
