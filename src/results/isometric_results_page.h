#pragma once

#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/force_unit.h"
#include "results/isometric_results_source.h"
#include "results/isometric_trial_details.h"
#include "results/results_page_openers.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vg {

class AssetLocator;
class CompareButton;
class DiscardedOverlay;
class FavoriteMetricsProvider;
class IsometricTrialCardAdvanced;
class PreferencesStore;
class TagsForAllButton;
class UserSettingsProvider;

// What the isometric results page and its views need from outside.
struct IsometricResultsServices {
    IsometricResultsSource& source;
    UserSettingsProvider& settings;
    FavoriteMetricsProvider& favourites;
    // The last tags for all.
    PreferencesStore& preferences;
    // The trial views; the page sends loaded raw data to the source's records.
    IsometricTrialViewServices views;
    const AssetLocator* assets = nullptr;  // the cards' icons
};

// Where the isometric results page leads: the comparison dialog of two trials, the saving
// dialog and back to the recording page.
using IsometricResultsOpeners = ResultsPageOpeners<std::shared_ptr<IsometricTrial>>;

// Back at the left; tags for all trials, Compare (two or more trials, one of them advanced)
// and Save data (while a trial is kept) at the right.
class IsometricResultsBtnRow : public QWidget {
    Q_OBJECT

  public:
    IsometricResultsBtnRow(const IsometricResultsServices& services,
                           const IsometricResultsOpeners& openers, QWidget* parent = nullptr);

    QPushButton* backButton() const { return back_; }
    TagsForAllButton* tagsForAllButton() const { return tagsForAll_; }
    CompareButton* compareButton() const { return compare_; }
    QPushButton* saveButton() const { return save_; }
    // Whether the Compare button is offered at all.
    static bool showsCompare(IsometricResultsSource& source);

  private:
    void refresh();

    IsometricResultsSource& source_;
    QPushButton* back_;
    TagsForAllButton* tagsForAll_;
    CompareButton* compare_;
    QPushButton* save_;
};

// The strip of trial cards: tapping a card chooses its trial, or in comparison mode selects it
// for comparison.
class IsometricTrialCardPicker : public QScrollArea {
    Q_OBJECT

  public:
    static constexpr int cardHeight = 94;

    IsometricTrialCardPicker(const IsometricResultsServices& services, QWidget* parent = nullptr);

    const std::vector<IsometricTrialCardAdvanced*>& cards() const { return cards_; }
    void rebuild();

  private:
    void tapCard(int index);

    IsometricResultsSource& source_;
    UserSettingsProvider& settings_;
    const AssetLocator* assets_;
    std::vector<IsometricTrialCardAdvanced*> cards_;
};

// The page the view-results button pushes for an isometric recording: the button row, the
// card strip and the chosen trial's details (dimmed under a restore layer when discarded).
// Every opening starts outside comparison mode with nothing selected; two selected trials
// open the comparison dialog, whose closing ends comparison mode with an empty selection.
class IsometricResultsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int compactBelow = 600;
    static constexpr int maximumBodyWidth = 1050;
    static constexpr double discardedOpacity = 0.3;
    static constexpr int overlayTop = 75;

    IsometricResultsPage(IsometricResultsServices services, IsometricResultsOpeners openers,
                         QWidget* parent = nullptr);
    ~IsometricResultsPage() override;

    IsometricResultsBtnRow* buttonRow() const { return buttons_; }
    IsometricTrialCardPicker* picker() const { return picker_; }
    IsometricTrialDetails* details() const { return details_; }
    DiscardedOverlay* discardedOverlay() const { return overlay_; }
    // The "No isometric trials found" text, or none.
    QLabel* emptyText() const { return empty_; }
    QWidget* body() const { return body_; }
    // 20 around the body, 9 in a window narrower than 600.
    int padding() const;

    // The opening steps, run after the first frame: leave comparison mode, then listen.
    void resetComparisonMode();
    void setupComparisonListener();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    // A new language: the trials take its metric texts and every part is built again.
    void retranslate();
    void retitle();
    // Removes what the page shows under its button row; rebuild() makes it again.
    void dropBody();
    void showDetails(int index);
    IsometricTrialCallbacks callbacksFor(int index);

    IsometricResultsServices services_;
    IsometricResultsOpeners openers_;
    QVBoxLayout* bodyColumn_ = nullptr;
    QWidget* body_ = nullptr;
    IsometricResultsBtnRow* buttons_ = nullptr;
    QWidget* content_ = nullptr;
    IsometricTrialCardPicker* picker_ = nullptr;
    QWidget* stack_ = nullptr;
    IsometricTrialDetails* details_ = nullptr;
    int detailsIndex_ = -1;
    ForceUnit detailsUnit_ = ForceUnit::newton;
    DiscardedOverlay* overlay_ = nullptr;
    QLabel* empty_ = nullptr;
    QMetaObject::Connection comparisonConnection_;
};

// How the application opens the page (the results navigation's page factory for isometrics).
std::function<QWidget*()> isometricResultsPageFactory(IsometricResultsServices services,
                                                      IsometricResultsOpeners openers);

}  // namespace vg
