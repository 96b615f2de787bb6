/*
 * Shows the results of an isometric analysis as a button row, a strip of trial cards and the
 * details of the chosen trial. The results source holds the shared state: taps and edits write to
 * it, and its change signal refreshes the button row and rebuilds the page. The page swaps its
 * body between the content and an empty text, reusing the widgets it has where it can. When the
 * source reports two trials ready for comparison, the page passes copies of them to the comparison
 * opener. Callbacks that may outlast the source hold guarded pointers to it.
 */
#include "results/isometric_results_page.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "account/favorite_metrics_provider.h"
#include "account/user_settings_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/localization_scope.h"
#include "results/isometric_trial_card_advanced.h"
#include "results/results_language.h"
#include "results/results_page_parts.h"
#include "widgets/app_theme.h"
#include "widgets/discarded_overlay.h"
#include "widgets/tags_for_all.h"

namespace vg {

namespace {

QString isoPageText(const std::string& text) {
    return QString::fromStdString(text);
}

// The pointers lead into the trial list of the source, so they hold only as long as that list is
// neither replaced nor resized. Without results the list is empty.
std::vector<ResultTrial*> isoPageTrials(IsometricResultsSource& source) {
    std::vector<ResultTrial*> trials;
    if (IsometricAnalysisResults* results = source.results())
        for (IsometricTrial& trial : results->trials)
            trials.push_back(&trial);
    return trials;
}

// The trials the source lists at the moment of the call, none once the source is gone.
TagsForAllButton::ListedTrials listedIsoTrials(QPointer<IsometricResultsSource> source) {
    // The list is made afresh on each call instead of being captured, so no record pointers are
    // kept here between calls.
    return [source] { return source ? isoPageTrials(*source) : std::vector<ResultTrial*>{}; };
}

}  // namespace

IsometricResultsBtnRow::IsometricResultsBtnRow(const IsometricResultsServices& services,
                                               const IsometricResultsOpeners& openers,
                                               QWidget* parent)
    : QWidget(parent), source_(services.source) {
    setObjectName(QStringLiteral("isometric_results_buttons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 24, 0, 24);
    row->setSpacing(10);

    back_ = results_page_parts::backButton(54, 14, openers.popToFirstRoute);
    back_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #354150; color: white; border: none; border-radius: 6px; "
        "padding: 0 16px; }"));
    row->addWidget(back_);
    row->addStretch(1);

    IsometricResultsSource* source = &source_;
    // The tag button's callbacks capture this guarded pointer; once the source has been destroyed
    // they list no trials and notify nobody.
    const QPointer<IsometricResultsSource> guarded = source;
    tagsForAll_ = new TagsForAllButton(services.views.tags, services.preferences,
                                       listedIsoTrials(guarded), [guarded] {
                                           if (guarded)
                                               guarded->notifyRecordsChanged();
                                       });
    row->addWidget(tagsForAll_);
    compare_ = new CompareButton(
        source_.comparisonMode(), [source] { source->toggleComparisonMode(); },
        source_.trialCount(), 2);
    row->addWidget(compare_);
    save_ = results_page_parts::saveDataButton(54, openers.openSaving);
    row->addWidget(save_);
    connect(&source_, &IsometricResultsSource::changed, this, &IsometricResultsBtnRow::refresh);
    // The signal reports later changes only, so the first state has to be set here.
    refresh();
}

// One trial that is not basic is enough: a basic and a full trial give true, three basic ones give
// false, and so does a single full trial.
bool IsometricResultsBtnRow::showsCompare(IsometricResultsSource& source) {
    IsometricAnalysisResults* results = source.results();
    if (results == nullptr || results->trials.size() < 2)
        return false;
    // Basic trials have nothing the comparison could show.
    return std::any_of(results->trials.begin(), results->trials.end(),
                       [](const IsometricTrial& trial) { return !trial.isBasic(); });
}

void IsometricResultsBtnRow::refresh() {
    tagsForAll_->refresh();
    compare_->setState(source_.comparisonMode(), source_.trialCount());
    // Comes after setState, so that the hiding has the last word. When the comparison is possible,
    // the visibility stays as the button left it.
    if (!showsCompare(source_))
        compare_->setVisible(false);
    save_->setEnabled(source_.hasDataToSave());
}

IsometricTrialCardPicker::IsometricTrialCardPicker(const IsometricResultsServices& services,
                                                   QWidget* parent)
    : QScrollArea(parent),
      source_(services.source),
      settings_(services.settings),
      assets_(services.assets) {
    setObjectName(QStringLiteral("isometric_trial_card_picker"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setFixedHeight(3);
    horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { height: 3px; background: transparent; }"
        "QScrollBar::handle:horizontal { background: rgba(255,255,255,90); border-radius: 1px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"));
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    rebuild();
}

// Builds the whole strip anew from the source and swaps it in with one setWidget call. Selection,
// comparison order and archive state are read at this moment, so a change in the source shows only
// after another rebuild.
void IsometricTrialCardPicker::rebuild() {
    // The old cards are deleted along with their strip further down, so their pointers have to go
    // as well.
    cards_.clear();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("isometric_card_strip"));
    auto* row = new QHBoxLayout(content);
    // 8 above, 20 to the right, 12 below the cards.
    row->setContentsMargins(0, 8, 20, 12);
    row->setSpacing(0);
    IsometricAnalysisResults* results = source_.results();
    const int count = results == nullptr ? 0 : static_cast<int>(results->trials.size());
    for (int i = 0; i < count; ++i) {
        const IsometricTrial& trial = results->trials[static_cast<std::size_t>(i)];
        IsometricTrialCardOptions options;
        // Indexes start at 0 and shown numbers at 1: the card named isometric_card_0 shows trial
        // 1.
        options.trialNumber = i + 1;
        options.isChosen = i == source_.chosenTrialIndex();
        options.withShadow = true;
        options.isArchived = trial.isArchived;
        options.isComparisonMode = source_.comparisonMode();
        options.isSelectedForComparison = source_.isSelectedForComparison(i);
        options.canBeSelected = source_.canSelectForComparison(i);
        options.comparisonOrder = source_.getComparisonSelectionOrder(i);
        options.maxTextScale = 1.0;
        auto* card =
            new IsometricTrialCardAdvanced(trial, settings_.selectedUnit(), options, assets_);
        card->setObjectName(QStringLiteral("isometric_card_%1").arg(i));
        card->setCursor(Qt::PointingHandCursor);
        // The strip is rebuilt by the tap: leave the card's own event first.
        connect(card, &IsometricTrialCardAdvanced::clicked, this, [this, i] {
            // The queued call has the picker as its context, so it is dropped if the picker is
            // destroyed before it runs. The index is captured by value and names a position in the
            // list, not a particular record.
            QMetaObject::invokeMethod(
                this, [this, i] { tapCard(i); }, Qt::QueuedConnection);
        });
        row->addWidget(card, 0, Qt::AlignTop);
        cards_.push_back(card);
    }
    row->addStretch(1);
    setWidget(content);  // deletes the previous strip
    setVisible(count > 0);
    // Text scales outside 1.0 to 1.6 are cut, so a system scale of 2.0 gives cards 1.6 times as
    // high. The fixed height then adds the margins above and below and the 3 px scroll bar, 23 px
    // in all.
    const double textScale = std::clamp(AppTheme::systemTextScale(), 1.0, 1.6);
    setFixedHeight(static_cast<int>(cardHeight * textScale) + 8 + 12 + 3);
}

