/*
 * Shows the jump results, or a waiting view while the source analyses the full dataset. The
 * source's changed signal drives the page: the header refreshes its own buttons, while rebuild
 * replaces the whole body only when the analysing state flips and otherwise renews just the
 * banner. A language change forces a full rebuild. A pair of jumps ready for comparison is passed
 * to the opener, together with a callback that leaves comparison mode again. The widget pointers
 * refer into the current body and are reset whenever it is replaced.
 */
#include "results/jump_results_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_type_override.h"
#include "results/results_language.h"
#include "results/results_page_parts.h"
#include "widgets/app_theme.h"
#include "widgets/layout_items.h"
#include "widgets/tags_for_all.h"

namespace vg {

namespace {

QString pageText(const std::string& text) {
    return QString::fromStdString(text);
}

// Collects borrowed pointers and skips empty entries. The jumps remain owned by their shared
// pointers, so the list should be used at once and not stored.
std::vector<ResultTrial*> pageTrials(const JumpResultsSource& source) {
    std::vector<ResultTrial*> trials;
    for (const auto& jump : source.jumpResults())
        if (jump)
            trials.push_back(jump.get());
    return trials;
}

// The jumps the source lists at the moment of the call, none once the source is gone.
TagsForAllButton::ListedTrials listedJumps(QPointer<JumpResultsSource> source) {
    return [source] { return source ? pageTrials(*source) : std::vector<ResultTrial*>{}; };
}

}  // namespace

// Builds the row of buttons once and leaves their changing state to refresh, which runs at the end
// of construction and on each change of the source.
JumpResultsTopHeader::JumpResultsTopHeader(const JumpResultsServices& services,
                                           const JumpResultsOpeners& openers, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("jump_results_header"));
    const auto texts = AppLocalizations::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    back_ = results_page_parts::backButton(50, 12, openers.popToFirstRoute);
    back_->setFlat(true);
    row->addWidget(back_);
    row->addStretch(1);

    title_ = new QLabel(pageText(texts->jumpResults()));
    title_->setObjectName(QStringLiteral("jump_results_title"));
    title_->setFont(AppTheme::font(20, 500));
    row->addWidget(title_);
    row->addStretch(1);

    JumpResultsSource* source = &services_.source;
    // The tag button's callbacks check this guarded pointer, so they do nothing, or list no jumps,
    // once the source is gone.
    const QPointer<JumpResultsSource> guarded = source;
    tagsForAll_ = new TagsForAllButton(services_.tags, services_.preferences, listedJumps(guarded),
                                       [guarded] {
                                           if (guarded)
                                               guarded->notifyRecordsChanged();
                                       });
    row->addWidget(tagsForAll_);
    compare_ = new CompareButton(
        source->comparisonMode(), [source] { source->toggleComparisonMode(); },
        static_cast<int>(source->jumpResults().size()), 2);
    row->addWidget(compare_);
    save_ = results_page_parts::saveDataButton(50, openers.openSaving);
    row->addWidget(save_);

    connect(source, &JumpResultsSource::changed, this, &JumpResultsTopHeader::refresh);
    // The save button's enabled state is set nowhere else, so it would be wrong until the first
    // change without this call.
    refresh();
}

// Reads everything from the source anew and keeps no copy, so it can be called at any time and any
// number of times.
void JumpResultsTopHeader::refresh() {
    const JumpResultsSource& source = services_.source;
    tagsForAll_->refresh();
    compare_->setState(source.comparisonMode(), static_cast<int>(source.jumpResults().size()));
    // Saving needs both a finished analysis and some data: during the analysis the button stays
    // disabled even if data is already there.
    save_->setEnabled(!source.isAnalysingFullDataset() && source.hasDataToSave());
}

JumpResultsPage::JumpResultsPage(JumpResultsServices services, JumpResultsOpeners openers,
                                 QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      openers_(std::move(openers)),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("jump_results_page"));
    column_->setContentsMargins(0, 0, 0, 0);
    // Queued, so rebuild runs from the event loop after the emitting code has returned. A widget
    // of the body that triggers a change is thus not replaced in the middle of its own handler.
    connect(&services_.source, &JumpResultsSource::changed, this, &JumpResultsPage::rebuild,
            Qt::QueuedConnection);
    // Every text of the page comes from the catalogue when it is built: a new language builds
    // the page again over the same source, so that what it shows stays as it was.
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &JumpResultsPage::retranslate);
    }
    rebuild();
    // The opening steps wait for the first frame.
    QTimer::singleShot(0, this, [this] {
        // The mode is left before the listener is connected, so a comparisonReady signal caused by
        // this step cannot open a comparison. The timer has the page as its context and does not
        // fire if the page is destroyed first.
        resetComparisonMode();
        setupComparisonListener();
    });
}

// The listener uses openers_, and members are destroyed before the QObject base drops its
// connections, so it is cut here. If the opening steps never ran, the connection is empty and this
// does nothing.
JumpResultsPage::~JumpResultsPage() {
    disconnect(comparisonConnection_);
}

void JumpResultsPage::resetComparisonMode() {
    results_page_parts::leaveComparisonMode(services_.source);
}

