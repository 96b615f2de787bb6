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
struct GraphServices {
    ViewDialogHost* dialogs = nullptr;
    SaveFileChooser* saveFiles = nullptr;
    Clock* clock = nullptr;
    UserSettingsProvider* settings = nullptr;
};

}  // namespace vg
