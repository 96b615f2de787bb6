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
    if (organisation_.postAuthError() == PostAuthError::noOrganisation && !errorScheduled_) {
        errorScheduled_ = true;
        const QString text = QString::fromStdString(AppLocalizations::of()->noOrganisationsFound());
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                errorScheduled_ = false;
                organisation_.clearPostAuthError();
                runDetached(dialogs_.showErrorDialog(text), "App", "The no-organisation message");
            },
            Qt::QueuedConnection);
    }
    if (organisation_.loginJustCompleted() && !successScheduled_) {
        successScheduled_ = true;
        const QString text = QString::fromStdString(AppLocalizations::of()->loginSuccessMessage());
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                successScheduled_ = false;
                organisation_.clearLoginJustCompleted();
                runDetached(dialogs_.showSuccessDialog(text), "App", "The sign-in message");
            },
            Qt::QueuedConnection);
    }
}

}  // namespace vg
