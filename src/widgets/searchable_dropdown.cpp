/*
 * Draws a field-like trigger and, on a click or a key, builds a popup below it with a filter field
 * over a list. items_ is the single source: the trigger, the model's callbacks and the row
 * delegate read it by index, so nothing is copied into the rows. Typing runs refilter, which
 * narrows the model and refits the height; a click, an activation or Enter ends in choose, which
 * closes the popup before it emits chosen. The selection does not change here: the owner answers
 * by calling setItems with the new key.
 */
#include "widgets/searchable_dropdown.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/app_theme.h"
#include "widgets/elided_label.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/popup_frame.h"
#include "widgets/search_list.h"

namespace vg {

namespace {

constexpr int kDropdownRowHeight = 32;
// Between two rows.
constexpr int kDropdownRowGap = 2;
constexpr int kDropdownTextIndent = 6;
// Under the pointer; the keyboard's place has the list's outline.
constexpr QRgb kDropdownRowHighlight = qRgba(86, 206, 240, 40);

// QColor::name() gives #rrggbb and drops the alpha, so a translucent colour would come out opaque
// here.
QString dropdownColorName(QRgb color) {
    return QColor::fromRgba(color).name();
}

}  // namespace

// Paints an item's row: its name, in the selection blue for the selected key, on the highlight
// while the pointer is over it. A name too long for the row ends in "…", and the pointer
// resting on it shows it whole.
class DropdownRowDelegate : public SearchListDelegate {
  public:
    explicit DropdownRowDelegate(const SearchableDropdown& dropdown)
        : dropdown_(dropdown), font_(AppTheme::font(SearchableDropdown::itemPixels)) {}

    // Both arguments are ignored because the rows are equally high, 32 + 2 = 34. fitListHeight
    // multiplies the same sum by the row count, so the two must change together.
    int rowHeight(int, int) const override { return kDropdownRowHeight + kDropdownRowGap; }

    // Finds out whether a name is cut by comparing the elided text with the full one; equal texts
    // mean the row already shows it whole. An index of another model gives -1 and no tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return SearchListDelegate::helpEvent(event, view, option, index);
        const auto* model = qobject_cast<const SearchListModel*>(index.model());
        const int source = model ? model->sourceRow(index) : -1;
        if (source >= 0 && shownText(source, option.rect) != textOf(source))
            QToolTip::showText(event->globalPos(), textOf(source), view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }

  protected:
    void paintRow(QPainter& painter, const QRect& rect, int sourceRow,
                  const QStyleOptionViewItem& option) const override {
        const QRect row = rowRect(rect);
        if (option.state.testFlag(QStyle::State_MouseOver))
            painter.fillRect(row, QColor::fromRgba(kDropdownRowHighlight));
        painter.setFont(font_);
        painter.setPen(dropdown_.itemTextColor(sourceRow));
        painter.drawText(textRect(rect), Qt::AlignLeft | Qt::AlignVCenter,
                         shownText(sourceRow, rect));
    }

  private:
    static QRect rowRect(const QRect& rect) { return rect.adjusted(0, 0, 0, -kDropdownRowGap); }
    static QRect textRect(const QRect& rect) {
        return rowRect(rect).adjusted(kDropdownTextIndent, 0, -kDropdownTextIndent, 0);
    }
    const QString& textOf(int sourceRow) const {
        return dropdown_.items()[static_cast<std::size_t>(sourceRow)].text;
    }
    // The name as the row of `rect` shows it: whole, or cut with "…" to the row's width.
    QString shownText(int sourceRow, const QRect& rect) const {
        // Measured with the font paintRow sets; a different one would cut the name too early or
        // too late.
        return QFontMetrics(font_).elidedText(textOf(sourceRow), Qt::ElideRight,
                                              textRect(rect).width());
    }

