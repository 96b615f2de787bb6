#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <stdexcept>

#include "account/auth_user.h"
#include "account/sign_in_session.h"

namespace vg {

// A sign-in failed; the text is the one the login form shows.
class SignInError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A cloud call needs a signed-in user and there is none ("No user logged in").
class NotSignedInError : public std::runtime_error {
  public:
    NotSignedInError() : std::runtime_error("No user logged in") {}
};

// The signed-in session: signs in with e-mail and password, keeps the session across runs,
// renews the identity token before it expires and hands a valid one to every cloud call.
// changed() tells the views to read its state again; userChanged() (of SignInSession) is the
// stream of sign-ins and sign-outs.
class AuthProviderInterface : public SignInSession {
    Q_OBJECT

  public:
    using SignInSession::SignInSession;

    // Signs in. On success the session is stored and announced; on failure message() holds
    // the text for the form and SignInError carries the same text.
    virtual QCoro::Task<> login(QString email, QString password) = 0;
    // Ends the session on this machine (the cloud is not asked).
    virtual QCoro::Task<> signOutAll() = 0;
    // A fresh identity token of the user signed in at the call, renewed first when it is due.
    // Throws NotSignedInError, also when that user is no longer the one signed in once the
    // renewal has ended.
    virtual QCoro::Task<QString> getIdToken() = 0;
    // Completes once the stored session has been loaded (or found missing).
    virtual QCoro::Task<> ensureInitialized() = 0;

    // The signed-in user, null when signed out.
    virtual const AuthUser* currentUser() const = 0;
    // A sign-in request is running.
    virtual bool isLoading() const = 0;
    // The last sign-in error for the login form; empty when none.
    virtual const QString& message() const = 0;

  signals:
    void changed();
};

}  // namespace vg
