/*
 * Lets the user pick one metric from a searchable list and reports its key. The offered metrics
 * are worked out once, in the constructor, and the model, the row painter and the lookups all
 * index that same list. Typing narrows the rows the model shows, and a label takes the list's
 * place when nothing matches. A click on a row's button or activating the row ends in choose(),
 * which stores the key, emits it and closes the dialog.
 */
#include "results/single_metric_selection_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/metric.h"
#include "core/metric_table.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "results/metrics_circles_grid.h"
#include "widgets/material_color.h"
#include "widgets/search_list.h"

namespace vg {

// Paints an offered metric's row: a blue "Select" at the left, the metric's name beside it.
class MetricChoiceDelegate : public SearchListDelegate {
  public:
    MetricChoiceDelegate(const std::vector<std::pair<QString, QString>>& offered, QFont font,
                         const QStyle& style)
        : offered_(offered),
          font_(std::move(font)),
          select_(QString::fromStdString(CloudModelsLocalizations::of()->select())),
          margin_(style.pixelMetric(QStyle::PM_LayoutLeftMargin)),
          spacing_(style.pixelMetric(QStyle::PM_LayoutVerticalSpacing)),
          gap_(style.pixelMetric(QStyle::PM_LayoutHorizontalSpacing)) {
        // Sizes are measured once from the font and style. With a font height of 16 and a spacing
        // of 6, the button is 16 + 4 = 20 high and the row 20 + 4 + 6 = 30. lineRect() takes the
        // same 10 off again, so the button exactly fills its line.
        const QFontMetrics metrics(font_);
        button_ = QSize(metrics.horizontalAdvance(select_) + 2 * kButtonPadX,
                        metrics.height() + 2 * kButtonPadY);
        height_ = std::max(button_.height(), metrics.height()) + 2 * kRowPadY + spacing_;
    }

    // The button of the row at `rect`.
    QRect buttonRect(const QRect& rect) const {
        // Used for painting and for hit testing alike, so the clickable area matches what is
        // drawn. Changing the layout here changes both.
        const QRect line = lineRect(rect);
        return {line.left(), line.top() + (line.height() - button_.height()) / 2, button_.width(),
                button_.height()};
    }

  protected:
    void paintRow(QPainter& painter, const QRect& rect, int sourceRow,
                  const QStyleOptionViewItem&) const override {
        const QRect button = buttonRect(rect);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x0E, 0xA5, 0xE9));
        painter.drawRoundedRect(button, 4, 4);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        painter.drawText(button, Qt::AlignCenter, select_);
        const QRect line = lineRect(rect);
        // QRect::right() is the last pixel inside, hence the + 1. With the button ending at 59, a
        // gap of 6 and the line ending at 389, the name starts at 66, is 324 wide and ends at 389
        // too.
        const QRect name(button.right() + 1 + gap_, line.top(),
                         line.right() - button.right() - gap_, line.height());
        painter.setPen(QColor::fromRgba(colors::lightText));
        // sourceRow counts in the whole offered list, not among the rows a search has left.
        const QString text = offered_[static_cast<std::size_t>(sourceRow)].second;
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font_).elidedText(text, Qt::ElideRight, name.width()));
    }

    int rowHeight(int, int) const override { return height_; }

  private:
    static constexpr int kButtonPadX = 8;
    static constexpr int kButtonPadY = 2;
    static constexpr int kRowPadY = 2;

    // The row's line: within the list's margins, without the spacing below it.
    QRect lineRect(const QRect& rect) const {
        return rect.adjusted(margin_, kRowPadY, -margin_, -kRowPadY - spacing_);
    }

    // A reference to the dialog's list, not a copy: that list must outlive the delegate and keep
    // its order.
    const std::vector<std::pair<QString, QString>>& offered_;
    QFont font_;
    QString select_;
    int margin_;
    int spacing_;
    int gap_;
    QSize button_;
    int height_ = 0;
};

