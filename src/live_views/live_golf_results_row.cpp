/*
 * Keeps a row of swing cards in step with a swing provider by switching a stack of three pages and
 * rebuilding the cards from scratch. The provider's changed signal leads to rebuild(), which picks
 * the page, replaces the cards and, when there are more swings than before, queues scrollToEnd().
 * That method notes where the scrollbar stands and starts an animation whose callback moves the
 * bar from there to its end. The scale fixed at construction sizes the row, the cards and the
 * viewport, so the three agree.
 */
#include "live_views/live_golf_results_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "live/live_golf_swing_provider.h"
#include "results/golf_swing_result_card.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/clock_animation.h"

namespace vg {
namespace {

constexpr int kCardSpacing = 8;

}  // namespace

// The text scale is held between 1.0 and maxTextScale and stays the same for the widget's life. A
// system scale of 2.0 becomes 1.6, and one of 0.9 becomes 1.0. At 1.25 the fixed height is ceil(80
// * 1.25) + 6 = 106.
LiveGolfResultsRow::LiveGolfResultsRow(LiveGolfSwingProvider& provider, Clock& clock,
                                       std::optional<double> textScale, QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      scale_(std::clamp(textScale.value_or(AppTheme::systemTextScale()), 1.0, maxTextScale)) {
    setObjectName(QStringLiteral("live_golf_results_row"));
    stack_ = new QStackedWidget(this);

    auto* progressPage = new QWidget(stack_);
    auto* progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(new CircularProgress(clock, 32, QColor::fromRgba(AppTheme::accent)),
                              0, Qt::AlignCenter);

    hint_ = new QLabel(QString::fromLatin1(hintText), stack_);
    hint_->setObjectName(QStringLiteral("live_golf_results_hint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setFont(AppTheme::font(12));
    hint_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178); background: transparent;"));

    auto* scrollPage = new QWidget(stack_);
    scroll_ = new QScrollArea(scrollPage);
    scroll_->setObjectName(QStringLiteral("live_golf_cards"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(cardScrollStyle());
    row_ = new QWidget;
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(kCardSpacing);
    rowLayout_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The scroll area takes ownership of row_, which was made without a parent. Qt wants the row's
    // layout in place before this call.
    scroll_->setWidget(row_);

    auto* scrollPageLayout = new QHBoxLayout(scrollPage);
    scrollPageLayout->setContentsMargins(0, 0, 0, 0);
    scrollPageLayout->addWidget(scroll_);
    // Takes up the width that trimViewport() leaves over, so the cards stay at the left edge.
    scrollPageLayout->addStretch(1);

    // The order matters: rebuild(), showsProgress() and showsHint() address these pages by index,
    // 0 for the spinner, 1 for the hint and 2 for the cards.
    stack_->addWidget(progressPage);
    stack_->addWidget(hint_);
    stack_->addWidget(scrollPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    setFixedHeight(static_cast<int>(std::ceil(baseHeight * scale_)) + 6);

    scrolling_ = new ClockAnimation(
        clock,
        [this](double progress) {
            // The maximum is read afresh at each step, so the motion still finishes at the end if
            // the row grows meanwhile. From 100 with a maximum of 300, a progress of 0.5 gives
            // 200.
            QScrollBar* bar = scroll_->horizontalScrollBar();
            bar->setValue(scrollFrom_ +
                          static_cast<int>(std::lround((bar->maximum() - scrollFrom_) * progress)));
        },
        this);
    connect(&provider_, &LiveGolfSwingProvider::changed, this, &LiveGolfResultsRow::rebuild);
    trimViewport();
    rebuild();
}

QString LiveGolfResultsRow::cardScrollStyle() {
    return QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:horizontal { height: 4px; background: transparent; }"
        "QScrollBar::handle:horizontal { background: rgba(255,255,255,90);"
        " border-radius: 2px; min-width: 20px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }");
}

void LiveGolfResultsRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    trimViewport();
}

void LiveGolfResultsRow::trimViewport() {
    const int slot =
        static_cast<int>(std::round(GolfSwingResultCard::baseWidth * scale_)) + kCardSpacing;
    // n cards have only n - 1 gaps, so one spacing is added before dividing and taken off again
    // below. If a card were 100 wide, the slot would be 108: a width of 320 holds 328 / 108 = 3
    // cards and the viewport becomes 316. At least one card is counted, and a row narrower than
    // that card uses its full width.
    const int wholeCards = std::max(1, (width() + kCardSpacing) / slot);
    scroll_->setFixedWidth(std::min(width(), wholeCards * slot - kCardSpacing));
}

bool LiveGolfResultsRow::showsProgress() const {
    return stack_->currentIndex() == 0;
}

bool LiveGolfResultsRow::showsHint() const {
    return stack_->currentIndex() == 1;
}

// Null for a negative index or one past the last card. The pointer is good only until rebuild()
// next replaces the cards.
GolfSwingResultCard* LiveGolfResultsRow::card(int index) const {
    return index >= 0 && index < cardCount() ? cards_[static_cast<std::size_t>(index)] : nullptr;
}

void LiveGolfResultsRow::rebuild() {
    // Returning here leaves the old cards and lastSwingCount_ untouched behind the spinner, so the
    // end of an analysis that found nothing new starts no scroll.
    if (provider_.analysing()) {
        stack_->setCurrentIndex(0);
        return;
    }
    const auto& swings = provider_.swings();
    for (GolfSwingResultCard* card : cards_)
        delete card;
    cards_.clear();
    if (swings.empty()) {
        stack_->setCurrentIndex(1);
        // Starting again from 0 lets the first swing after an empty list count as new and scroll
        // the row.
        lastSwingCount_ = 0;
        return;
    }
    stack_->setCurrentIndex(2);
    GolfSwingResultCard::Options options;
    options.textScaleCap = maxTextScale;
    options.textScale = scale_;
    for (std::size_t i = 0; i < swings.size(); ++i) {
        auto* card = new GolfSwingResultCard(static_cast<int>(i) + 1, swings[i], options, row_);
        rowLayout_->addWidget(card);
        // A child made under a visible parent starts hidden, and a layout gives hidden widgets no
        // room.
        card->show();
        cards_.push_back(card);
    }
    const int count = static_cast<int>(swings.size());
    if (count > lastSwingCount_) {
        lastSwingCount_ = count;
        // Once the new cards have been laid out.
        QMetaObject::invokeMethod(this, &LiveGolfResultsRow::scrollToEnd, Qt::QueuedConnection);
    }
}

void LiveGolfResultsRow::scrollToEnd() {
    ++scrollsToEnd_;
    row_->adjustSize();
    scroll_->widget()->updateGeometry();
    // Must be noted before the animation starts, because its callback interpolates from this
    // position.
    scrollFrom_ = scroll_->horizontalScrollBar()->value();
    scrolling_->setValue(0);
    scrolling_->animateTo(1, scrollTime, QEasingCurve(QEasingCurve::OutCubic));
}

}  // namespace vg

#include "moc_live_golf_results_row.cpp"
