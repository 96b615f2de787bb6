#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace vg {

class DialogHost;
class OrganisationProvider;

// Shows the one-shot messages that follow a sign-in: whenever the organisation provider
// notifies, a no-organisation error opens the error dialog and a completed sign-in of another
// user opens the "Logged in" dialog, each after the current step and in that order. The signal
// is cleared before its dialog opens, so each event shows its message once, however often the
// provider notifies meanwhile.
class PostSignInWatcher : public QObject {
    Q_OBJECT

  public:
    PostSignInWatcher(OrganisationProvider& organisation, DialogHost& dialogs,
                      QObject* parent = nullptr);

  private:
    void onOrganisationChanged();
    // Runs `show` with the text after the current step, unless it is scheduled already.
    void schedule(bool& scheduled, const QString& text, std::function<void(const QString&)> show);

    OrganisationProvider& organisation_;
    DialogHost& dialogs_;
    bool errorScheduled_ = false;
    bool successScheduled_ = false;
};

}  // namespace vg
