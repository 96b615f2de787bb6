/*
 * Rebuilds a horizontal list of trial cards whenever the analysis, the settings, the logging state
 * or the language changes. Each pass reads the device kind, mode and unit afresh, deletes the old
 * cards, appends one card per trial and closes the list with the next-trial card. The tallest card
 * then sets the height of the scroll area and of the whole widget, and the list is scrolled
 * towards its end. No card is updated in place, so nothing of an old card carries over.
 */
#include "live_views/live_isometric_results_row.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "account/user_settings_provider.h"
#include "device/force_data_container.h"
#include "l10n/localization_scope.h"
#include "live/live_isometric_analysis_provider.h"
#include "results/isometric_trial_card_advanced.h"

namespace vg {

LiveIsometricResultsRow::LiveIsometricResultsRow(LiveViewServices services,
                                                 LiveIsometricAnalysisProvider& analysis,
                                                 const AssetLocator* assets,
                                                 std::optional<double> textScale, QWidget* parent)
    : QWidget(parent),
      services_(services),
      analysis_(analysis),
      assets_(assets),
      textScale_(textScale),
      scroll_(new QScrollArea(this)),
      list_(new QWidget),
      listLayout_(new QHBoxLayout(list_)) {
    setObjectName(QStringLiteral("live_isometric_results_row"));
    scroll_->setObjectName(QStringLiteral("live_isometric_results_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The same thickness is added to the height in rebuild(), which leaves the bar its own strip
    // beneath the cards.
    scroll_->horizontalScrollBar()->setFixedHeight(scrollbarThickness);
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:horizontal { height: 4px; background: transparent; }"
        "QScrollBar::handle:horizontal { background: rgba(255,255,255,0.3); border-radius: 2px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }"));
    list_->setObjectName(QStringLiteral("live_isometric_results_list"));
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    listLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hands list_, made without a parent, over to the scroll area. Its layout already exists, as
    // Qt requires at this point.
    scroll_->setWidget(list_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, freeAbove, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll_);

    connect(&analysis_, &LiveIsometricAnalysisProvider::changed, this,
            &LiveIsometricResultsRow::rebuild);
    // Both the unit and the isometric mode come from the settings, and either changes what the
    // cards look like.
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &LiveIsometricResultsRow::rebuild);
    // The container matters only through the recording device's kind.
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &LiveIsometricResultsRow::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &LiveIsometricResultsRow::rebuild);
    // The current scope is asked for only when there is one; otherwise the row is built without
    // following language changes.
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &LiveIsometricResultsRow::rebuild);
    }
    rebuild();
}

// Pointers taken earlier from cards() or nextCard() are no longer valid after this, since it
// deletes all those widgets. Deleting a widget also takes it out of listLayout_, so the new cards
// start in an empty layout.
void LiveIsometricResultsRow::rebuild() {
    const auto& device = services_.container.loggedDevice();
    // With no logged device the settings for a plate decide the mode.
    const DeviceType kind = device ? device->deviceType : DeviceType::plate;
    basic_ = services_.settings.getIsometricSettingsForDevice(kind).isometricMode ==
             IsometricMode::basic;
    const ForceUnit unit = services_.settings.selectedUnit();

    for (IsometricTrialCardAdvanced* card : cards_)
        delete card;
    cards_.clear();
    // Still null on the first run, from the constructor, where deleting it does nothing. The card
    // is made anew because it must follow the last trial and is given the new count.
    delete next_;

    int number = 1;
    // Without results the loop is skipped and the next-trial card stands alone, with a count of 0.
    if (const auto& results = analysis_.isometricResults()) {
        for (const IsometricTrial& trial : results->trials) {
            IsometricTrialCardOptions options;
            options.trialNumber = number++;
            // Archived trials keep their place and number: with the second of three archived, the
            // cards still read 1, 2 and 3.
            options.isArchived = trial.isArchived;
            options.maxTextScale = maxTextScale;
            options.textScale = textScale_;
            auto* card = new IsometricTrialCardAdvanced(trial, unit, options, assets_, list_);
            card->setInteractive(false);
            listLayout_->addWidget(card);
            cards_.push_back(card);
        }
    }
    next_ =
        new NextTrialCard(static_cast<int>(cards_.size()), basic_, maxTextScale, textScale_, list_);
    listLayout_->addWidget(next_);
    // The next-trial card has already worked out the scale from the optional text scale and its
    // cap. Using its result keeps the height computed here in line with what that card uses.
    const double scale = next_->scale();
    // A trial of the other mode (a recording before the setting changed) is not cut off.
    int cardHeight = IsometricTrialCardAdvanced::cardSize(basic_, scale).height();
    // If the current mode gives a height of 100 but one trial card is 140 high, 140 wins: the
    // scroll area becomes 144 and the widget 164 with the free space above.
    for (const IsometricTrialCardAdvanced* card : cards_)
        cardHeight = std::max(cardHeight, card->height());
    scroll_->setFixedHeight(cardHeight + scrollbarThickness);
    setFixedHeight(freeAbove + cardHeight + scrollbarThickness);
    // The newest trial in view.
    scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->maximum());
}

}  // namespace vg

#include "moc_live_isometric_results_row.cpp"
