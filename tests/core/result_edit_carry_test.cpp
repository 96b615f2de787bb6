// Finding the results of a new analysis of a recording again among those known before, by
// their places in the recording, and the coach's edits that every analysis of the recording
// gives the results it finds.
#include "core/result_edit_carry.h"

#include <gtest/gtest.h>

#include "core/jump_edit_carry.h"
#include "support/jump_test_records.h"

namespace vg {
namespace {

using Places = std::vector<std::optional<PlaceInRecording>>;
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

struct MatchCase {
    const char* name;
    Places previous;
    Places fresh;
    Pairs expected;  // in the order the pairs are made
};

TEST(ResultEditCarry, ResultsPairByTheirPlaceInTheRecording) {
    const std::vector<MatchCase> cases = {
        {"the same jump numbers",
         {{{0, 0}}, {{1, 1}}, {{2, 2}}},
         {{{0, 0}}, {{2, 2}}, {{3, 3}}},
         {{0, 0}, {2, 1}}},
        {"trials a little earlier or later",
         {{{1, 3}}, {{5, 7}}},
         {{{5.1, 6.8}}, {{1.2, 3.3}}},
         {{0, 1}, {1, 0}}},
        {"one trial split in two: the larger part", {{{0, 10}}}, {{{0, 2}}, {{3, 9}}}, {{0, 1}}},
        {"the same place before the larger overlap", {{{0, 4}}, {{2, 6}}}, {{{2, 6}}}, {{1, 0}}},
        {"spans that only touch", {{{0, 1}}}, {{{1, 2}}}, {}},
        {"results without a place", {std::nullopt, {{1, 1}}}, {std::nullopt, {{1, 1}}}, {{1, 1}}},
        {"nothing before", {}, {{{0, 1}}}, {}},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(matchByPlace(c.previous, c.fresh), c.expected) << c.name;
}

// --- the edits of one recording ---

using Tags = std::vector<std::string>;

// An isometric trial as an analysis finds it: its window, nothing edited.
IsometricTrial trialAt(double start, double end, Stance stance = Stance::DUAL) {
    IsometricTrial trial;
    trial.startTime = start;
    trial.endTime = end;
    trial.stance = stance;
    return trial;
}

// Every analysis of a recording: what the trials listed show is remembered, the next
// analysis's trials are listed.
struct Analyses {
    IsometricTrialEdits edits;
    std::vector<IsometricTrial> listed;
    std::uint64_t recording = 1;

    ResultPairs analyse(std::vector<IsometricTrial> found) {
        edits.remember(listed);
        ResultPairs pairs = edits.list(recording, found);
        listed = std::move(found);
        return pairs;
    }
    IsometricTrial& at(double start) {
        for (IsometricTrial& trial : listed)
            if (trial.startTime == start)
                return trial;
        throw std::logic_error("no trial starts there");
    }
};

// Pulls of 1,200 N, 300 N and 1,200 N: a minimum force of 600 N loses the second, a minimum
// force above every pull (or a failed analysis) finds none. Whatever the coach did to a pull
// comes back with it, each trial's window a little different with each threshold.
TEST(RecordingEdits, ATrialLostByOneAnalysisComesBackWithItsEditsWhenAnotherFindsIt) {
    Analyses a;
    a.analyse({trialAt(1, 3), trialAt(5, 7), trialAt(9, 11)});
    a.at(5).isArchived = true;
    a.at(5).tags = {"weak"};
    a.at(1).tags = {"t-1"};
    a.at(1).comment = "slow start";

    a.analyse({trialAt(1.2, 2.8), trialAt(9.2, 10.8)});
    ASSERT_EQ(a.listed.size(), 2u);
    EXPECT_EQ(a.listed[0].tags, Tags{"t-1"});
    EXPECT_FALSE(a.listed[1].isArchived);
    a.analyse({});
    a.analyse({trialAt(0.9, 3.1), trialAt(4.9, 7.1), trialAt(8.9, 11.1)});
    ASSERT_EQ(a.listed.size(), 3u);
    EXPECT_EQ(a.listed[0].tags, Tags{"t-1"});
    EXPECT_EQ(a.listed[0].comment, std::optional<std::string>("slow start"));
    EXPECT_FALSE(a.listed[0].isArchived);
    EXPECT_TRUE(a.listed[1].isArchived);
    EXPECT_EQ(a.listed[1].tags, Tags{"weak"});
    EXPECT_FALSE(a.listed[2].isArchived);
    EXPECT_TRUE(a.listed[2].tags.empty());

    // Another recording starts without them.
    a.recording = 2;
    a.analyse({trialAt(1, 3), trialAt(5, 7)});
    for (const IsometricTrial& trial : a.listed) {
        EXPECT_FALSE(trial.isArchived);
        EXPECT_TRUE(trial.tags.empty());
        EXPECT_FALSE(trial.comment);
    }
}

// A later edit of a trial replaces what was remembered of it, also when it takes something
// back: a restored trial stays restored, a tag taken off stays off, through analyses that
// lose the trial and find it again.
TEST(RecordingEdits, TheLatestEditOfATrialWins) {
    Analyses a;
    a.analyse({trialAt(1, 3), trialAt(5, 7)});
    a.at(5).isArchived = true;
    a.at(5).tags = {"weak", "left"};
    a.analyse({trialAt(1, 3)});
    a.analyse({trialAt(1, 3), trialAt(5.1, 6.9)});
    a.at(5.1).isArchived = false;
    a.at(5.1).tags = {"left"};
    a.analyse({trialAt(1, 3)});
    a.analyse({trialAt(1, 3), trialAt(5, 7)});
    EXPECT_FALSE(a.at(5).isArchived);
    EXPECT_EQ(a.at(5).tags, Tags{"left"});
}

// The stance an analysis works out stays the analysis's until the coach picks one: the first
// look at a pull still under way must not hold its stance against the analysis of the whole
// pull, while a stance the coach picked holds against every analysis.
TEST(RecordingEdits, TheAnalysisStanceStandsUntilTheCoachPicksOne) {
    Analyses a;
    a.analyse({trialAt(1, 1.3, Stance::LEFT), trialAt(5, 7, Stance::DUAL)});
    a.at(5).stance = Stance::RIGHT;
    a.analyse({trialAt(1, 3, Stance::DUAL), trialAt(5, 7, Stance::DUAL)});
    EXPECT_EQ(a.at(1).stance, Stance::DUAL);
    EXPECT_EQ(a.at(5).stance, Stance::RIGHT);
}

// A trial whose window overlaps two remembered ones (two pulls found as one by a low minimum
// force) takes the edits of the one it shares more with, and stands for that one: an edit of
// it goes to that pull, and the other keeps its own when the pulls are found apart again.
TEST(RecordingEdits, ATrialOverTwoRememberedOnesStandsForTheOneItSharesMoreWith) {
    Analyses a;
    a.analyse({trialAt(1, 3), trialAt(5, 7)});
    a.at(1).isArchived = true;
    a.at(5).tags = {"t-2"};
    a.analyse({trialAt(1.5, 6)});
    EXPECT_TRUE(a.at(1.5).isArchived) << "2 s of the first pull, 1 s of the second";
    EXPECT_TRUE(a.at(1.5).tags.empty());
    a.at(1.5).isArchived = false;
    a.analyse({trialAt(1, 3), trialAt(5, 7)});
    EXPECT_FALSE(a.at(1).isArchived);
    EXPECT_EQ(a.at(5).tags, Tags{"t-2"});
}

// A cloud save drops the discarded trials from the live results without another analysis:
// their edits are taken before they go, and the trials left are found by their windows. The
// next analysis gives the dropped trial back discarded, with every edit made after the save.
TEST(RecordingEdits, TrialsASaveDropsStayRemembered) {
    Analyses a;
    a.analyse({trialAt(1, 3), trialAt(5, 7), trialAt(9, 11)});
    a.at(1).isArchived = true;
    a.at(5).tags = {"before the save"};
    a.edits.take(a.listed);
    a.listed.erase(a.listed.begin());
    a.at(9).tags = {"after the save"};
    a.at(5).tags.clear();
    a.analyse({trialAt(1, 3), trialAt(5, 7), trialAt(9, 11)});
    EXPECT_TRUE(a.at(1).isArchived);
    EXPECT_TRUE(a.at(5).tags.empty());
    EXPECT_EQ(a.at(9).tags, Tags{"after the save"});
}

// The pairs of positions let what follows the records by position (the comparison picks)
// follow them: a record the new analysis no longer finds has no pair.
TEST(RecordingEdits, ThePairsJoinTheRecordsThatStandForTheSameResult) {
    Analyses a;
    a.analyse({trialAt(1, 3), trialAt(5, 7), trialAt(9, 11)});
    EXPECT_EQ(a.analyse({trialAt(1.1, 3), trialAt(9.1, 11)}), (ResultPairs{{0, 0}, {2, 1}}));
    EXPECT_EQ(a.analyse({trialAt(1, 3), trialAt(5, 7), trialAt(9, 11)}),
              (ResultPairs{{0, 0}, {1, 2}}));
    a.recording = 2;
    EXPECT_TRUE(a.analyse({trialAt(1, 3)}).empty());
}

// Jumps are found again by their takeoffs: a live jump, numbered by its window, and the jump
// the whole recording's analysis finds a few samples away are the same jump; one taking off
// more than a tenth of a second away is another.
TEST(RecordingEdits, JumpsAreFoundAgainByTheirTakeoffs) {
    test::loadJumpDefinitions();
    JumpEdits edits;
    const JumpEdits::Jumps live = {test::jumpAt(4.0, "CMJ", "dual_leg", 0),
                                   test::jumpAt(8.0, "CMJ", "dual_leg", 0)};
    edits.list(1, live);
    live[0]->isArchived = true;
    live[0]->tags = {"t-1"};
    live[0]->comment = "late";
    live[0]->withArmswing = true;
    live[0]->plotAnnotations.setStanceValueString("left_leg");
    live[1]->tags = {"t-2"};

    edits.remember(live);
    const JumpEdits::Jumps analysed = {test::jumpAt(4.004, "CMJ", "dual_leg", 0),
                                       test::jumpAt(8.15, "CMJ", "right_leg", 1)};
    EXPECT_EQ(edits.list(1, analysed), (ResultPairs{{0, 0}}));
    EXPECT_TRUE(analysed[0]->isArchived);
    EXPECT_EQ(analysed[0]->tags, Tags{"t-1"});
    EXPECT_EQ(analysed[0]->comment, std::optional<std::string>("late"));
    EXPECT_TRUE(analysed[0]->withArmswing);
    EXPECT_EQ(analysed[0]->stance(), Stance::LEFT);
    EXPECT_TRUE(analysed[1]->tags.empty());
    EXPECT_EQ(analysed[1]->stance(), Stance::RIGHT) << "the analysis's stance";
}

}  // namespace
}  // namespace vg
