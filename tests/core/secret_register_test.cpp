/*
 * Checks that registered secrets and credential-shaped values come out as [redacted], both when
 * text is scrubbed directly and when it goes through the debug log. SecretRegister is reached
 * through static calls, so its entries are shared by the tests of one process. Tests that leave
 * their secrets registered therefore use strings that the others do not expect to see unscrubbed.
 */
#include "core/secret_register.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"

namespace vg {
namespace {

TEST(SecretRegister, ScrubsSecretsAndCredentialValues) {
    SecretRegister::add("eyJhbGciOiJIUzI1NiJ9.payload.sig");
    SecretRegister::add("refresh-abc123");
    struct Case {
        std::string in;
        std::string out;
    };
    // The first two rows depend on the strings added above. The later redactions depend on the key
    // or scheme in front of the value: zzz was never registered, yet it goes because it follows
    // auth=.
    const std::vector<Case> cases = {
        {"token eyJhbGciOiJIUzI1NiJ9.payload.sig expired", "token [redacted] expired"},
        {"body {\"refresh_token\":\"refresh-abc123\"}", "body {\"refresh_token\":\"[redacted]\"}"},
        {"GET http://h/db/users/u.json?auth=zzz&print=pretty",
         "GET http://h/db/users/u.json?auth=[redacted]&print=pretty"},
        {"POST /identity/v1/accounts:signInWithPassword?key=AIzaXYZ failed",
         "POST /identity/v1/accounts:signInWithPassword?key=[redacted] failed"},
        {"url 'https://h/t?KEY=abc#frag'", "url 'https://h/t?KEY=[redacted]#frag'"},
        {"Authorization: Bearer abc.def-ghi, next", "Authorization: Bearer [redacted], next"},
        {"authorization: bearer xyz", "authorization: bearer [redacted]"},
        // Words that merely end in "key" or "auth" are left alone, and so are empty values.
        {"monkey=3 oauth=4 key= end", "monkey=3 oauth=4 key= end"},
        {"api_key=secret", "api_key=[redacted]"},
        {"nothing to hide", "nothing to hide"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecretRegister::scrub(c.in), c.out) << c.in;
}

TEST(SecretRegister, RemovedSecretsAreNoLongerScrubbedButCountedAdds) {
    SecretRegister::add("s3cr3t-token");
    SecretRegister::add("s3cr3t-token");
    SecretRegister::add("");
    // Adds are counted: two adds and one remove leave one holder, so the text is still scrubbed
    // until the second remove.
    SecretRegister::remove("s3cr3t-token");
    EXPECT_EQ(SecretRegister::scrub("x s3cr3t-token"), "x [redacted]");
    SecretRegister::remove("s3cr3t-token");
    EXPECT_FALSE(SecretRegister::holds("s3cr3t-token"));
    EXPECT_EQ(SecretRegister::scrub("x s3cr3t-token"), "x s3cr3t-token");
}

TEST(SecretRegister, ALongerSecretContainingAShorterOneIsReplacedWhole) {
    SecretRegister::add("abcdef");
    // Replacing the shorter secret first would leave "[redacted]-ghijkl" and show the tail of the
    // longer one.
    SecretRegister::add("abcdef-ghijkl");
    EXPECT_EQ(SecretRegister::scrub("a abcdef-ghijkl b abcdef"), "a [redacted] b [redacted]");
}

TEST(SecretRegister, NoDebugLogLineCarriesARegisteredSecret) {
    SecretRegister::add("id-token-canary-42");
    DebugLog::Capture capture;
    DebugLog::write("WindowsAuth", "refresh reply: {\"id_token\":\"id-token-canary-42\"}");
    DebugLog::write("url http://127.0.0.1/db/x.json?auth=id-token-canary-42");
    ASSERT_EQ(capture.lines().size(), 2u);
    // Looking for a fragment also catches a secret that was only partly replaced.
    EXPECT_FALSE(capture.contains("canary"));
    EXPECT_EQ(capture.lines()[0], "[WindowsAuth] refresh reply: {\"id_token\":\"[redacted]\"}");
}

}  // namespace
}  // namespace vg
