#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "platform/clock.h"

namespace vg {

class DialogHost;

// Tells the user that the running link to the device was lost, in the shared error dialog:
// the link's end also ends a running recording (its samples are kept), and the app bar
// turning to "Not connected" is easily missed. A link that drops again and again shows the
// notice at most once every 30 s. The USB and the Bluetooth link each hold one.
class LostLinkNotice {
  public:
    static constexpr std::chrono::milliseconds interval{30'000};

    LostLinkNotice(DialogHost& dialogs, Clock& clock) : dialogs_(dialogs), clock_(clock) {}

    // The link was lost: shows `text` unless a loss was told (or held back) within the
    // interval, or `heldBack` is set because another dialog already says what happened. The
    // time of the loss is taken either way.
    void linkLost(const QString& text, bool heldBack = false);
    // The link was ended on purpose: the next loss is told at once.
    void forget() { lastLoss_.reset(); }

  private:
    DialogHost& dialogs_;
    Clock& clock_;
    std::optional<std::chrono::milliseconds> lastLoss_;
};

}  // namespace vg
