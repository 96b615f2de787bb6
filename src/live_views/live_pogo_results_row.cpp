/*
 * Rebuilds a horizontal strip of hop cards from scratch whenever the pogo provider or the user
 * settings change. build() replaces the scroll area's content with a spinner, nothing or the
 * cards, and decides where the strip should stand. The scrolling itself waits for
 * applyScrollTarget(), because the scroll bar's range is right only after the new cards are laid
 * out. The kept position, the hop count and the pending scroll outlive the rebuilds in between.
 */
#include "live_views/live_pogo_results_row.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "core/pogo_analysis_results.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "results/pogo_result_card.h"
#include "widgets/app_theme.h"

namespace vg {

LivePogoResultsRow::LivePogoResultsRow(LiveViewServices services,
                                       LivePogoJumpAnalysisProvider& pogo,
                                       std::optional<double> textScale, QWidget* parent)
    : QWidget(parent), services_(services), pogo_(pogo), textScale_(textScale) {
    setObjectName(QStringLiteral("live_pogo_results_row"));
    // A scale of 1.25 gives 117.5, rounded to 118 pixels; a scale of 0.8 counts as 1 and leaves
    // 94.
    const double scale =
        std::clamp(textScale_.value_or(AppTheme::systemTextScale()), 1.0, AppTheme::maxTextScale);
    setFixedHeight(static_cast<int>(std::lround(baseHeight * scale)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("live_pogo_results_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A thin bar under the cards, so that 94 holds a card of 90 and the bar.
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; } "
        "QScrollBar:horizontal { height: 4px; background: transparent; border: none; } "
        "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 90); "
        "border-radius: 2px; min-width: 20px; } "
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"));
    layout->addWidget(scroll_);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &LivePogoResultsRow::applyScrollTarget);
    connect(&pogo_, &LivePogoJumpAnalysisProvider::changed, this, &LivePogoResultsRow::build);
    connect(&services_.settings, &UserSettingsProvider::changed, this, &LivePogoResultsRow::build);
    build();
}

void LivePogoResultsRow::build() {
    // A rebuild keeps the cards where the user left them (unless it scrolls to a new hop
    // below); the spinner of an analysis in between does not count.
    if (showsCards_)
        keptScroll_ = scroll_->horizontalScrollBar()->value();
    showsCards_ = false;
    // With no target set, range changes caused by swapping the content move nothing.
    scrollTarget_ = ScrollTarget::none;
    // The old cards go after the current event (setWidget would delete them at once).
    if (QWidget* old = scroll_->takeWidget()) {
        // takeWidget() hands the old content over to this method, so it must be deleted here;
        // until then it is hidden.
        old->hide();
        old->deleteLater();
    }
    // The old spinner goes with the old content, so the pointer must not outlive it.
    spinner_ = nullptr;
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("live_pogo_results_content"));
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    scroll_->setWidget(content_);

    if (pogo_.analysing()) {
        auto* spinner = new QProgressBar;
        spinner->setObjectName(QStringLiteral("live_pogo_spinner"));
        // An empty range turns the bar into a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(80, 6);
        spinner_ = spinner;
        row->addStretch(1);
        row->addWidget(spinner, 0, Qt::AlignCenter);
        row->addStretch(1);
        // The hop count and a pending scroll stay as they are, so the results after the spinner
        // are compared with those before it.
        return;
    }
    const auto& results = pogo_.pogoResults();
    if (!results)
        return;
    showsCards_ = true;
    const DistanceUnit unit = services_.settings.selectedJumpHeightUnit();
    int number = 0;
    for (const PogoSingleJumpResult& hop : results->jumps) {
        row->addWidget(new PogoResultCard(++number, hop, unit, services_.clock,
                                          AppTheme::maxTextScale, textScale_),
                       0, Qt::AlignTop);
    }
    row->addStretch(1);
    const int count = static_cast<int>(results->jumps.size());
    // Counts of 3, 3 and 4 ask for a scroll at the first and the last. A drop from 4 to 2 changes
    // nothing here: the next scroll needs 5 hops, or a result without hops first.
    if (count == 0) {
        lastCount_ = 0;
        endPending_ = false;
    } else if (count > lastCount_) {
        lastCount_ = count;
        ++scrolls_;
        endPending_ = true;
    }
    // A scroll to the end not yet made (no event between two analyses) still stands.
    scrollTarget_ = endPending_ ? ScrollTarget::end : ScrollTarget::kept;
    // Once the new cards are laid out: the range changes then, or, when it does not, the
    // posted call finds it as it is.
    QTimer::singleShot(0, this, &LivePogoResultsRow::applyScrollTarget);
}

// Reached from the scroll bar's range change and from the call posted by build(), so it may run
// twice for one rebuild. Both branches bear the repeat: the kept position is simply set again, and
// an animation already heading for the same end is left running.
void LivePogoResultsRow::applyScrollTarget() {
    QScrollBar* bar = scroll_->horizontalScrollBar();
    if (scrollTarget_ == ScrollTarget::kept) {
        // Fewer or narrower cards can shorten the range: a kept position of 400 with a maximum of
        // 250 becomes 250.
        bar->setValue(std::min(keptScroll_, bar->maximum()));
        return;
    }
    if (scrollTarget_ != ScrollTarget::end || !isVisible())
        return;
    // Cleared only once the row is visible. A hidden row returns above with the scroll still
    // pending, and the next build() that shows hops asks for it again.
    endPending_ = false;
    if (bar->value() == bar->maximum())
        return;
    if (animation_ != nullptr && animation_->endValue().toInt() == bar->maximum())
        return;
    // An animation still here aims at an outdated end. One that has finished deleted itself, which
    // leaves the QPointer null and makes this delete harmless.
    delete animation_;
    animation_ = new QPropertyAnimation(bar, "value", this);
    animation_->setDuration(scrollMilliseconds);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // Starting from the present value lets a replaced animation carry on without a jump.
    animation_->setStartValue(bar->value());
    animation_->setEndValue(bar->maximum());
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Searches the current content alone, so old cards waiting for their deferred deletion are not
// returned.
QList<PogoResultCard*> LivePogoResultsRow::cards() const {
    return content_ ? content_->findChildren<PogoResultCard*>() : QList<PogoResultCard*>{};
}

}  // namespace vg

#include "moc_live_pogo_results_row.cpp"
