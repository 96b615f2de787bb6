/*
 * Limits the lost-link dialog by steady time; a loss inside the interval leaves lastLoss_ alone,
 * so frequent drops cannot postpone the next notice.
 */
#include "device/lost_link_notice.h"

#include "platform/dialog_host.h"
#include "platform/run_detached.h"

namespace vg {

void LostLinkNotice::linkLost(const QString& text, bool heldBack) {
    const std::chrono::milliseconds now = clock_.steadyTime();
    if (lastLoss_ && now - *lastLoss_ <= interval)
        return;
    lastLoss_ = now;
    if (!heldBack)
        runDetached(dialogs_.showErrorDialog(text), "LostLinkNotice", "lost link notice");
}

}  // namespace vg
