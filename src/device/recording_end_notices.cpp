/*
 * Turns the container's two signals about a recording that ended by itself into messages for the
 * user. After construction everything is driven by those signals; the object keeps only a
 * reference to the dialog host, which must outlive it.
 */
#include "device/recording_end_notices.h"

#include <chrono>

#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"
#include "platform/run_detached.h"

namespace vg {

RecordingEndNotices::RecordingEndNotices(ForceDataContainer& container, DialogHost& dialogs,
                                         QObject* parent)
    : QObject(parent), dialogs_(dialogs) {
    // Passing `this` as the receiver ends both connections when either object is destroyed.
    connect(&container, &ForceDataContainer::recordingLimitReached, this,
            &RecordingEndNotices::tellLimitReached);
    connect(&container, &ForceDataContainer::rightPlateDisconnected, this,
            &RecordingEndNotices::tellRightPlateDisconnected);
}

void RecordingEndNotices::tellLimitReached() {
    const auto texts = AppLocalizations::of();
    // The dialog's task is detached because a slot cannot wait for the user to close it, and the
    // container's signal returns meanwhile.
    runDetached(dialogs_.showErrorDialog(QString::fromStdString(texts->recordingLimitReached())),
                "RecordingEndNotices", "recording limit notice");
}

void RecordingEndNotices::tellRightPlateDisconnected() {
    const auto texts = AppLocalizations::of();
    TitledSnackbar notice;
    notice.title = QString::fromStdString(texts->rightPlateDisconnected());
    notice.message = QString::fromStdString(texts->rightPlateDisconnectedHint());
    notice.color = snackbar_colors::red;
    notice.position = SnackbarPosition::bottom;
    notice.duration = std::chrono::milliseconds(rightPlateNoticeMs);
    dialogs_.showSnackbar(std::move(notice));
}

}  // namespace vg

#include "moc_recording_end_notices.cpp"