SingleMetricSelectionDialog::SingleMetricSelectionDialog(const MetricTable& table,
                                                         QStringList excludedKeys, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("single_metric_selection"));
    const auto texts = CloudModelsLocalizations::of();
    setWindowTitle(QString::fromStdString(texts->jumpComparisonAddMetric()));
    setStyleSheet(QStringLiteral("#single_metric_selection { background: #252F39; }"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromStdString(texts->jumpComparisonAddMetric()));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 18px;"));
    column->addWidget(title);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("metric_search"));
    search_->setPlaceholderText(QString::fromStdString(texts->jumpComparisonSearchMetrics()));
    column->addWidget(search_);

    // The rows are painted from the offered metrics: a search only works out which match.
    offered_ = offeredGridMetrics(table, excludedKeys, QString());
    // offered_ must be filled before this point, because the model takes its row count now and
    // does not follow later changes to the list.
    painter_ = new MetricChoiceDelegate(offered_, font(), *style());
    model_ = new SearchListModel(
        static_cast<int>(offered_.size()),
        [this](int row, const QString& search) {
            return gridMetricMatches(offered_[static_cast<std::size_t>(row)].second, search);
        },
        [this](int row) { return offered_[static_cast<std::size_t>(row)].second; }, this);
    list_ = new SearchListView(*model_, *painter_, true, QColor::fromRgba(colors::dialog));
    list_->setObjectName(QStringLiteral("metric_choices"));
    list_->setFixedSize(400, 500);
    // The list's margins above the first row and below the last, the scroll bar beside them.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    list_->setEndMargins(margin, margin);
    // The click position is relative to the row, so the button is computed for a row of the same
    // size moved to the origin. Clicks beside the button do nothing.
    connect(list_, &SearchListView::rowClicked, this, [this](int row, QPoint inRow) {
        if (painter_->buttonRect(QRect(QPoint(0, 0), list_->rowRect(row).size())).contains(inRow))
            choose(row);
    });
    // Activating a row chooses it without the button test.
    connect(list_, &SearchListView::rowActivated, this, &SingleMetricSelectionDialog::choose);
    column->addWidget(list_);
    none_ = new QLabel(QString::fromStdString(texts->jumpComparisonNoMetricsFound()));
    none_->setObjectName(QStringLiteral("no_metrics_found"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setStyleSheet(QStringLiteral("color: #92959C;"));
    // The same size as the list, so swapping the two does not resize the dialog.
    none_->setFixedSize(400, 500);
    column->addWidget(none_);

    auto* cancel = new QPushButton(QString::fromStdString(AppLocalizations::of()->cancel()));
    cancel->setObjectName(QStringLiteral("metric_selection_cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(search_, &QLineEdit::textChanged, this, [this] { refilter(); });
    // Sets the first visibility of list and label, so both must exist by now.
    refilter();
}

// Gives an empty rectangle for a key that is not offered, and for one whose row has an empty
// rectangle in the list.
QRect SingleMetricSelectionDialog::selectButtonRect(const QString& key) const {
    for (std::size_t row = 0; row < offered_.size(); ++row) {
        if (offered_[row].first != key)
            continue;
        const QRect rect = list_->rowRect(static_cast<int>(row));
        return rect.isEmpty() ? QRect() : painter_->buttonRect(rect);
    }
    return {};
}

// The row is an index into offered_. The key is stored before the signal, and the signal goes out
// before accept(), so a receiver called directly runs while the dialog is still open. Cancelling
// never comes through here and leaves chosen_ as it was.
void SingleMetricSelectionDialog::choose(int row) {
    chosen_ = offered_[static_cast<std::size_t>(row)].first;
    emit metricChosen(chosen_);
    accept();
}

void SingleMetricSelectionDialog::refilter() {
    model_->setSearch(search_->text());
    // Exactly one of the two is made visible, depending on whether a row is left.
    const bool none = model_->shownRows().empty();
    list_->setVisible(!none);
    none_->setVisible(none);
}

QStringList SingleMetricSelectionDialog::shownKeys() const {
    // The rows are in the order of the whole list, and a search keeps that order.
    QStringList keys;
    for (const int row : model_->shownRows())
        keys << offered_[static_cast<std::size_t>(row)].first;
    return keys;
}

}  // namespace vg

#include "moc_single_metric_selection_dialog.cpp"
