#pragma once

namespace vg {

class Clock;
class SaveFileChooser;
class UserSettingsProvider;
class ViewDialogHost;

// What every result graph needs from outside, handed from the page to its graphs and on to
// their fullscreen copies: the dialog host for the fullscreen dialog, the save-file dialog of
// the image export (the dialog host itself in the application), the clock that names the
// exported files, and the user settings (the graphs that read them: the single-jump graph).
// The host, the save-file dialog and the clock are required: every card offers fullscreen and
// every fullscreen dialog offers "Export as Image", which must never be built dead. The
// members stay pointers so that a card can keep a copy; none of the three is ever null.
struct GraphServices {
    GraphServices(ViewDialogHost& dialogs, SaveFileChooser& saveFiles, Clock& clock,
                  UserSettingsProvider* settings)
        : dialogs(&dialogs), saveFiles(&saveFiles), clock(&clock), settings(settings) {}

    ViewDialogHost* dialogs;
    SaveFileChooser* saveFiles;
    Clock* clock;
    UserSettingsProvider* settings;
};

}  // namespace vg
