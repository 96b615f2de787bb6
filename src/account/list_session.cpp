/*
 * Both callbacks go back to the one sign-in object when called, so a stored session follows later
 * sign-ins and sign-outs.
 */
#include "account/list_session.h"

#include "account/auth_provider_interface.h"

namespace vg {

namespace {

// As a parameter the pointer lives in the coroutine's own frame, so a suspended fetch does not
// depend on the calling lambda's captures.
QCoro::Task<QString> tokenOf(AuthProviderInterface* auth) {
    co_return co_await auth->getIdToken();
}

}  // namespace

ListSession ListSession::of(AuthProviderInterface& auth) {
    AuthProviderInterface* session = &auth;
    return {[session] { return tokenOf(session); },
            [session] {
                return session->currentUser() != nullptr ? session->currentUser()->localId()
                                                         : QString();
            }};
}

}  // namespace vg