    // Read at paint time, so replaced items and a new selected key show at the next paint. The
    // dropdown must outlive the delegate.
    const SearchableDropdown& dropdown_;
    QFont font_;
};

SearchableDropdown::SearchableDropdown(const QString& label, const QString& hint,
                                       const QString& filterHint, QWidget* parent)
    : QWidget(parent), hint_(hint), filterHint_(filterHint) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label_ = new QLabel(label);
    label_->setObjectName(QStringLiteral("dropdown_label"));
    label_->setFont(AppTheme::font(11));
    label_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(dropdownColorName(colors::grey)));
    column->addWidget(label_);

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("dropdown_box"));
    // Naming the box keeps the rule off the labels inside, since a QLabel is a QFrame too.
    box->setStyleSheet(QStringLiteral("QFrame#dropdown_box { background: %1; border: 1px solid"
                                      " black; border-radius: 4px; }")
                           .arg(dropdownColorName(colors::dialog)));
    box->setMinimumHeight(40);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(4);
    // A name too long for the box ends in "…" before the buttons and shows whole as a tooltip.
    value_ = new ElidedLabel(QString());
    value_->setObjectName(QStringLiteral("dropdown_value"));
    value_->setFont(AppTheme::font(13));
    value_->setMinimumWidth(40);
    row->addWidget(value_, 1);
    clear_ = new QToolButton;
    clear_->setObjectName(QStringLiteral("dropdown_clear"));
    clear_->setAutoRaise(true);
    clear_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 16, QColor(Qt::white)));
    clear_->setFixedSize(24, 24);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    clear_->hide();
    // selectedKey_ stays as it is: the mark disappears when the owner calls setItems without a
    // key.
    connect(clear_, &QToolButton::clicked, this, [this] {
        closePopup();
        emit cleared();
    });
    row->addWidget(clear_);
    arrow_ = new QLabel;
    arrow_->setPixmap(
        MaterialIcons::icon(QStringLiteral("arrow_drop_down"), 24, QColor(Qt::white)).pixmap(24));
    arrow_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(arrow_);
    column->addWidget(box);
    refreshTrigger();
}

// Both fields are replaced before the refreshes, which look the key up in the items. Without a
// popup refreshList returns at once and just the trigger changes.
void SearchableDropdown::setItems(std::vector<Item> items, std::optional<QString> selectedKey) {
    items_ = std::move(items);
    selectedKey_ = std::move(selectedKey);
    refreshTrigger();
    refreshList();
}

void SearchableDropdown::setClearable(bool clearable) {
    clearable_ = clearable;
    refreshTrigger();
}

// Among items with the same key the first one's text is taken. A key that no item has falls back
// to the hint, just like no key.
QString SearchableDropdown::shownText() const {
    if (selectedKey_)
        for (const Item& item : items_)
            if (item.key == *selectedKey_)
                return item.text;
    return hint_;
}

// Searches by key instead of comparing shownText() with hint_, since an item's text may equal the
// hint. With the keys "1" and "2" in the items and "7" selected it is true.
bool SearchableDropdown::showsHint() const {
    if (!selectedKey_)
        return true;
    return std::none_of(items_.begin(), items_.end(),
                        [&](const Item& item) { return item.key == *selectedKey_; });
}

void SearchableDropdown::refreshTrigger() {
    const bool hint = showsHint();
    value_->setFullText(shownText());
    value_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;")
            .arg(hint ? dropdownColorName(colors::grey) : dropdownColorName(AppTheme::text)));
    clear_->setVisible(clearable_ && !hint);
}

// Builds the popup's widgets anew at each opening, so the filter starts empty. The list needs the
// model, and refreshList needs both, so it runs after them and before the popup is shown, which
// then appears at its fitted size.
void SearchableDropdown::openPopup() {
    if (isPopupOpen())
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("searchable_dropdown_menu"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(
        QStringLiteral("QWidget#searchable_dropdown_menu { background: %1; border: 1px solid"
                       " black; }")
            .arg(dropdownColorName(colors::dialog)));
    // As wide as the trigger but not below 200: a trigger of 150 gives 200, one of 320 gives 320.
    content->setFixedWidth(std::max(width(), 200));
    content->setMaximumHeight(popupMaxHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("dropdown_filter"));
    filter_->setPlaceholderText(filterHint_);
    filter_->setFont(AppTheme::font(12));
    filter_->setClearButtonEnabled(true);
    filter_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: white; border: 1px"
                                          " solid black; border-radius: 4px; padding: 6px; }")
                               .arg(dropdownColorName(colors::panel)));
    // Lets eventFilter see Enter and Down before the field handles them.
    filter_->installEventFilter(this);
    column->addWidget(filter_);
    // The model gets a count and two callbacks instead of the items; row is an index into items_,
    // whatever the filter hides.
    model_ = new SearchListModel(
        static_cast<int>(items_.size()),
        [this](int row, const QString& search) {
            return items_[static_cast<std::size_t>(row)].text.contains(search, Qt::CaseInsensitive);
        },
        [this](int row) { return items_[static_cast<std::size_t>(row)].text; }, content);
    // The rows are painted from items_: a keystroke only works out which of them match, so a
    // team or an exercise list of a thousand entries is searched as fast as one of ten.
    list_ = new SearchListView(*model_, *new DropdownRowDelegate(*this), true,
                               QColor::fromRgba(colors::dialog));
    list_->setObjectName(QStringLiteral("dropdown_list"));
    list_->setFont(AppTheme::font(itemPixels));
    // The row under the pointer is highlighted.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    column->addWidget(list_);
    connect(filter_, &QLineEdit::textChanged, this, [this] { refilter(); });
    connect(list_, &SearchListView::rowClicked, this, [this](int row, QPoint) { choose(row); });
    connect(list_, &SearchListView::rowActivated, this, [this](int row) { choose(row); });
    refreshList();
    popup_ = showPopupBelow(this, content, QStringLiteral("searchable_dropdown_popup"), false);
    filter_->setFocus();
}