// Replaces any earlier connection, so repeated calls leave one listener and a ready pair opens one
// comparison, not several.
void JumpResultsPage::setupComparisonListener() {
    disconnect(comparisonConnection_);
    comparisonConnection_ =
        connect(&services_.source, &JumpResultsSource::comparisonReady, this,
                [this](const std::vector<std::shared_ptr<SingleJumpResult>>& jumps) {
                    // Only an exact pair can be compared; the two indexes below rely on this
                    // check.
                    if (jumps.size() != 2)
                        return;
                    // The callback may be called after the page is gone, so it holds a guarded
                    // pointer and not this.
                    QPointer<JumpResultsPage> page(this);
                    openers_.openComparison(jumps[0], jumps[1], [page] {
                        if (page)
                            page->resetComparisonMode();
                    });
                });
}

void JumpResultsPage::retranslate() {
    // The jumps were analysed in the former language: their metric names follow the new one.
    for (const JumpResultsSource::Jump& jump : services_.source.jumpResults())
        if (jump)
            adoptLoadedLanguage(*jump);
    // Without this, an unchanged analysing state would make rebuild renew only the banner and
    // leave the other texts in the former language. The names are adopted first, so that the new
    // widgets read them already translated.
    built_ = false;
    rebuild();
}

// Brings the page in line with the source. The body is replaced on the first call, after
// retranslate, or when the analysing state differs from the one shown; for example, a changed
// signal after analysis has ended, with the flag still false, renews just the banner.
void JumpResultsPage::rebuild() {
    const bool analysing = services_.source.isAnalysingFullDataset();
    if (built_ && analysing == analysingShown_) {
        rebuildBanner();
        return;
    }
    built_ = true;
    analysingShown_ = analysing;
    // Deletion waits for the event loop because a handler inside the old body may still be
    // running. Hiding it at once keeps the old and the new body from being visible together.
    if (body_ != nullptr) {
        body_->hide();
        body_->deleteLater();
    }
    // These point into the body that is about to be deleted. Those that the chosen branch does not
    // set again stay null, which tells the other methods that the part is absent.
    header_ = nullptr;
    analysing_ = nullptr;
    banner_ = nullptr;
    bannerSlot_ = nullptr;
    resultView_ = nullptr;

    const int margin = this->margin();
    contentLayout_ = nullptr;
    body_ = new QWidget;
    auto* outer = new QVBoxLayout(body_);
    outer->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(body_);

    if (analysing) {
        analysing_ = new QWidget;
        analysing_->setObjectName(QStringLiteral("is_analysing_view"));
        auto* layout = new QVBoxLayout(analysing_);
        layout->setContentsMargins(margin, margin, margin, margin);
        // Remembered in both branches, so that resizeEvent can adjust the margins of whichever
        // view is shown.
        contentLayout_ = layout;
        header_ = new JumpResultsTopHeader(services_, openers_);
        layout->addWidget(header_);
        results_page_parts::addAnalysingIndicator(*layout);
        outer->addWidget(analysing_);
        // bannerSlot_ is still null here, so later changes during the analysis pass through
        // rebuildBanner without effect.
        return;
    }

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("jump_results_content"));
    content->setMaximumWidth(maximumBodyWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin);
    contentLayout_ = column;
    column->setSpacing(0);
    column->addSpacing(16);
    header_ = new JumpResultsTopHeader(services_, openers_);
    column->addWidget(header_);
    column->addSpacing(16);
    // An empty holder that reserves the banner's place between header and results, so the banner
    // can come and go without touching its neighbours.
    bannerSlot_ = new QWidget;
    auto* bannerLayout = new QVBoxLayout(bannerSlot_);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bannerSlot_);
    resultView_ = new JumpAnalysisResultView(services_);
    column->addWidget(resultView_);
    column->addStretch(1);
    outer->addWidget(
        results_page_parts::centredScroll(QStringLiteral("jump_results_scroll"), content));
    rebuildBanner();
}

// The narrow margin of 9 needs a known width: a width of 0 gives 16, as does any from compactBelow
// upwards.
int JumpResultsPage::margin() const {
    return width() > 0 && width() < compactBelow ? 9 : 16;
}

// Applies the margins to the existing layout, so crossing the compact limit needs no rebuild.
void JumpResultsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (contentLayout_ != nullptr) {
        const int m = margin();
        contentLayout_->setContentsMargins(m, m, m, m);
    }
}

// Empties the slot and fills it again for the jump chosen now. The slot stays empty when no jump
// is chosen or the override does not apply to it.
void JumpResultsPage::rebuildBanner() {
    if (bannerSlot_ == nullptr)
        return;
    QLayout* layout = bannerSlot_->layout();
    dropLayoutItems(*layout);
    banner_ = nullptr;
    const JumpResultsSource::Jump jump = services_.source.chosenPlateResults();
    if (!jump || !JumpTypeOverride::isShownFor(*jump))
        return;
    banner_ = new JumpTypeOverride(jump, services_.source, &services_.dialogs);
    layout->addWidget(banner_);
    // The space below is added along with the banner, so an empty slot leaves no extra gap. The
    // cast relies on rebuild having given the slot a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout)->addSpacing(16);
}

// The returned function owns copies of the services and openers, so it can be called later and
// repeatedly. Each call makes a new page without a parent, which the caller has to take over.
std::function<QWidget*()> jumpResultsPageFactory(JumpResultsServices services,
                                                 JumpResultsOpeners openers) {
    return [services, openers]() -> QWidget* { return new JumpResultsPage(services, openers); };
}

}  // namespace vg

#include "moc_jump_results_page.cpp"
