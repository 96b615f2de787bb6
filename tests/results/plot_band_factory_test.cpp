/*
 * Checks which coloured bands a jump or pogo plot gets, with their order, times, labels and style.
 * For jumps, a HandMadeJump holds the type, the plot start and a map of event times; bandsOf turns
 * it into a record and hands it to the factory with a set of selected keys, so type, times and
 * selection together decide the result. Pogo bands are worked out from sample indices and the
 * sample rate instead. The last test covers the key lists, labels and colours that belong to the
 * same bands.
 */
#include "results/plot_band_factory.h"

#include <gtest/gtest.h>

#include "core/pogo_analysis_results.h"
#include "jump_graph_fixtures.h"
#include "l10n/cloud_models_localizations_en.h"
#include "results/jump_band_keys.h"

namespace vg {
namespace {

using test::everyCmjEvent;
using test::HandMadeJump;
using test::handMadeJump;

// The English texts are handed to the factory directly, so the expected labels do not depend on a
// language loaded elsewhere.
const CloudModelsLocalizationsEn kTexts;

// The full selection is read from the colour table, so a key added to phaseKeyColors is selected
// in these tests without a change here and may add a band to the expected lists.
PhaseKeySet everyKey() {
    PhaseKeySet keys;
    for (const auto& [key, color] : phaseKeyColors)
        keys.emplace(key);
    return keys;
}

QStringList labelsOf(const std::vector<ChartBand>& bands) {
    QStringList labels;
    for (const ChartBand& band : bands)
        labels << band.label;
    return labels;
}

// Leaving out the keys selects all of them, while passing {} selects none; the two calls give very
// different bands.
std::vector<ChartBand> bandsOf(const HandMadeJump& jump, const PhaseKeySet& keys = everyKey()) {
    return PlotBandFactory::getPlotBandsForCmjSjDj(handMadeJump(jump), kTexts, keys);
}

TEST(PlotBandFactory, ACmjWithEveryEventAndKeyGivesSeventeenBandsInOrder) {
    const auto bands = bandsOf({.jumpType = "cmj", .plotStart = 0.2, .events = everyCmjEvent()});
    // The order is that of building, not of time: Landing stands second and Flight last. The
    // checks below index into this list, so a band added in the middle moves them all.
    EXPECT_EQ(labelsOf(bands),
              QStringList({"Unweighting", "Landing", "Braking", "Propulsive", "P1", "P2", "Avg RFD",
                           "Propulsive RFD", "Braking RFD", "Decel RFD", "Eccentric RFD",
                           "Avg Landing RFD", "Landing RFD 0\u201320ms", "Landing RFD 0\u201340ms",
                           "Landing RFD 0\u201360ms", "Landing RFD 0\u201380ms", "Flight"}));
    // Times relative to the plot start (0.2 s): the unweighting from the threshold (0.6 s).
    EXPECT_NEAR(bands[0].start, 0.4, 1e-9);
    EXPECT_NEAR(*bands[0].end, 0.6, 1e-9);  // unweight end 0.8 s
    EXPECT_EQ(bands[0].color, 0xFFFFEB3Bu);
    EXPECT_DOUBLE_EQ(bands[0].opacity, 0.2);
    EXPECT_EQ(bands[0].labelColor, 0xFFFFFFFFu);
    // Landing: open-ended, black, top.
    EXPECT_FALSE(bands[1].end);
    EXPECT_EQ(bands[1].color, 0xFF000000u);
    EXPECT_EQ(bands[2].labelOffsetPercent, -10);  // braking
    EXPECT_EQ(bands[3].labelOffsetPercent, -20);  // propulsive
    // P1 at the bottom in orange at 18 %.
    EXPECT_EQ(bands[4].anchor, BandLabelAnchor::bottom);
    EXPECT_EQ(bands[4].color, 0xFFFF9800u);
    EXPECT_DOUBLE_EQ(bands[4].opacity, 0.18);
    // RFD windows: the key colour at 18 %, white 10 px at the bottom moved by -10 %.
    const ChartBand& avgRfd = bands[6];
    EXPECT_EQ(avgRfd.color, 0xFF2A9D8Fu);
    EXPECT_EQ(avgRfd.labelPixelSize, 10);
    EXPECT_EQ(avgRfd.anchor, BandLabelAnchor::bottom);
    EXPECT_EQ(avgRfd.labelOffsetPercent, -10);
    EXPECT_NEAR(avgRfd.start, 0.3, 1e-9);  // jump start 0.5 s
    EXPECT_NEAR(*avgRfd.end, 0.9, 1e-9);   // peak force 1.1 s
    // Index 15 is the last of the four landing windows, which stand at 12 to 15. The check takes
    // the width alone, so it holds wherever the landing lies.
    const ChartBand& window80 = bands[15];
    EXPECT_NEAR(*window80.end - window80.start, 0.08, 1e-9);
}

TEST(PlotBandFactory, OnlyTheSelectedKeysOfTheJumpTypeAreBuilt) {
    struct Case {
        const char* name;
        HandMadeJump jump;
        PhaseKeySet keys;
        QStringList expected;
    };
    // Each case has the full map of event times, so a band missing from its list was left out by
    // the jump type or by the selection, not for want of a time. The place of Landing depends on
    // the type too: second for a CMJ, last for an SJ, right after Flight for a DJ.
    const std::vector<Case> cases = {
        {"an SJ has no unweighting, braking or countermovement RFD",
         {.jumpType = "sj", .events = everyCmjEvent()},
         everyKey(),
         {"Propulsive", "P1", "P2", "Avg RFD", "Propulsive RFD", "Avg Landing RFD",
          "Landing RFD 0\u201320ms", "Landing RFD 0\u201340ms", "Landing RFD 0\u201360ms",
          "Landing RFD 0\u201380ms", "Flight", "Landing"}},
        {"a DJ: phases first, then its landing windows",
         {.jumpType = "dj", .events = everyCmjEvent()},
         everyKey(),
         {"Braking", "Propulsive", "Flight", "Landing", "Avg Landing RFD",
          "Landing RFD 0\u201320ms", "Landing RFD 0\u201340ms", "Landing RFD 0\u201360ms",
          "Landing RFD 0\u201380ms"}},
        {"no selection, no bands", {.jumpType = "cmj", .events = everyCmjEvent()}, {}, {}},
        {"the main phases alone",
         {.jumpType = "cmj", .events = everyCmjEvent()},
         {"unweighting", "braking", "propulsive", "flight", "landing"},
         {"Unweighting", "Landing", "Braking", "Propulsive", "Flight"}},
        {"an unrecognised jump type counts as CMJ",
         {.jumpType = "hop", .events = everyCmjEvent()},
         {"unweighting"},
         {"Unweighting"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelsOf(bandsOf(c.jump, c.keys)), c.expected) << c.name;
}

TEST(PlotBandFactory, MissingTimesRemoveTheBandsThatNeedThem) {
    auto events = everyCmjEvent();
    events.erase("landing_time");
    const auto cmj = bandsOf({.jumpType = "cmj", .events = events});
    for (const char* gone : {"Flight", "Landing", "Avg Landing RFD", "Landing RFD 0\u201320ms"})
        EXPECT_FALSE(labelsOf(cmj).contains(QString::fromUtf8(gone))) << gone;
    // Seven of the seventeen bands need the landing time: Flight for its end, and Landing, the
    // average landing RFD and the four landing windows for their start. 17 - 7 leaves 10.
    EXPECT_EQ(cmj.size(), 10u);

    // The CMRJ test band then ends at 1 s, and runs from the jump start (0.5 s).
    const auto cmrj = bandsOf({.jumpType = "cmrj", .events = events});
    // All keys are selected here, yet a single band comes out: the phase and RFD keys add nothing
    // to a CMRJ. ASSERT stops the test before cmrj[0] is read from an empty list.
    ASSERT_EQ(cmrj.size(), 1u);
    EXPECT_EQ(cmrj[0].label, "CMRJ Test");
    EXPECT_NEAR(cmrj[0].start, 0.5, 1e-9);
    EXPECT_EQ(cmrj[0].end, 1.0);
    EXPECT_EQ(cmrj[0].labelWeight, 700);
    EXPECT_EQ(cmrj[0].labelPixelSize, 12);
    // With a landing: flight when selected, landing always.
    EXPECT_EQ(labelsOf(bandsOf({.jumpType = "cmrj", .events = everyCmjEvent()}, {"flight"})),
              QStringList({"CMRJ Test", "Flight", "Landing"}));
    EXPECT_EQ(labelsOf(bandsOf({.jumpType = "cmrj", .events = everyCmjEvent()}, {})),
              QStringList({"CMRJ Test", "Landing"}));

    // P1 and P2 need the propulsion start, the mid time and the takeoff, together.
    auto noMid = everyCmjEvent();
    noMid.erase("propulsive_mid_time");
    EXPECT_TRUE(bandsOf({.jumpType = "cmj", .events = noMid}, {"p1", "p2"}).empty());
}

TEST(PlotBandFactory, AnRfdWindowEndingAtItsStartIsOmitted) {
    auto events = everyCmjEvent();
    // The fixture has the jump start at 0.5 s and the peak force at 1.1 s. Moving the peak gives
    // windows of 0, -0.01 and 0.01 s in turn, and only the one with a positive width becomes a
    // band.
    events["peak_force_time"] = events["jump_start_time"];
    EXPECT_TRUE(bandsOf({.jumpType = "cmj", .events = events}, {"avg_rfd"}).empty());
    events["peak_force_time"] = events["jump_start_time"] - 0.01;
    EXPECT_TRUE(bandsOf({.jumpType = "cmj", .events = events}, {"avg_rfd"}).empty());
    events["peak_force_time"] = events["jump_start_time"] + 0.01;
    EXPECT_EQ(bandsOf({.jumpType = "cmj", .events = events}, {"avg_rfd"}).size(), 1u);
}

TEST(PlotBandFactory, LandingAloneOnADropJumpIsOneOpenBandInTheDefaultStyle) {
    const auto bands =
        bandsOf({.jumpType = "dj", .plotStart = 0.5, .events = everyCmjEvent()}, {"landing"});
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].label, "Landing");
    // Landing at 1.4 s lies 0.9 s into a plot that begins at 0.5 s.
    EXPECT_NEAR(bands[0].start, 1.4 - 0.5, 1e-9);
    EXPECT_FALSE(bands[0].end);
    // The default style leaves the label colour unset, where the Unweighting band of a CMJ sets
    // white itself.
    EXPECT_FALSE(bands[0].labelColor);
}

TEST(PlotBandFactory, PogoBandsPerHopAndTheBodyWeightWindow) {
    PogoAnalysisResults results(false);
    results.sampleRate = 1000;
    results.bodyWeightStartIndex = 1500;
    results.bodyWeightStopIndex = 2500;
    // The body weight window alone makes no band: without hops the list is empty, although both of
    // its indices are set.
    EXPECT_TRUE(PlotBandFactory::getPogoJumpPlotBands(results, kTexts, 0).empty());

    PogoSingleJumpMetricTable contact;
    contact.metric(PogoMetricKey::contactTime).rawValue = 0.2;
    results.jumps.emplace_back(1, 3000, 3400, contact);
    results.jumps.emplace_back(2, 3800, 4200, PogoSingleJumpMetricTable());
    const auto bands = PlotBandFactory::getPogoJumpPlotBands(results, kTexts, 500);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].label, "Weight\ndetected");
    EXPECT_DOUBLE_EQ(bands[0].start, 1.0);  // (1500 - 500) / 1000
    EXPECT_DOUBLE_EQ(*bands[0].end, 2.0);
    EXPECT_EQ(bands[0].color, 0xFFF44336u);
    EXPECT_DOUBLE_EQ(bands[0].opacity, 0.22);
    EXPECT_EQ(bands[0].labelWeight, 100);
    EXPECT_EQ(bands[1].label, "1");
    // The band covers the ground contact before the hop, not the hop itself: it ends at the hop's
    // first index, 3000, and reaches back by the contact time, 3.5 - 0.2 = 3.3 s. The hop's last
    // index, 3400, plays no part.
    EXPECT_DOUBLE_EQ(*bands[1].end, 3.5);  // (500 + 3000) / 1000
    EXPECT_DOUBLE_EQ(bands[1].start, 3.3);
    EXPECT_EQ(bands[1].labelOffsetPercent, -2);
    EXPECT_EQ(bands[2].label, "2");
    EXPECT_DOUBLE_EQ(bands[2].start, *bands[2].end);  // no contact time: 0 s wide
}