// The same tap has two meanings: in comparison mode it adds or removes the trial from the
// selection, otherwise it makes the trial the chosen one.
void IsometricTrialCardPicker::tapCard(int index) {
    if (source_.comparisonMode())
        source_.toggleTrialForComparison(index);
    else
        source_.setChosenTrialIndex(index);
}

IsometricResultsPage::IsometricResultsPage(IsometricResultsServices services,
                                           IsometricResultsOpeners openers, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), openers_(std::move(openers)) {
    setObjectName(QStringLiteral("isometric_results_page"));
    // A keeper given by the caller stays in place. The default one hands the raw data to the
    // source, because the detail views work on copies of the records. It has to be set before the
    // first rebuild, which passes the view services on.
    if (!services_.views.keepRawData) {
        QPointer<IsometricResultsSource> source = &services_.source;
        services_.views.keepRawData = [source](const IsometricTrial& trial,
                                               std::shared_ptr<const RawData> raw) {
            if (source)
                source->keepRawData(trial, std::move(raw));
        };
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("isometric_results_body"));
    body_->setMaximumWidth(maximumBodyWidth);
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setSpacing(0);
    buttons_ = new IsometricResultsBtnRow(services_, openers_);
    bodyColumn_->addWidget(buttons_);
    outer->addWidget(
        results_page_parts::centredScroll(QStringLiteral("isometric_results_scroll"), body_), 1);

    // Queued, because a change can start in a callback of the very widgets that the rebuild
    // replaces; the rebuild then runs after that callback has returned. The button row refreshes
    // itself through its own connection.
    connect(&services_.source, &IsometricResultsSource::changed, this,
            &IsometricResultsPage::rebuild, Qt::QueuedConnection);
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &IsometricResultsPage::rebuild, Qt::QueuedConnection);
    // Without a current scope there is no locale signal to follow, and the page keeps the texts it
    // was built with.
    if (LocalizationScope::hasCurrent())
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &IsometricResultsPage::retranslate);
    retitle();
    rebuild();
    // The opening steps wait for the first frame; they die with the page.
    QTimer::singleShot(0, this, [this] {
        // The reset comes before the listener is connected, so nothing it sets off can open a
        // comparison.
        resetComparisonMode();
        setupComparisonListener();
    });
}

