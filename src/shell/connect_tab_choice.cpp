/*
 * Runs a connect call and shows a thrown std::exception in an error dialog without waiting for it;
 * exceptions of other types pass on to the caller.
 */
#include "shell/connect_tab_choice.h"

#include <exception>

#include "platform/dialog_host.h"
#include "platform/run_detached.h"

namespace vg {

void runConnectCall(DialogHost& dialogs, const char* component, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        runDetached(dialogs.showErrorDialog(QString::fromUtf8(e.what())), component,
                    "showErrorDialog");
    }
}

}  // namespace vg
