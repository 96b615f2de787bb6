/*
 * Gives the tab buttons found under the header a click handler that shows an information message
 * while the container is logging and does nothing otherwise.
 */
#include "app/live_tabs_wiring.h"

#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"
#include "shell/analysis_type_header.h"

namespace vg::live_tabs_wiring {

void answerTabsWhileRecording(const AnalysisTypeHeader& tabs, const ForceDataContainer& container,
                              DialogHost& dialogs) {
    // Looked up once: tabs added after this call get no handler.
    for (AnalysisTypeButton* tab : tabs.findChildren<AnalysisTypeButton*>()) {
        QObject::connect(tab, &QAbstractButton::clicked, tab, [&container, &dialogs] {
            if (!container.isLogging())
                return;
            showInfoSnackbar(
                dialogs,
                QString::fromStdString(AppLocalizations::of()->analysisTypeLockedWhileRecording()));
        });
    }
}

}  // namespace vg::live_tabs_wiring
