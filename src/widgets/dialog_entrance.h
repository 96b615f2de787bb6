#pragma once

#include <chrono>

namespace vg {

// How a dialog comes on screen: its dimming barrier fades in, and its panel eases up into
// place on a decelerating curve. A zero duration shows that part at once.
struct DialogEntrance {
    std::chrono::milliseconds barrierFade{0};
    std::chrono::milliseconds inset{0};
};

// The entrance of the plain dialogs whose panel eases in over 100 ms (the saving dialog).
inline constexpr DialogEntrance plainDialogEntrance{std::chrono::milliseconds(0),
                                                    std::chrono::milliseconds(100)};

}  // namespace vg
