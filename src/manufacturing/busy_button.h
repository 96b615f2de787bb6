#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

class QVariantAnimation;

namespace vg {

// A push button that, while its work runs, reads its busy text ("Printing...") beside a
// turning spinner in the colour of its text.
class BusyButton : public QPushButton {
    Q_OBJECT

  public:
    BusyButton(QString idleText, QString busyText, QWidget* parent = nullptr);

    void setIdleText(const QString& text);
    void setBusy(bool busy);
    // The spinner's colour; the button's own text colour is set by its style sheet.
    void setSpinnerColor(const QColor& color) { spinnerColor_ = color; }
    bool isBusy() const { return busy_; }

    // Wide enough for either text, so that the row does not move when the work starts.
    QSize sizeHint() const override;

  private:
    void showSpinner(qreal angle);
    void updateText();

    QString idleText_;
    QString busyText_;
    bool busy_ = false;
    QColor spinnerColor_ = Qt::white;
    QVariantAnimation* turning_;
};

}  // namespace vg