void SearchableDropdown::closePopup() {
    if (popup_)
        popup_->close();
}

bool SearchableDropdown::isPopupOpen() const {
    // A closed popup may still exist until it is deleted, so its visibility counts as well.
    return popup_ && popup_->isVisible();
}

void SearchableDropdown::refreshList() {
    if (!model_)
        return;
    model_->setSourceRowCount(static_cast<int>(items_.size()));
    fitListHeight();
}

void SearchableDropdown::refilter() {
    if (!model_ || !filter_)
        return;
    // Blanks at the ends are ignored: " ab " searches for "ab", and blanks alone give an empty
    // search.
    model_->setSearch(filter_->text().trimmed());
    fitListHeight();
}

// Precondition: the popup's model and list exist. refreshList and refilter return early without a
// model.
void SearchableDropdown::fitListHeight() {
    // With no match the list keeps the height of one row instead of collapsing.
    const int rows = std::max(static_cast<int>(model_->shownRows().size()), 1);
    // What the popup's maximum leaves after 12 for the top and bottom margins, 6 for the spacing,
    // and the filter field. A field 30 high leaves 350 - 12 - 6 - 30 = 302.
    const int room = popupMaxHeight - 12 - 6 - (filter_ ? filter_->sizeHint().height() : 0);
    // Three rows need 3 * 34 + 4 = 106; twenty would need 684 and get the 302 of the example
    // above.
    const int height = std::min(rows * (kDropdownRowHeight + kDropdownRowGap) + 4, room);
    if (list_->height() == height && list_->minimumHeight() == height)
        return;
    list_->setFixedHeight(height);
    if (popup_)
        popup_->adjustSize();
}

SearchListView* SearchableDropdown::list() const {
    return list_;
}

QStringList SearchableDropdown::listedTexts() const {
    QStringList texts;
    if (model_)
        for (const int row : model_->shownRows())
            texts << items_[static_cast<std::size_t>(row)].text;
    return texts;
}

// An index outside the items gets the plain colour instead of being looked up.
QColor SearchableDropdown::itemTextColor(int index) const {
    const bool selected = selectedKey_ && index >= 0 &&
                          static_cast<std::size_t>(index) < items_.size() &&
                          items_[static_cast<std::size_t>(index)].key == *selectedKey_;
    return QColor::fromRgba(selected ? selectedItemColor : itemColor);
}

void SearchableDropdown::choose(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
        return;
    closePopup();
    // The closing popup's list may be the sender: the owner's new items must not refill it.
    filter_.clear();
    model_.clear();
    list_.clear();
    // Emitted last: a slot may call setItems, after which the index would refer to other items.
    emit chosen(index);
}

void SearchableDropdown::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        openPopup();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SearchableDropdown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter || event->key() == Qt::Key_Down) {
        openPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
    // In the filter field Enter takes the first listed item and Down enters the list.
    // Only key presses: other events also come while the popup is being destroyed.
    if (event->type() == QEvent::KeyPress && watched == filter_ && list_ && model_ &&
        !model_->shownRows().empty()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // shownRows holds indexes into items_: if the filter leaves 4 and 9, Enter chooses
            // item 4.
            choose(model_->shownRows().front());
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            list_->setFocus();
            // index(0) is a position in the filtered list, so it is the first listed row, whatever
            // item that is. Returning true keeps the key from the field.
            list_->setCurrentIndex(model_->index(0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vg

#include "moc_searchable_dropdown.cpp"
