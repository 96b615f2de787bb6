#pragma once

#include <QObject>

namespace vg {

// The user's sign-in as its followers see it: userChanged() once per sign-in (true) and per
// sign-out (false), delivered after the step that caused it has finished, so a follower
// never runs inside the sign-in's own work. A renewal of the session announces nothing. The
// sign-in session (AuthProviderInterface) implements it.
class SignInSession : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  signals:
    void userChanged(bool signedIn);
};

}  // namespace vg
