#pragma once

#include <QWidget>

class QLabel;

namespace vg {

// The notice that stands in place of a graph whose result carries no force data: the message
// centred in a full-width box 90 high, at most 400 wide, in grey body text.
class NoGraphDataWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr int boxHeight = 90;
    static constexpr int textMaximumWidth = 400;
    static constexpr QRgb textColor = 0xFFBDBDBD;

    explicit NoGraphDataWidget(const QString& message, QWidget* parent = nullptr);

    QString message() const;
    QLabel* label() const { return label_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* label_;
};

}  // namespace vg
