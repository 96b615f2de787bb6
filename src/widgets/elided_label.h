#pragma once

#include <QLabel>

namespace vg {

// A one-line label that cuts its text with "…" at the end where the width it is given is too
// small; it asks for the whole text's width and accepts less. While cut, the whole text is its
// tooltip (unless it was given a tooltip of its own).
class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }
    // text() is what is on screen: the full text, or its cut to the width.

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void elide();

    QString fullText_;
    // The tooltip the label gave itself to show its cut text whole; empty when none.
    QString ownToolTip_;
};

}  // namespace vg
