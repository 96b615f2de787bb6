/*
 * Shows the metrics two results share as donut cards, in the order of the provider's selected
 * keys. Adding, removing and moving a card only change the provider; its changed signal then leads
 * to rebuild, which throws the cards away and makes them anew. While editing, an event filter on
 * the cards turns a long left press into a drag and Ctrl with an arrow key into a move. A drag
 * runs from press over startDrag and carryTo to drop, and endDrag clears the state they share.
 * Card indices are positions in holders_ and hold only until the next rebuild.
 */
#include "results/metrics_circles_grid.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "account/comparison_grid_provider.h"
#include "core/metric.h"
#include "core/metric_table.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/clock.h"
#include "platform/run_detached.h"
#include "results/circular_metric_comparison_widget.h"
#include "results/jump_comparison_rules.h"
#include "results/single_metric_selection_dialog.h"
#include "widgets/charts/flow_layout.h"
#include "widgets/circular_progress.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/layout_items.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Linear search; the first metric with the key wins, and null means the table lacks it, which
// metricsToCompare takes as a reason to skip the key.
const Metric* gridMetricByKey(const MetricTable& table, const QString& key) {
    const std::string wanted = key.toStdString();
    for (const Metric* metric : table.getAllMetrics())
        if (metric->key == wanted)
            return metric;
    return nullptr;
}

}  // namespace

bool gridMetricMatches(const QString& name, const QString& query) {
    return name.contains(query, Qt::CaseInsensitive);
}

std::vector<std::pair<QString, QString>> offeredGridMetrics(const MetricTable& table,
                                                            const QStringList& excluded,
                                                            const QString& query) {
    // Excluded keys and metrics without a value drop out before the name is looked at, so no query
    // can bring them back. An empty query keeps the rest.
    std::vector<std::pair<QString, QString>> offered;
    for (const Metric* metric : table.getAllMetrics()) {
        const QString key = QString::fromStdString(metric->key);
        const QString name = QString::fromStdString(metric->name);
        if (excluded.contains(key) || !metric->convertedValue())
            continue;
        if (!query.isEmpty() && !gridMetricMatches(name, query))
            continue;
        offered.emplace_back(key, name);
    }
    // Stable, so names that differ only in case stay in table order. The comparison goes by
    // character codes and not by locale: "Ä" comes after "Z".
    std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return offered;
}

