#pragma once

#include <QObject>

namespace vg {

// The user's sign-in as the shared choices follow it: userChanged() at every change of the
// signed-in user, with false after a sign-out. The sign-in session implements it.
class SignInSession : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

  signals:
    void userChanged(bool signedIn);
};

}  // namespace vg