IsometricResultsPage::~IsometricResultsPage() {
    disconnect(comparisonConnection_);
}

int IsometricResultsPage::padding() const {
    return results_page_parts::windowPadding(*this, compactBelow);
}

void IsometricResultsPage::resetComparisonMode() {
    results_page_parts::leaveComparisonMode(services_.source);
}

void IsometricResultsPage::setupComparisonListener() {
    // Drops an earlier connection first, so that a second call does not make one signal open two
    // comparisons.
    disconnect(comparisonConnection_);
    comparisonConnection_ = connect(
        &services_.source, &IsometricResultsSource::comparisonReady, this,
        [this](const std::vector<IsometricTrial>& trials) {
            // The comparison takes a pair, so a list of another length is ignored.
            if (trials.size() != 2)
                return;
            QPointer<IsometricResultsSource> source = &services_.source;
            // The opener gets copies of its own, which stay valid when the source replaces its
            // records. On closing, comparison mode is left, provided the source still exists.
            openers_.openComparison(std::make_shared<IsometricTrial>(trials[0]),
                                    std::make_shared<IsometricTrial>(trials[1]), [source] {
                                        if (source)
                                            results_page_parts::leaveComparisonMode(*source);
                                    });
        });
}

// Builds the edit callbacks for the trial at one position. They share one helper that looks up the
// record at the time of the edit, changes it and then notifies; if the source or the record is
// gone, nothing happens and no notice is sent.
IsometricTrialCallbacks IsometricResultsPage::callbacksFor(int index) {
    QPointer<IsometricResultsSource> source = &services_.source;
    // Held as a plain pointer, so the tags provider has to outlive the callbacks.
    const TagsProvider* library = &services_.views.tags.tags;
    // Each edit goes to the record at the index, which is the trial shown until the next
    // change; the change notice rebuilds every view.
    const auto edit = [source, index](const std::function<void(IsometricTrial&)>& change) {
        if (!source)
            return;
        if (IsometricTrial* record = source->trialAt(index)) {
            change(*record);
            source->notifyRecordsChanged();
        }
    };
    return {
        .onStanceChanged =
            [edit](Stance stance) { edit([stance](IsometricTrial& t) { t.stance = stance; }); },
        .onTagsChanged =
            [edit, library](const std::vector<std::string>& choice) {
                // Capturing by reference works because edit runs the change before it returns. The
                // new tags are derived from the record's current ones, the library and the choice.
                edit([&](IsometricTrial& t) { t.tags = withTagChoice(*library, t.tags, choice); });
            },
        .onDiscard = [edit] { edit([](IsometricTrial& t) { t.isArchived = true; }); },
    };
}

