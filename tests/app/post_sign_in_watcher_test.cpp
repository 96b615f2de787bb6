// The messages after a sign-in, as the organisation provider raises them from vg-cloud's
// records.
#include "app/post_sign_in_watcher.h"

#include <gtest/gtest.h>

#include "l10n/localization_scope.h"
#include "support/account_rig.h"
#include "support/recording_dialog_host.h"

namespace vg {
namespace {

// Signs users of a seeded test cloud in and out and checks which dialogs the watcher opens from
// the organisation provider's state. The recording host keeps the texts shown as lists, so a test
// checks both the wording and how often a message came.
class PostSignInWatcherTest : public testing::Test {
  protected:
    PostSignInWatcherTest() { localization_.load(Locale("en")); }

    void signIn(const char* user) {
        rig_.signIn(QString::fromLatin1(user) + "@clubs.example",
                    QString::fromLatin1(user) + "-pass");
    }

    LocalizationScope localization_;
    test::ManualClock clock_;
    test::AccountRig rig_{clock_, test::CloudServer::seed("organisations.json")};
    test::RecordingDialogHost dialogs_;
    // Declared last, so that the provider and the dialog host it is handed exist before it and
    // outlive it.
    PostSignInWatcher watcher_{rig_.organisation(), dialogs_};
};

TEST_F(PostSignInWatcherTest, AUserWithoutOrganisationSeesTheErrorOnce) {
    signIn("none");
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return !dialogs_.errorDialogs().isEmpty(); }));
    // The wait ends at the first dialog; settling gives a repeat time to arrive, so the one-entry
    // list below means one message.
    test::AccountRig::settle();
    EXPECT_EQ(dialogs_.errorDialogs(),
              QStringList{"Your account exists but isn't part of an organisation yet. Please "
                          "finish onboarding at the cloud portal, or ask an admin to invite you."});
    EXPECT_EQ(rig_.organisation().postAuthError(), std::nullopt);
    EXPECT_TRUE(dialogs_.successDialogs().isEmpty());
}

TEST_F(PostSignInWatcherTest, OnlyASignInAfterASignOutSaysLoggedInAndOnce) {
    signIn("coach");
    rig_.waitForOrganisation();
    test::AccountRig::settle();
    // No sign-out came before this sign-in, so it stays silent.
    EXPECT_TRUE(dialogs_.successDialogs().isEmpty());

    rig_.signOut();
    signIn("multi");
    rig_.waitForOrganisation();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return !dialogs_.successDialogs().isEmpty(); }));
    test::AccountRig::settle();
    EXPECT_EQ(dialogs_.successDialogs(), QStringList{"Logged in"});
    EXPECT_FALSE(rig_.organisation().loginJustCompleted());
    EXPECT_TRUE(dialogs_.errorDialogs().isEmpty());
}

}  // namespace
}  // namespace vg
