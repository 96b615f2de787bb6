#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>

namespace vg {

class AuthProviderInterface;

// The session as the organisation's lists and the tag library use it.
struct ListSession {
    // A fresh identity token (fails when signed out).
    std::function<QCoro::Task<QString>()> idToken;
    // The signed-in user's id, empty when signed out.
    std::function<QString()> userId;

    // Both taken from the sign-in session, which must outlive the users of the result.
    static ListSession of(AuthProviderInterface& auth);
};

}  // namespace vg
