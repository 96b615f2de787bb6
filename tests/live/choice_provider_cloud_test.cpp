// The shared choices following organisations loaded from vg-cloud: one without teams, one
// whose first team has no athletes, and an athlete account.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "live/choice_provider.h"
#include "support/account_rig.h"

namespace vg {
namespace {

std::optional<std::string> idOf(const std::optional<AthleteMetadata>& athlete) {
    return athlete ? std::optional(athlete->id) : std::nullopt;
}

class ChoiceProviderCloudTest : public testing::Test {
  protected:
    ChoiceProviderCloudTest() : rig_(clock_, test::CloudServer::seed("choices.json")) {}

    void signInAndLoad(const char* user) {
        rig_.signIn(QString::fromLatin1(user) + "@choices.example",
                    QString::fromLatin1(user) + "-pass");
        rig_.waitForOrganisation();
    }

    test::ManualClock clock_;
    test::AccountRig rig_;
    ChoiceProvider choice_{rig_.organisation(), &rig_.auth(), clock_};
};

TEST_F(ChoiceProviderCloudTest, AnOrganisationWithoutTeamsChoosesNoTeamAndNoAthlete) {
    signInAndLoad("teamless");
    ASSERT_EQ(choice_.athletes().size(), 1u);
    EXPECT_TRUE(choice_.teams().empty());
    EXPECT_FALSE(choice_.chosenTeam().has_value());
    EXPECT_TRUE(choice_.athletesInChosenTeam().empty());
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
    EXPECT_FALSE(choice_.isLoading());
}

TEST_F(ChoiceProviderCloudTest, AFirstTeamWithoutAthletesLeavesTheAthleteOpenUntilAnotherTeam) {
    signInAndLoad("quiet");
    ASSERT_TRUE(choice_.chosenTeam().has_value());
    EXPECT_EQ(choice_.chosenTeam()->name, "Aardvarks");
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
    EXPECT_TRUE(choice_.athletesInChosenTeam().empty());

    choice_.setChosenTeam(choice_.teams()[1]);
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "a-3");  // Ada before Bea
    EXPECT_EQ(choice_.athletesInChosenTeam().size(), 2u);

    // Signing out tells the views; the emptied lists leave nothing chosen.
    QSignalSpy changes(&choice_, &ChoiceProvider::changed);
    rig_.signOut();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return changes.count() > 0; }));
    EXPECT_FALSE(choice_.chosenTeam().has_value());
    EXPECT_TRUE(choice_.athletes().empty());
}

TEST_F(ChoiceProviderCloudTest, AnAthleteAccountHasOnlyItsLinkedAthlete) {
    signInAndLoad("athlete");
    ASSERT_EQ(choice_.athletes().size(), 1u);
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "a-3");
    const auto inTeam = choice_.athletesInChosenTeam();
    ASSERT_EQ(inTeam.size(), 1u);
    EXPECT_EQ(inTeam.front().id, "a-3");
    // Another athlete of the club is not the account's to choose.
    choice_.setChosenAthlete("a-2");
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "a-3");
}

}  // namespace
}  // namespace vg
