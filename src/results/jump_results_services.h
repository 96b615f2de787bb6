#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/distance_unit.h"
#include "results/graph_services.h"
#include "results/jump_results_source.h"
#include "widgets/tag_trial_dropdown.h"

namespace vg {

class Clock;
class FavoriteMetricsProvider;
class PreferencesStore;
class UserSettingsProvider;
class ViewDialogHost;

// How the picker strip shows one jump: the states of the jump card.
struct JumpCardOptions {
    DistanceUnit unit = DistanceUnit::meters;
    bool chosen = false;
    bool withShadow = false;
    bool comparisonMode = false;
    bool selectedForComparison = false;
    bool canBeSelected = true;
    std::optional<int> comparisonOrder{};
    double maxTextScale = 1.0;
};

// Builds the card of one jump for the picker strip (the live results row's jump card in the
// application); the strip handles its taps.
using JumpCardFactory =
    std::function<QWidget*(std::shared_ptr<const SingleJumpResult>, const JumpCardOptions&)>;

// What the jump results page and its views need from outside, handed down from the page.
struct JumpResultsServices {
    JumpResultsSource& source;
    FavoriteMetricsProvider& favourites;
    UserSettingsProvider& settings;
    // For the open metric groups of the filter dialog and the last tags for all.
    PreferencesStore& preferences;
    ViewDialogHost& dialogs;
    Clock& clock;
    TagChooserServices tags;
    // The save-file dialog of the graphs' image export.
    SaveFileChooser& saveFiles;
    // The jump card; none: the strip's own plain card.
    JumpCardFactory makeCard{};

    GraphServices graphs() const { return {dialogs, saveFiles, clock, &settings}; }
};

}  // namespace vg
