#pragma once

#include <QWidget>

class QLabel;

namespace vg {

// A layer over a whole workflow step for a device type the step does not serve: the dialog
// colour at 95 % takes every click, and a panel (at most 600 × 500, blue border) in its centre
// shows an information sign, a title and a grey text. It follows its parent's size.
class NotApplicableLayer : public QWidget {
    Q_OBJECT

  public:
    NotApplicableLayer(const QString& title, const QString& text, QWidget* parent);

    void setText(const QString& text);
    QString text() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* text_;
};

}  // namespace vg
