#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vg {

// The frame of the small dialogs of the recording flow: a rounded panel in the dialog colour,
// 360 wide, holding from top to bottom what the dialog adds: a bold title, a message, a
// confirming button across the full width and an underlined link.
class DialogColumn : public QFrame {
    Q_OBJECT

  public:
    static constexpr int columnWidth = 360;

    explicit DialogColumn(QWidget* parent = nullptr);

    // As tall as the wrapped texts need at the fixed width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    QLabel* addTitle(const QString& objectName);
    QLabel* addMessage(const QString& objectName, Qt::Alignment alignment = Qt::AlignLeft);
    QPushButton* addWideButton(const QString& objectName);
    QPushButton* addLink(const QString& objectName);

    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* layout_;
};

}  // namespace vg
