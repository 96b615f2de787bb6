/*
 * Checks that slashes between base addresses and paths are settled in code, whatever form the two
 * sides come in.
 */
#include "platform/urls.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

TEST(UrlsTest, PathsAreJoinedWithExactlyOneSlash) {
    EXPECT_EQ(Urls::join("http://h/db/", "/users/u.json"), "http://h/db/users/u.json");
    EXPECT_EQ(Urls::join("http://h/db", "users/u.json"), "http://h/db/users/u.json");
    // Several slashes on either side of the seam shrink to one, while the pair after "http:" is
    // left alone.
    EXPECT_EQ(Urls::join("http://h/db//", "//users"), "http://h/db/users");
    EXPECT_EQ(Urls::join("http://h/identity/v1", "accounts:signInWithPassword"),
              "http://h/identity/v1/accounts:signInWithPassword");
}

TEST(UrlsTest, FunctionUrlsHaveOneSlashWhateverTheSettingEndsWith) {
    for (const char* base : {"http://127.0.0.1:5/functions", "http://127.0.0.1:5/functions/"}) {
        BuildSettings settings;
        settings.functionsBaseUrl = QString::fromLatin1(base);
        settings.databaseUrl = QStringLiteral("http://127.0.0.1:5/db");
        settings.cloudUrl = QStringLiteral("https://portal.example");
        const Urls urls(settings);
        EXPECT_EQ(urls.getFunctionUrl("save_recording"),
                  "http://127.0.0.1:5/functions/save_recording");
        // The functions base loses its closing slash and the database and cloud addresses gain
        // one, so a caller has to know which kind it is appending to.
        EXPECT_EQ(urls.functionsBaseUrl(), "http://127.0.0.1:5/functions");
        EXPECT_EQ(urls.databaseUrl(), "http://127.0.0.1:5/db/");
        EXPECT_EQ(urls.cloudUrl(), "https://portal.example/");
    }
}

}  // namespace
}  // namespace vg