void IsometricResultsPage::retitle() {
    // The app bar above the page shows this title, and follows it.
    setWindowTitle(isoPageText(AppLocalizations::of()->isometricResults()));
}

// Replaces the texts in three steps: the records first, then the button row, then the body. The
// records must come before the rebuild, because the detail view copies its trial from them.
void IsometricResultsPage::retranslate() {
    retitle();
    IsometricResultsSource& source = services_.source;
    for (int i = 0; i < source.trialCount(); ++i)
        if (IsometricTrial* trial = source.trialAt(i))
            adoptLoadedLanguage(*trial);
    auto* buttons = new IsometricResultsBtnRow(services_, openers_);
    // replaceWidget hands back the layout item of the old row, which now belongs to the caller.
    // Deleting the item does not delete the widget, hence the separate deleteLater below.
    delete bodyColumn_->replaceWidget(buttons_, buttons);
    buttons_->hide();
    buttons_->deleteLater();
    buttons_ = buttons;
    // Clears the content pointers, so that the rebuild creates new widgets instead of refreshing
    // those with the old texts.
    dropBody();
    rebuild();
}

void IsometricResultsPage::dropBody() {
    // Everything under the button row: the content, or the empty text and its stretch.
    while (bodyColumn_->count() > 1) {
        // Takes index 1 each time, because the remaining items move up; index 0 is the button row
        // and stays.
        QLayoutItem* item = bodyColumn_->takeAt(1);
        // A stretch has no widget, so only its item is deleted. Widgets are hidden at once, since
        // deleteLater keeps them alive until the event loop gets to them.
        if (item->widget() != nullptr) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    // The widgets may still exist for a moment, but from here on the page must treat them as gone.
    // An index of -1 means that no details are shown.
    content_ = nullptr;
    picker_ = nullptr;
    stack_ = nullptr;
    details_ = nullptr;
    overlay_ = nullptr;
    empty_ = nullptr;
    detailsIndex_ = -1;
}

// Brings the body in line with the source in one of three ways: without a chosen trial it shows
// the empty text, without content it builds the content, and otherwise it refreshes the cards. The
// last two both end in showDetails.
void IsometricResultsPage::rebuild() {
    const int pad = padding();
    bodyColumn_->setContentsMargins(pad, pad, pad, pad);
    IsometricResultsSource& source = services_.source;
    const int index = source.chosenTrialIndex();
    IsometricTrial* chosen = source.trialAt(index);
    if (chosen == nullptr) {
        if (content_ != nullptr) {
            content_->hide();
            content_->deleteLater();
        }
        content_ = nullptr;
        picker_ = nullptr;
        stack_ = nullptr;
        details_ = nullptr;
        overlay_ = nullptr;
        detailsIndex_ = -1;
        // Created once: further rebuilds without a trial keep the label and do not pile up labels
        // and stretches.
        if (empty_ == nullptr) {
            empty_ = new QLabel(isoPageText(AppLocalizations::of()->noIsometricTrialsFound()));
            empty_->setObjectName(QStringLiteral("no_isometric_trials"));
            empty_->setAlignment(Qt::AlignCenter);
            empty_->setWordWrap(true);
            empty_->setFixedWidth(400);
            empty_->setFont(AppTheme::font(15));
            bodyColumn_->addWidget(empty_, 0, Qt::AlignHCenter);
            bodyColumn_->addStretch(1);
        }
        return;
    }
    // Coming back from the empty state removes the label together with the stretch added after it,
    // before the content takes their place.
    if (empty_ != nullptr)
        dropBody();
    if (content_ == nullptr) {
        content_ = new QWidget;
        content_->setObjectName(QStringLiteral("isometric_results_content"));
        auto* column = new QVBoxLayout(content_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addSpacing(16);
        picker_ = new IsometricTrialCardPicker(services_);
        column->addWidget(picker_);
        column->addSpacing(16);
        stack_ = new QWidget;
        stack_->setObjectName(QStringLiteral("isometric_details_stack"));
        auto* stackLayout = new QVBoxLayout(stack_);
        stackLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(stack_);
        column->addStretch(1);
        bodyColumn_->addWidget(content_);
        const auto texts = CloudModelsLocalizations::of();
        QPointer<IsometricResultsSource> sourcePointer = &source;
        overlay_ = new DiscardedOverlay(
            stack_, false,
            [this, sourcePointer] {
                if (!sourcePointer)
                    return;
                // Reads the index when restore is pressed, not when the overlay is built, so it
                // reaches the trial shown at that time although the overlay is kept across trials.
                if (IsometricTrial* record = sourcePointer->trialAt(detailsIndex_)) {
                    record->isArchived = false;
                    sourcePointer->notifyRecordsChanged();
                }
            },
            isoPageText(texts->trialDiscarded()), isoPageText(texts->restoreTrial()), overlayTop);
    } else {
        // Needed only for an existing strip, since a new picker fills itself in its constructor.
        picker_->rebuild();
    }
    showDetails(index);
}

// Requires an index that names a trial, as the record is dereferenced without a test; rebuild
// makes sure of it before the call.
void IsometricResultsPage::showDetails(int index) {
    IsometricTrial* chosen = services_.source.trialAt(index);
    const ForceUnit unit = services_.settings.selectedUnit();
    // The views hold a copy: the record may be replaced by the next analysis.
    auto trial = std::make_shared<IsometricTrial>(*chosen);
    // The unit is passed at construction only, so a view can be reused for another trial but not
    // for another unit. Switching from newtons to kilograms therefore creates a new view.
    if (details_ != nullptr && detailsUnit_ == unit) {
        details_->setTrial(trial, callbacksFor(index));
    } else {
        if (details_ != nullptr) {
            details_->hide();
            details_->deleteLater();
        }
        details_ = new IsometricTrialDetails(services_.views, trial, unit, callbacksFor(index));
        stack_->layout()->addWidget(details_);
        detailsUnit_ = unit;
    }
    detailsIndex_ = index;
    // Both branches set the effect as well as the mouse handling, because a reused view may come
    // from a trial in the other state. The widget owns its effect: setting a new one or null
    // deletes the previous one.
    if (chosen->isArchived) {
        auto* effect = new QGraphicsOpacityEffect(details_);
        effect->setOpacity(discardedOpacity);
        details_->setGraphicsEffect(effect);
        details_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else {
        details_->setGraphicsEffect(nullptr);
        details_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    overlay_->setDiscarded(chosen->isArchived);
    // A details view created just now was added after the overlay, so the overlay is lifted again
    // to stay in front.
    overlay_->raise();
}

void IsometricResultsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the margins are renewed here; the cards and details need no rebuild for a new size.
    const int pad = padding();
    bodyColumn_->setContentsMargins(pad, pad, pad, pad);
}

// The returned function keeps its own copies of the services and openers, so it can be called
// repeatedly. Each call gives a new page without a parent, which the caller has to take over.
std::function<QWidget*()> isometricResultsPageFactory(IsometricResultsServices services,
                                                      IsometricResultsOpeners openers) {
    return
        [services, openers]() -> QWidget* { return new IsometricResultsPage(services, openers); };
}

}  // namespace vg

#include "moc_isometric_results_page.cpp"