// The tables, provider, dialog host and clock are kept by reference and must outlive the widget.
// The closing rebuild uses the layout of cards_ and the edit button, so both have to exist before
// it.
MetricsCirclesGrid::MetricsCirclesGrid(const MetricTable& first, const MetricTable& second,
                                       Stance firstStance, Stance secondStance,
                                       ComparisonGridProvider& provider, ViewDialogHost& dialogs,
                                       Clock& clock, QWidget* parent)
    : QWidget(parent),
      first_(first),
      second_(second),
      firstStance_(firstStance),
      secondStance_(secondStance),
      provider_(provider),
      dialogs_(dialogs),
      clock_(clock) {
    setObjectName(QStringLiteral("metrics_circles_grid"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    cards_ = new QWidget;
    auto* flow = new FlowLayout(cards_, 8, 8);
    flow->setAlignment(Qt::AlignHCenter);
    row->addWidget(cards_, 1);
    editButton_ = new QPushButton;
    editButton_->setObjectName(QStringLiteral("grid_edit_button"));
    editButton_->setFixedSize(32, 32);
    editButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: #F5F5F5; border: none; font-size: 18px; }"));
    row->addWidget(editButton_, 0, Qt::AlignTop);
    connect(editButton_, &QPushButton::clicked, this, [this] { setEditing(!editing_); });
    connect(&provider_, &ComparisonGridProvider::changed, this, [this] { rebuild(); });
    rebuild();
}

// Skipped keys make positions here differ from those in the provider's list. With A, B and C
// selected and B absent from the second table, the result is A, C: C is card 1 but stored key 2.
// moveShown translates between the two.
std::vector<GridEntry> MetricsCirclesGrid::metricsToCompare() const {
    std::vector<GridEntry> entries;
    for (const QString& key : provider_.selectedMetricKeys()) {
        const Metric* a = gridMetricByKey(first_, key);
        const Metric* b = gridMetricByKey(second_, key);
        // One value is enough: none in the first and 12.5 in the second still gives a card, with
        // value1 empty. Only a key missing from a table, or without a value in both, is skipped.
        if (a == nullptr || b == nullptr || (!a->convertedValue() && !b->convertedValue()))
            continue;
        // Name, unit and decimals come from the first table's metric and serve for both values.
        entries.push_back({key, QString::fromStdString(a->name), a->convertedValue(),
                           b->convertedValue(), QString::fromStdString(a->unit()),
                           // The decimals of the value in its display unit, as the table
                           // beside shows it: a force in kilograms has one more than in newtons.
                           static_cast<int>(a->decimalRepresentation())});
    }
    return entries;
}

// Rebuilds even when the mode stays the same, and so ends a running drag. The cards have to be
// made anew because the margins, event filter and remove button are set up only in cardHolder.
void MetricsCirclesGrid::setEditing(bool editing) {
    editing_ = editing;
    rebuild();
}

// The positions count shown cards, so they are first turned into positions in the provider's full
// list. Without a result from storedReorderPositions nothing is changed. The cards themselves are
// not moved here; they follow the provider's changed signal.
void MetricsCirclesGrid::moveShown(int from, int to) {
    QStringList shown;
    for (const GridEntry& entry : metricsToCompare())
        shown << entry.key;
    if (const auto stored = storedReorderPositions(provider_.selectedMetricKeys(), shown, from, to))
        provider_.reorderMetrics(stored->first, stored->second);
}

SingleMetricSelectionDialog* MetricsCirclesGrid::openChooser() {
    // The window is the parent, not the grid, so the chooser survives the grid being deleted. It
    // deletes itself on closing, so a caller must not keep the returned pointer beyond that.
    auto* chooser =
        new SingleMetricSelectionDialog(first_, provider_.selectedMetricKeys(), window());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The choice goes to the provider, which outlives this grid: the dialog may build the
    // grid again while the chooser is open.
    connect(chooser, &SingleMetricSelectionDialog::metricChosen, &provider_,
            [provider = &provider_](const QString& key) { provider->addMetric(key); });
    // Returns at once; the choice arrives later through metricChosen.
    chooser->open();
    return chooser;
}

void MetricsCirclesGrid::addMetric(const QString& key) {
    provider_.addMetric(key);
}

// Removes without asking. The remove button on a card goes through confirmRemove instead.
void MetricsCirclesGrid::removeMetric(const QString& key) {
    provider_.removeMetric(key);
}

// The key is taken by value because the coroutine goes on after its caller has returned. After the
// co_await no member of the grid may be used, only locals; the QPointer turns null if the provider
// is gone by then.
QCoro::Task<> MetricsCirclesGrid::confirmRemove(QString key) {
    // The answer goes to the provider, which outlives this grid: the dialog may build the
    // grid again while the question is open.
    QPointer<ComparisonGridProvider> provider(&provider_);
    // A local copy of the pointer, so that the lambda building the dialog need not capture the
    // grid.
    ViewDialogHost* dialogs = &dialogs_;
    const auto texts = CloudModelsLocalizations::of();
    const ConfirmationDialog::Texts question{
        .title = QString::fromStdString(texts->jumpComparisonRemoveMetric()),
        .message = QString::fromStdString(texts->jumpComparisonRemoveMetricConfirm()),
        .confirm = QString::fromStdString(texts->jumpComparisonRemove()),
        .confirmObjectName = QStringLiteral("confirm_remove_metric")};
    // A named request: GCC mishandles a temporary that lives across the co_await.
    DialogRequest request{
        QString::fromLatin1(removeDialogName),
        [dialogs, question]() -> QWidget* { return new ConfirmationDialog(*dialogs, question); },
        true};
    const QVariant answer = co_await dialogs->openWidgetDialog(std::move(request));
    // Dismissing the dialog counts as no.
    if (provider && answer.toBool())
        provider->removeMetric(key);
}

// A card while editing: the donut with its remove button over the top-right corner, sticking
// out by 12 above and to the right.
QWidget* MetricsCirclesGrid::cardHolder(const GridEntry& entry) {
    constexpr int kOut = 12;
    constexpr int kButton = 28;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("metric_card"));
    holder->setProperty("metricKey", entry.key);
    auto* card =
        new CircularMetricComparisonWidget(entry.name, entry.value1, entry.value2, entry.unit,
                                           entry.decimals, firstStance_, secondStance_);
    auto* layout = new QVBoxLayout(holder);
    // Room above and to the right for the part of the remove button that sticks out; without
    // editing the card fills the holder.
    layout->setContentsMargins(0, editing_ ? kOut : 0, editing_ ? kOut : 0, 0);
    layout->addWidget(card);
    // Outside editing the holder gets no filter, so presses and keys on it never reach press or
    // moveShown.
    if (!editing_)
        return holder;
    // Keyboard moves act on the focused card, so the holder must be able to take the focus.
    holder->setFocusPolicy(Qt::StrongFocus);
    holder->setCursor(Qt::OpenHandCursor);
    holder->installEventFilter(this);
    // Lets mouse events pass to the holder, the object the event filter watches.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child of the holder but not in its layout, so it can overlap the donut. The Resize case of
    // eventFilter places it.
    auto* remove = new QPushButton(QStringLiteral("✕"), holder);
    remove->setObjectName(QStringLiteral("remove_metric"));
    remove->resize(kButton, kButton);
    remove->setStyleSheet(
        QStringLiteral("QPushButton { background: #F44336; color: white; border: 2px solid white; "
                       "border-radius: 14px; font-weight: bold; }"));
    remove->raise();
    // The key is copied, since the entry is a reference that is gone when the click comes. The
    // slot cannot wait for the answer, so the coroutine runs detached.
    connect(remove, &QPushButton::clicked, this, [this, key = entry.key] {
        runDetached(confirmRemove(key), "MetricsCirclesGrid", "Removing a metric");
    });
    return holder;
}

// Tests the holders' rectangles, which include the margins kept for the remove button. Gives -1
// between cards, over the add card and outside, which drop takes as no move.
int MetricsCirclesGrid::cardAt(QPoint globalPosition) const {
    for (std::size_t i = 0; i < holders_.size(); ++i) {
        const QWidget* holder = holders_[i];
        if (holder->rect().contains(holder->mapFromGlobal(globalPosition)))
            return static_cast<int>(i);
    }
    return -1;
}

bool MetricsCirclesGrid::eventFilter(QObject* watched, QEvent* event) {
    // Only current cards are handled. Old holders awaiting deletion are no longer in the list, so
    // their late events go to the base class.
    const auto found = std::find(holders_.begin(), holders_.end(), watched);
    if (found == holders_.end())
        return QWidget::eventFilter(watched, event);
    const int index = static_cast<int>(found - holders_.begin());
    switch (event->type()) {
        // In a holder 232 wide the donut ends at 220 and the button, 28 wide, goes to 204: 16 over
        // the donut and 12 beyond it.
        case QEvent::Resize:
            // Over the card's top-right corner, 12 beyond it (the holder's margins).
            if (auto* remove = holders_[static_cast<std::size_t>(index)]->findChild<QPushButton*>(
                    QStringLiteral("remove_metric")))
                remove->move(holders_[static_cast<std::size_t>(index)]->width() - remove->width(),
                             0);
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            press(index, mouse->globalPosition().toPoint());
            return true;
        }
        // Moves before the long press are passed on and do not cancel it; the card is still picked
        // up when the time is over.
        case QEvent::MouseMove:
            if (dragging_)
                carryTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return dragging_;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                break;
            // A drop may lead to a rebuild, after which the index and the iterator are stale;
            // nothing below uses them.
            if (dragging_)
                drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            else
                endDrag();  // released before the long press: nothing moves
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!(key->modifiers() & Qt::ControlModifier))
                break;
            const int step = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
            const int to = index + step;
            // No wrapping at the ends: with three cards, Ctrl+Right on card 2 gives 3 and goes to
            // the base class as an unhandled key.
            if (step == 0 || to < 0 || to >= static_cast<int>(holders_.size()))
                break;
            // Read before the move, because after a rebuild the old index may belong to another
            // card. The key finds the card again in the new holders_.
            const QString moved =
                holders_[static_cast<std::size_t>(index)]->property("metricKey").toString();
            moveShown(index, to);
            // The moved card keeps the focus in its new place.
            for (QWidget* holder : holders_)
                if (holder->property("metricKey").toString() == moved)
                    holder->setFocus();
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// Each press takes a new generation, and endDrag takes another, so a callback from an earlier
// press finds a different number and does nothing. From 0, endDrag makes it 1 and the press 2; an
// early release makes it 3, and the callback holding 2 is ignored.
void MetricsCirclesGrid::press(int index, QPoint globalPosition) {
    endDrag();
    pressed_ = index;
    pressOffset_ = holders_[static_cast<std::size_t>(index)]->mapFromGlobal(globalPosition);
    const int generation = ++pressGeneration_;
    clock_.callAfter(longPress, this, [this, generation] {
        if (generation == pressGeneration_ && pressed_)
            startDrag();
    });
}

// Needs pressed_ to be set and to index holders_. The callback in press checks the first; rebuild
// keeps the second by clearing pressed_ whenever it replaces the cards.
void MetricsCirclesGrid::startDrag() {
    QWidget* holder = holders_[static_cast<std::size_t>(*pressed_)];
    dragging_ = true;
    // Its place shows the card dimmed; the pointer carries a copy without the remove button.
    auto* dim = new QGraphicsOpacityEffect(holder);
    dim->setOpacity(placeholderOpacity);
    holder->setGraphicsEffect(dim);
    QWidget* donut = holder->findChild<CircularMetricComparisonWidget*>();
    copy_ = new QLabel(this);
    copy_->setObjectName(QStringLiteral("carried_metric_card"));
    copy_->setPixmap(donut->grab());
    // The copy lies under the pointer and must not catch the mouse itself.
    copy_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* faint = new QGraphicsOpacityEffect(copy_);
    faint->setOpacity(carriedOpacity);
    copy_->setGraphicsEffect(faint);
    copy_->resize(donut->size());
    // The donut's position is relative to its holder while the copy is a child of the grid, hence
    // the way over global coordinates.
    copy_->move(mapFromGlobal(holder->mapToGlobal(donut->pos())));
    copy_->show();
    copy_->raise();
}

// The offset was taken from the holder's corner at the press. Pressed at (40, 30) and now at (300,
// 200) in the grid, the copy goes to (260, 170).
void MetricsCirclesGrid::carryTo(QPoint globalPosition) {
    if (copy_ != nullptr)
        copy_->move(mapFromGlobal(globalPosition) - pressOffset_);
}

// Both indices are read before endDrag, which resets pressed_, and the drag is over before
// moveShown, which may replace the cards. A drop on the card's own place or on no card just ends
// the drag.
void MetricsCirclesGrid::drop(QPoint globalPosition) {
    const int from = *pressed_;
    const int to = cardAt(globalPosition);
    endDrag();
    if (to >= 0 && to != from)
        moveShown(from, to);
}

// May be called at any time, with or without a drag. The bounds check matters in rebuild, where
// holders_ is already empty and the dimmed card is on its way out. Clearing the effect deletes it
// and needs pressed_, so it comes before the reset.
void MetricsCirclesGrid::endDrag() {
    ++pressGeneration_;
    if (dragging_ && pressed_ && *pressed_ < static_cast<int>(holders_.size()))
        holders_[static_cast<std::size_t>(*pressed_)]->setGraphicsEffect(nullptr);
    dragging_ = false;
    pressed_.reset();
    delete copy_;
    copy_ = nullptr;
}

void MetricsCirclesGrid::rebuild() {
    QLayout* flow = cards_->layout();
    // Later: the card that asked for this (a drop, a key) may still be handling its event.
    dropLayoutItems(*flow);
    // The old add card went with the layout items. While the provider is loading the pointer stays
    // null, so addCard() may return null.
    addCard_ = nullptr;
    holders_.clear();
    endDrag();
    const auto texts = CloudModelsLocalizations::of();
    // Only a progress ring until the provider has loaded; its changed signal brings the cards.
    if (!provider_.isLoaded()) {
        auto* ring = new CircularProgress(clock_, 28);
        ring->setObjectName(QStringLiteral("grid_loading"));
        flow->addWidget(ring);
        editButton_->hide();
        return;
    }
    for (const GridEntry& entry : metricsToCompare()) {
        QWidget* holder = cardHolder(entry);
        // Listed before it is laid out, because eventFilter ignores holders it does not find here,
        // and the Resize that places the remove button must not be missed.
        holders_.push_back(holder);
        flow->addWidget(holder);
    }
    addCard_ = new QPushButton(QStringLiteral("+\n") +
                               QString::fromStdString(texts->jumpComparisonAddMetric()));
    addCard_->setObjectName(QStringLiteral("add_metric_card"));
    addCard_->setFixedSize(220, 90);
    addCard_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2B3744; color: #92959C; border: 1px dashed #92959C; "
        "border-radius: 10px; font-size: 14px; }"));
    connect(addCard_, &QPushButton::clicked, this, [this] {
        emit addRequested();
        openChooser();
    });
    flow->addWidget(addCard_);
    // Goes by the selected keys, not by the cards, so it also shows when every selected key is
    // hidden.
    editButton_->setVisible(!provider_.selectedMetricKeys().isEmpty());
    editButton_->setText(editing_ ? QStringLiteral("✓") : QStringLiteral("✎"));
    editButton_->setToolTip(QString::fromStdString(editing_ ? texts->jumpComparisonDone()
                                                            : texts->jumpComparisonEdit()));
}

}  // namespace vg

#include "moc_metrics_circles_grid.cpp"
