/*
 * Turns two states of the organisation provider into queued messages. A change signal checks both;
 * a state that is set queues a closure, which clears it and then opens the dialog. A flag for each
 * message bridges the time between queuing and running, when the provider's state is still set.
 */
#include "app/post_sign_in_watcher.h"

#include "account/organisation_provider.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"
#include "platform/run_detached.h"

namespace vg {

PostSignInWatcher::PostSignInWatcher(OrganisationProvider& organisation, DialogHost& dialogs,
                                     QObject* parent)
    : QObject(parent), organisation_(organisation), dialogs_(dialogs) {
    connect(&organisation_, &OrganisationLists::changed, this,
            &PostSignInWatcher::onOrganisationChanged);
}

void PostSignInWatcher::onOrganisationChanged() {
    if (organisation_.postAuthError() == PostAuthError::noOrganisation) {
        schedule(
            errorScheduled_, QString::fromStdString(AppLocalizations::of()->noOrganisationsFound()),
            [this](const QString& text) {
                organisation_.clearPostAuthError();
                runDetached(dialogs_.showErrorDialog(text), "App", "The no-organisation message");
            });
    }
    if (organisation_.loginJustCompleted()) {
        schedule(successScheduled_,
                 QString::fromStdString(AppLocalizations::of()->loginSuccessMessage()),
                 [this](const QString& text) {
                     organisation_.clearLoginJustCompleted();
                     runDetached(dialogs_.showSuccessDialog(text), "App", "The sign-in message");
                 });
    }
}

void PostSignInWatcher::schedule(bool& scheduled, const QString& text,
                                 std::function<void(const QString&)> show) {
    // If three signals arrive before the event loop turns, the first queues the message and the
    // other two return here, so one dialog opens.
    if (scheduled)
        return;
    scheduled = true;
    // After the current step, as the provider's notification may come from inside its work.
    QMetaObject::invokeMethod(
        this,
        [&scheduled, text, show = std::move(show)] {
            // Reset before showing, so a new event can be queued while the message is still open.
            // The reference to the flag is valid because Qt drops the queued call if this object
            // is destroyed.
            scheduled = false;
            show(text);
        },
        Qt::QueuedConnection);
}

}  // namespace vg

#include "moc_post_sign_in_watcher.cpp"
