/*
 * Shows a long list that a search narrows, without a widget per row. The model keeps the matching
 * source rows in shown_, and view and delegate translate each model index back to a source row
 * before they measure, paint or report it. A changed search or row count rebuilds shown_ within a
 * model reset, after which the view asks for the rows again. Clicks and keys leave the view as
 * signals that carry source rows, so owners never deal with listed positions.
 */
#include "widgets/search_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "widgets/dialog_body.h"
#include "widgets/material_color.h"

namespace vg {

// The order of the members matters: shown_ is declared last because matching() reads the count,
// the matcher and the still empty search.
SearchListModel::SearchListModel(int count, Matcher matches, RowText text, QObject* parent)
    : QAbstractListModel(parent),
      count_(count),
      matches_(std::move(matches)),
      text_(std::move(text)),
      shown_(matching()) {}

int SearchListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant SearchListModel::data(const QModelIndex& index, int role) const {
    const int source = sourceRow(index);
    if (source < 0)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text_(source);
    return {};
}

// Walks the source rows upwards, so the result is sorted and free of duplicates, which indexOf
// relies on. If rows 1, 4 and 6 of 8 match, it returns 1, 4, 6.
std::vector<int> SearchListModel::matching() const {
    std::vector<int> shown;
    shown.reserve(static_cast<std::size_t>(count_));
    for (int row = 0; row < count_; ++row)
        if (search_.isEmpty() || matches_(row, search_))
            shown.push_back(row);
    return shown;
}

void SearchListModel::setSearch(const QString& search) {
    if (search == search_)
        return;
    search_ = search;
    std::vector<int> shown = matching();
    // A reset makes the view drop its current row and lay out again, so it is spared when a
    // keystroke leaves the same rows listed.
    if (shown == shown_)
        return;
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

void SearchListModel::setSourceRowCount(int count) {
    // Resets even if the count and the matches stay the same, because the data behind the rows is
    // new. The search is kept and applied to the new rows.
    beginResetModel();
    count_ = count;
    shown_ = matching();
    endResetModel();
    emit sourceRowsReplaced();
}

// Returns -1 for an invalid index, one of another model or one past the listed rows; callers test
// for a negative value.
int SearchListModel::sourceRow(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.row() < 0 ||
        index.row() >= static_cast<int>(shown_.size()))
        return -1;
    return shown_[static_cast<std::size_t>(index.row())];
}

QModelIndex SearchListModel::indexOf(int sourceRow) const {
    // The listed rows keep the source order.
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), sourceRow);
    if (found == shown_.end() || *found != sourceRow)
        return {};
    return index(static_cast<int>(found - shown_.begin()));
}

void SearchListModel::rowChanged(int sourceRow) {
    const QModelIndex listed = indexOf(sourceRow);
    if (listed.isValid())
        emit dataChanged(listed, listed);
}

void SearchListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const SearchListModel*>(index.model());
    const int source = model ? model->sourceRow(index) : -1;
    if (source < 0)
        return;
    // paintRow may change pen, brush or clipping; saving and restoring keeps that from the outline
    // and from the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    paintRow(*painter, option.rect, source, option);
    painter->restore();
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The keyboard's row while the list has the focus: the accent, thin.
        painter->setPen(QPen(QColor::fromRgba(colors::accent), 1));
        painter->setBrush(Qt::NoBrush);
        // Moving the edges in by half a pixel centres the 1 px line on whole pixels and keeps it
        // inside the row.
        painter->drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->restore();
    }
}

QSize SearchListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const SearchListModel*>(index.model());
    const int source = model ? model->sourceRow(index) : -1;
    // Measured at the viewport's width: the rows fill it.
    const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget);
    // The option's own rectangle serves only when no scroll area is given as its widget.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, source < 0 ? 0 : rowHeight(source, width)};
}

SearchListView::SearchListView(SearchListModel& model, SearchListDelegate& delegate,
                               bool uniformRows, QColor backdrop, QWidget* parent)
    : QListView(parent), model_(model), delegate_(delegate) {
    // Both arrive as references but pass into the view's ownership, so they must be created with
    // new and not be deleted elsewhere.
    model_.setParent(this);
    delegate_.setParent(this);
    setModel(&model_);
    setItemDelegate(&delegate);
    setUniformItemSizes(uniformRows);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    // The rows sit on the dialog's own colour, which the list and its viewport paint.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        colours.setColor(role, backdrop);
    setPalette(colours);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    // Opaque also where a style sheet around it would not fill the viewport.
    DialogBody::fillUnder(*viewport(), backdrop);
    DialogBody::fillUnderScrollBar(*this, backdrop);
    // The delegate measures at the viewport's width: a new width lays the rows out again.
    setResizeMode(QListView::Adjust);
    // The size hint counts the source rows, so it changes with their number but not with the
    // search. The surrounding layout is told only in the first case.
    connect(&model_, &SearchListModel::sourceRowsReplaced, this, &QWidget::updateGeometry);
    // The view's own click: pressed and released on one row, forgotten when the rows change.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Both points are in viewport coordinates: a release at (30, 95) in a row whose corner is
        // at (0, 80) is reported as (30, 15).
        const int source = model_.sourceRow(index);
        if (source >= 0)
            emit rowClicked(source, releasedAt_ - visualRect(index).topLeft());
    });
}

QRect SearchListView::rowRect(int sourceRow) const {
    const QModelIndex index = model_.indexOf(sourceRow);
    return index.isValid() ? visualRect(index) : QRect();
}

void SearchListView::setEndMargins(int top, int bottom) {
    setViewportMargins(0, top, 0, bottom);
}

QSize SearchListView::sizeHint() const {
    const int width = viewport()->width();
    // Example with uniform rows: 10 source rows of 40 px with end margins of 8 and 8 and no frame
    // give 416 px, even if the search lists only 2 of them.
    int height = 2 * frameWidth() + viewportMargins().top() + viewportMargins().bottom();
    if (uniformItemSizes() && model_.sourceRowCount() > 0) {
        height += model_.sourceRowCount() * delegate_.rowHeight(0, width);
    } else {
        // Rows of differing height are measured one by one at each call, so rowHeight should be
        // cheap. An empty list also comes here and adds nothing.
        for (int row = 0; row < model_.sourceRowCount(); ++row)
            height += delegate_.rowHeight(row, width);
    }
    return {QListView::sizeHint().width(), height};
}

void SearchListView::mouseReleaseEvent(QMouseEvent* event) {
    // The position must be stored first, because the base class emits clicked from within its
    // release handler and the slot reads releasedAt_.
    releasedAt_ = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
}

void SearchListView::keyPressEvent(QKeyEvent* event) {
    const int source = model_.sourceRow(currentIndex());
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
    // Without a current row these keys go on to QListView like the others, so rowActivated always
    // carries a valid source row.
    if (activates && source >= 0) {
        emit rowActivated(source);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace vg

#include "moc_search_list.cpp"
