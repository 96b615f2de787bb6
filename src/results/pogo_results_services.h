#pragma once

#include <functional>
#include <string>
#include <vector>

#include "results/graph_services.h"
#include "widgets/tag_trial_dropdown.h"

namespace vg {

class Clock;
class UserSettingsProvider;

// What the pogo result views need from outside, handed down from the page: the user's units
// and hide-body-weight setting, the clock of the tooltips, the tag chooser and the graph
// card's dialogs.
struct PogoResultsServices {
    UserSettingsProvider& settings;
    Clock& clock;
    TagChooserServices tags;
    ViewDialogHost& dialogs;
    SaveFileChooser& saveFiles;

    GraphServices graphs() const { return {dialogs, saveFiles, clock, &settings}; }
};

// The new tag list of a result, as the tag chooser hands it on.
using PogoTagsChanged = std::function<void(std::vector<std::string>)>;

}  // namespace vg
