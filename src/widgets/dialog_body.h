#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

class QAbstractScrollArea;
class QVBoxLayout;

namespace vg {

// The inside of a dialog with rounded corners that opens over a page: filled with the dialog's
// colour and opaque to the painting system. The dialog's corners let the page show through, and
// Qt repaints a changed widget that is not opaque itself together with everything under it: a
// keystroke in a search field, a row marked, had the page's part under the dialog painted again,
// charts and shadows included. A widget that changes often is made opaque (fillUnder) or paints
// every pixel of its own; it is then repainted alone, and what the body's layout moves is
// repainted from the body. The body stands within the rounded corners, inset by the dialog's
// margins. A style sheet on the dialog would undo this: its widgets are then repainted with what
// lies under them, so such a dialog paints its rounded background instead of styling it.
class DialogBody : public QWidget {
    Q_OBJECT

  public:
    explicit DialogBody(QColor fill, QWidget* parent = nullptr);

    // Fills the dialog with a body at `margins` and gives the column for its contents.
    static QVBoxLayout* fill(QWidget& dialog, QColor fill, const QMargins& margins);
    // Has a widget that changes often but leaves its corners unpainted (a search field with
    // rounded corners) fill its rectangle with the dialog's colour first: it is then opaque,
    // and its repaints stay within it too.
    static void fillUnder(QWidget& widget, const QColor& fill);
    // The same for a scrolling view's vertical scroll bar, which is repainted whenever the
    // length of what it scrolls changes.
    static void fillUnderScrollBar(QAbstractScrollArea& view, const QColor& fill);
    // Paints a dialog's rounded background in its paint event: a style sheet on the dialog
    // would have every child styled, and repainted with what lies under it.
    static void paintRounded(QWidget& dialog, const QColor& fill, qreal radius);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fill_;
};

}  // namespace vg
