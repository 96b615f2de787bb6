/*
 * Keeps a sideways scrolling row of jump cards in step with the live analysis. Each change of the
 * analysis or the settings runs rebuild, which either shows the progress page or brings the cards
 * up to date and, when the count has reached a new high, queues a scroll to the end. Cards are
 * compared with what they were built from and replaced one by one, so cards_, shownJumps_ and the
 * first positions of the layout must keep the same order and length.
 */
#include "live_views/live_jump_results_header.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/next_jump_card.h"
#include "results/jump_result_card.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/clock_animation.h"

namespace vg {

// The text scale is held between 1 and 1.6: a system scale of 0.8 counts as 1, and one of 2 as
// 1.6.
LiveJumpResultsHeader::LiveJumpResultsHeader(LiveViewServices services,
                                             std::optional<double> textScale, QWidget* parent)
    : QWidget(parent),
      services_(services),
      scale_(std::clamp(textScale.value_or(AppTheme::systemTextScale()), 1.0, maxTextScale)) {
    setObjectName(QStringLiteral("live_jump_results_header"));
    stack_ = new QStackedWidget(this);
    auto* progressPage = new QWidget(stack_);
    progress_ =
        new CircularProgress(services_.clock, 36, QColor::fromRgba(AppTheme::accent), progressPage);
    auto* progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(progress_, 0, Qt::AlignCenter);

    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("live_jump_cards"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:horizontal { height: %1px; background: transparent; }"
                       "QScrollBar::handle:horizontal { background: rgba(255,255,255,90);"
                       " border-radius: 2px; min-width: 20px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }")
            .arg(scrollbarHeight));
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    row_ = new QWidget;
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);
    rowLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(row_);

    // The order fixes the page indexes that rebuild and showsProgress rely on: 0 is the progress
    // page, 1 the cards.
    stack_->addWidget(progressPage);
    stack_->addWidget(scroll_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    setFixedHeight(rowHeight() + scrollbarHeight);

    scrolling_ = new ClockAnimation(
        services_.clock,
        [this](double progress) {
            // The maximum is read at each step, so the movement still ends at the true end if the
            // row grows meanwhile. From 100 with a maximum of 300, progress 0.5 gives 200.
            QScrollBar* bar = scroll_->horizontalScrollBar();
            bar->setValue(scrollFrom_ +
                          static_cast<int>(std::lround((bar->maximum() - scrollFrom_) * progress)));
        },
        this);

    connect(&services_.liveJump, &LiveJumpAnalysisProvider::changed, this,
            &LiveJumpResultsHeader::rebuild);
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &LiveJumpResultsHeader::rebuild);
    // Comes last, since it needs the stack, the row layout and the scroll animation to exist.
    rebuild();
}

int LiveJumpResultsHeader::rowHeight() const {
    // At scale 1.6 the formula gives 1.24 × 88 = 109.12; the cards grow by the full scale, so the
    // larger of the two counts, rounded up.
    const double formula = ((scale_ - 1) * 0.4 + 1) * baseRowHeight;
    const double cards = std::max(JumpResultCard::baseHeight, NextJumpCard::baseHeight) * scale_;
    return static_cast<int>(std::ceil(std::max(formula, cards)));
}

bool LiveJumpResultsHeader::showsProgress() const {
    return stack_->currentIndex() == 0;
}

int LiveJumpResultsHeader::cardCount() const {
    return static_cast<int>(shownJumps_.size());
}

void LiveJumpResultsHeader::rebuild() {
    const LiveJumpAnalysisProvider& provider = services_.liveJump;
    if (provider.isAnalysingFullDataset()) {
        stack_->setCurrentIndex(0);
        // Leaves cards and lastJumpCount_ untouched; the next change after the analysis brings
        // them up to date.
        return;
    }
    stack_->setCurrentIndex(1);
    rebuildCards();

    const int count = static_cast<int>(provider.jumpResults().size());
    // lastJumpCount_ is the highest count since the row was last empty. Counts of 5, 4 and 5 again
    // scroll only for the first 5.
    if (count > lastJumpCount_) {
        lastJumpCount_ = count;
        // Once the new card has been laid out.
        QMetaObject::invokeMethod(this, &LiveJumpResultsHeader::scrollToEnd, Qt::QueuedConnection);
    } else if (count == 0) {
        lastJumpCount_ = 0;
    }
}

void LiveJumpResultsHeader::rebuildCards() {
    const auto& jumps = services_.liveJump.jumpResults();
    const DistanceUnit unit = services_.settings.selectedJumpHeightUnit();
    // Made once and kept. Result cards are inserted by index in front of it, so it and the stretch
    // stay at the end.
    if (nextCard_ == nullptr) {
        nextCard_ = new NextJumpCard(0, scale_, row_);
        rowLayout_->addWidget(nextCard_, 0, Qt::AlignTop);
        rowLayout_->addStretch(1);
        nextCard_->show();
    }
    // Another unit changes every card.
    if (shownUnit_ != unit) {
        for (QWidget* card : cards_)
            delete card;
        cards_.clear();
        shownJumps_.clear();
        shownUnit_ = unit;
    }
    JumpResultCard::Options options;
    options.unit = unit;
    options.maxTextScale = maxTextScale;
    options.textScale = scale_;
    // The grouping of each new window keeps most jumps as they were: only the cards of jumps
    // that changed are made again.
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        // The flag is stored as a copy beside the pointer, so a jump archived in place is noticed
        // although its address is the same.
        const std::pair<const SingleJumpResult*, bool> wanted(jumps[i].get(), jumps[i]->isArchived);
        if (i < shownJumps_.size() && shownJumps_[i] == wanted)
            continue;
        auto* card = new JumpResultCard(jumps[i], options, row_);
        // The new card takes layout position i and pushes the old one to i + 1; deleting the old
        // card then takes it out of the layout, and the positions match cards_ again.
        rowLayout_->insertWidget(static_cast<int>(i), card, 0, Qt::AlignTop);
        card->show();
        if (i < cards_.size()) {
            delete cards_[i];
            cards_[i] = card;
            shownJumps_[i] = wanted;
        } else {
            cards_.push_back(card);
            shownJumps_.push_back(wanted);
        }
    }
    // Drops the cards left over at the end: with five cards and three jumps, the last two go.
    while (cards_.size() > jumps.size()) {
        delete cards_.back();
        cards_.pop_back();
        shownJumps_.pop_back();
    }
    nextCard_->setJumpCount(static_cast<int>(jumps.size()));
}

void LiveJumpResultsHeader::scrollToEnd() {
    // Brings the row to its new size first, so that the scroll bar's range can take in the added
    // card.
    row_->adjustSize();
    scroll_->widget()->updateGeometry();
    // Read before the progress goes back to 0, because the animation's callback counts from it: at
    // progress 0 the bar stays where it is, even if an earlier scroll was still under way.
    scrollFrom_ = scroll_->horizontalScrollBar()->value();
    scrolling_->setValue(0);
    scrolling_->animateTo(1, scrollTime, QEasingCurve(QEasingCurve::OutCubic));
}

}  // namespace vg

#include "moc_live_jump_results_header.cpp"
