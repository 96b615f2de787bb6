/*
 * Takes the bearer token from a request and resolves it to a caller or a refusal; the signer's
 * check comes first, so accounts are looked up only by a uid from verified claims.
 */
#include "vg-cloud/authenticator.h"

#include "vg-cloud/account_table.h"
#include "vg-cloud/token_signer.h"

namespace vg::cloud {

AuthCheck Authenticator::check(const QByteArray& token) const {
    if (token.isEmpty()) {
        return {std::nullopt, "no-token"};
    }
    const TokenCheck checked = signer_.verify(token, clock_.now().toSecsSinceEpoch());
    if (!checked.claims) {
        return {std::nullopt, checked.refusal};
    }
    const std::optional<Account> account = accounts_.byUid(checked.claims->uid);
    if (!account) {
        return {std::nullopt, "user-not-found"};
    }
    if (account->disabled) {
        return {std::nullopt, "user-disabled"};
    }
    return {Caller{checked.claims->uid, checked.claims->email}, {}};
}

// A header of "Bearer " alone is trimmed to "Bearer", misses the prefix and gives an empty token,
// which check() answers with "no-token".
QByteArray Authenticator::bearerToken(const IncomingRequest& request) {
    const QByteArray value = request.header("Authorization").trimmed();
    static constexpr QByteArrayView kScheme("Bearer ");
    if (!value.startsWith(kScheme)) {
        return {};
    }
    return value.mid(kScheme.size()).trimmed();
}

}  // namespace vg::cloud