TEST(JumpBandKeys, LabelsRfdKeysAndKeySets) {
    EXPECT_EQ(jumpPhaseLabelFor("p1", kTexts), "P1");
    EXPECT_EQ(jumpPhaseLabelFor("P1", kTexts), "P1");
    // An unknown key serves as its own label, so the caller still gets a text to show.
    EXPECT_EQ(jumpPhaseLabelFor("other", kTexts), "other");
    EXPECT_EQ(jumpPhaseLabelFor("braking", kTexts), "Braking");
    EXPECT_EQ(jumpPhaseLabelFor("landing_rfd_40ms", kTexts), "Landing RFD 0\u201340ms");
    int rfd = 0;
    for (const auto& [key, color] : phaseKeyColors)
        rfd += isRfdBandKey(key) ? 1 : 0;
    // Ten keys: average, propulsive, braking, decel, eccentric and average landing RFD, plus the
    // four landing windows.
    EXPECT_EQ(rfd, 10);
    // A name of the right shape is not enough: "x_rfd" ends like an RFD key and "landing_rfd_10ms"
    // looks like a landing window, and both are turned down.
    for (const char* key : {"p1", "p2", "unweighting", "braking", "propulsive", "flight", "landing",
                            "x_rfd", "landing_rfd_10ms"})
        EXPECT_FALSE(isRfdBandKey(key)) << key;

    using Keys = std::vector<std::string>;
    EXPECT_EQ(jumpMainPhaseKeys(JumpType::cmj),
              Keys({"unweighting", "braking", "propulsive", "flight", "landing"}));
    EXPECT_EQ(jumpMainPhaseKeys(JumpType::sj), Keys({"propulsive", "flight", "landing"}));
    EXPECT_EQ(jumpMainPhaseKeys(JumpType::dj),
              Keys({"braking", "propulsive", "flight", "landing"}));
    // The list is empty although the factory does draw bands for a CMRJ: its test band and its
    // landing need no selected key.
    EXPECT_TRUE(jumpMainPhaseKeys(JumpType::cmrj).empty());
    EXPECT_EQ(jumpOverlayBandKeys(JumpType::dj),
              Keys({"avg_landing_rfd", "landing_rfd_20ms", "landing_rfd_40ms", "landing_rfd_60ms",
                    "landing_rfd_80ms"}));
    // The available keys are the main phases, with p1 and p2 put in after the propulsive phase,
    // followed by the RFD keys of the jump type.
    EXPECT_EQ(jumpAvailableBandKeys(JumpType::sj),
              Keys({"propulsive", "p1", "p2", "flight", "landing", "avg_rfd", "propulsive_rfd",
                    "avg_landing_rfd", "landing_rfd_20ms", "landing_rfd_40ms", "landing_rfd_60ms",
                    "landing_rfd_80ms"}));
    // Agrees with the seventeen bands of the first test: with all event times known, each key
    // available for a CMJ has its band.
    EXPECT_EQ(jumpAvailableBandKeys(JumpType::cmj).size(), 17u);
    EXPECT_TRUE(jumpAvailableBandKeys(JumpType::cmrj).empty());
    EXPECT_EQ(phaseKeyColor("p2"), 0xFF7C3AEDu);
    EXPECT_FALSE(phaseKeyColor("other"));
}

}  // namespace
}  // namespace vg
