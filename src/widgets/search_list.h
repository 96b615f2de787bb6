#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

namespace vg {

// The rows of a searchable list, narrowed by a search: the rows that match, in their order. The
// owner keeps its rows' data; the model only knows how many there are and which of them match,
// and names each listed row by its place in the owner's data (its source row). A keystroke
// works out the matching rows again and nothing more: no widget per row is shown, hidden or
// laid out, and the view paints only the rows on screen.
class SearchListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // Whether the source row matches the search; an empty search lists every row.
    using Matcher = std::function<bool(int sourceRow, const QString& search)>;
    // What a row reads as to accessibility tools and the view's keyboard search.
    using RowText = std::function<QString(int sourceRow)>;

    SearchListModel(int count, Matcher matches, RowText text, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Lists the rows the search matches. The view hears of it only when the listed rows change;
    // the same search again works nothing out (the owner's rows change by setSourceRowCount).
    void setSearch(const QString& search);
    // The owner's rows were replaced by `count` others: lists those the search matches.
    void setSourceRowCount(int count);
    // The source rows listed, in order.
    const std::vector<int>& shownRows() const { return shown_; }
    int sourceRowCount() const { return count_; }
    int sourceRow(const QModelIndex& index) const;
    // The listed row of the source row; invalid when the search leaves it out.
    QModelIndex indexOf(int sourceRow) const;
    // Has the view paint the source row again (a tick changed), when it is listed.
    void rowChanged(int sourceRow);

  signals:
    // The owner's rows were replaced.
    void sourceRowsReplaced();

  private:
    std::vector<int> matching() const;

    int count_;
    Matcher matches_;
    RowText text_;
    QString search_;
    std::vector<int> shown_;
};

// Paints the rows of a SearchListView: the owner's look of one source row within its rectangle,
// and the keyboard's place as a thin outline while the list has the focus.
class SearchListDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const final;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final;

    // The row's height at the list's width, gaps to its neighbours included.
    virtual int rowHeight(int sourceRow, int width) const = 0;

  protected:
    // The row's look within `rect`; the painter is restored afterwards.
    virtual void paintRow(QPainter& painter, const QRect& rect, int sourceRow,
                          const QStyleOptionViewItem& option) const = 0;
};

// The list of a SearchListModel, painted by its delegate: frameless on its dialog's colour,
// scrolled by the pixel, never sideways. The arrows move the keyboard's place, Space and Enter
// activate it as a click does. Its viewport fills itself with the dialog's colour and so is
// opaque to the painting system: a change of the rows repaints the list alone, never what lies
// under a dialog with rounded corners (the page and its charts).
class SearchListView : public QListView {
    Q_OBJECT

  public:
    // `uniformRows`: every row is as high as the first, which spares measuring each row. The
    // view takes the model and the delegate as its children: they go with it.
    SearchListView(SearchListModel& model, SearchListDelegate& delegate, bool uniformRows,
                   QColor backdrop, QWidget* parent = nullptr);

    SearchListModel& rows() const { return model_; }
    // Where the source row is in the viewport; empty when it is not listed.
    QRect rowRect(int sourceRow) const;
    // Room above the first row and below the last; the scroll bar stands beside it too.
    void setEndMargins(int top, int bottom);
    // As high as every row together, searched for or not: the dialog keeps its size while the
    // user types.
    QSize sizeHint() const override;

  signals:
    // A left click on a row, pressed and released on it, at `inRow` from its top left corner.
    void rowClicked(int sourceRow, QPoint inRow);
    // Space or Enter on the keyboard's row.
    void rowActivated(int sourceRow);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SearchListModel& model_;
    SearchListDelegate& delegate_;
    // Where the last button was released: where a click landed in its row.
    QPoint releasedAt_;
};

}  // namespace vg
