#include "analysis/pogo/pogo_jump_analyser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/pogo_analysis_results.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A synthetic pogo recording with square force edges, so that every threshold crossing
// falls on a known sample: quiet standing, a countermovement jump, then hops, each a ground
// contact at a constant force followed by a flight at 0 N, and quiet standing to the end.
// Plate 1 carries `plate1Share` of the total throughout.
class PogoRecording {
  public:
    explicit PogoRecording(double fs, double bodyWeight = 800, double plate1Share = 0.5)
        : fs_(fs), bodyWeight_(bodyWeight), share_(plate1Share) {
        hold(1.5, bodyWeight);        // quiet standing
        hold(0.3, bodyWeight - 300);  // unweighting
        hold(0.2, 1600);              // propulsion
    }

    // A flight of `samples` samples at 0 N.
    PogoRecording& flight(std::size_t samples) {
        takeoffs_.push_back(total_.size());
        append(samples, 0);
        landings_.push_back(total_.size() - 1);
        return *this;
    }
    // A ground contact of `samples` samples at `force`.
    PogoRecording& contact(std::size_t samples, double force = 2000) {
        append(samples, force);
        return *this;
    }
    // A hop: contact, then flight.
    PogoRecording& hop(std::size_t contactSamples, std::size_t flightSamples) {
        return contact(contactSamples).flight(flightSamples);
    }
    PogoRecording& standFor(double seconds) {
        hold(seconds, bodyWeight_);
        return *this;
    }

    DataFrame frame() const {
        std::vector<double> fp1;
        std::vector<double> fp2;
        for (double f : total_) {
            fp1.push_back(f * share_);
            fp2.push_back(f - f * share_);
        }
        return DataFrame(fp1, fp2, fs_);
    }
    Json analyse() const { return analysePogoJumps(frame(), bodyWeight_, fs_); }

    std::vector<double>& total() { return total_; }
    std::size_t size() const { return total_.size(); }
    // First flight sample and last flight sample of every flight (the countermovement jump's
    // first), in samples of the recording.
    const std::vector<std::size_t>& takeoffs() const { return takeoffs_; }
    const std::vector<std::size_t>& landings() const { return landings_; }

  private:
    void hold(double seconds, double force) {
        append(static_cast<std::size_t>(std::lround(seconds * fs_)), force);
    }
    void append(std::size_t samples, double force) { total_.insert(total_.end(), samples, force); }

    double fs_;
    double bodyWeight_;
    double share_;
    std::vector<double> total_;
    std::vector<std::size_t> takeoffs_;
    std::vector<std::size_t> landings_;
};

// Up to the end of the countermovement jump's flight; the next contact is its landing.
PogoRecording afterCountermovement(double fs, double bodyWeight = 800, double share = 0.5) {
    PogoRecording recording(fs, bodyWeight, share);
    recording.flight(401);
    return recording;
}

std::string errorOf(const Json& result) {
    EXPECT_EQ(result.size(), 1u) << result.dump();
    return result.value("error", std::string("(no error)"));
}

// ---- Hops and their metrics ------------------------------------------------------------

TEST(PogoJumpAnalyser, MeasuresEveryHopOfASyntheticSeries) {
    // At 1000 Hz a flight of F zero samples lasts (F − 1) ms between its first sample and the
    // last below 30 N; a contact of C samples lasts C + 1 ms between landing and take-off
    // (the first hop's contact is counted from the first loaded sample: C ms).
    PogoRecording recording = afterCountermovement(1000, 800, 0.6);
    recording.hop(199, 401).hop(199, 351).hop(249, 301).standFor(2);
    const Json result = recording.analyse();
    ASSERT_FALSE(result.contains("error")) << result.dump();

    EXPECT_EQ(result["body_weight"], 800.0);
    EXPECT_EQ(result["leg_stance"], "dual_leg");
    const Json& hops = result["individual_jumps"];
    ASSERT_EQ(hops.size(), 3u);

    struct Expected {
        double flightTime;
        double contactTime;
    };
    const std::vector<Expected> expected{{0.4, 0.199}, {0.35, 0.2}, {0.3, 0.25}};
    const auto start = static_cast<std::size_t>(result["trim_start_index"].get<std::int64_t>());
    for (std::size_t i = 0; i < hops.size(); ++i) {
        const Json& hop = hops[i];
        const double t = expected[i].flightTime;
        const double c = expected[i].contactTime;
        SCOPED_TRACE(i);
        EXPECT_EQ(hop["number_in_sequence"], i + 1);
        EXPECT_EQ(hop["takeoff_index"], recording.takeoffs()[i + 1] - start);
        EXPECT_EQ(hop["landing_index"], recording.landings()[i + 1] - start);
        EXPECT_NEAR(hop["flight_time"].get<double>(), t, 1e-12);
        EXPECT_NEAR(hop["contact_time"].get<double>(), c, 1e-12);
        const double height = 9.81 * t * t / 8;
        EXPECT_NEAR(hop["jump_height"].get<double>(), height, 1e-12);
        EXPECT_NEAR(hop["power"].get<double>(), 800 * height / (t / 2), 1e-9);
        EXPECT_NEAR(hop["rsi"].get<double>(), t / c, 1e-12);
        EXPECT_NEAR(hop["modified_rsi"].get<double>(), height / c, 1e-12);
        EXPECT_EQ(hop["bodyweight"], 800.0);
        EXPECT_EQ(hop["peak_force"], 2000.0);
        EXPECT_NEAR(hop["fp1_contribution"].get<double>(), 0.6, 1e-12);
        EXPECT_NEAR(hop["fp2_contribution"].get<double>(), 0.4, 1e-12);
        EXPECT_FALSE(hop.contains("power_per_bodyweight"));
    }
    // The contact window before hop 2 holds the landing sample at 0 N and 199 samples at
    // 2000 N; plate 1 carries 60 % of it.
    EXPECT_NEAR(hops[1]["fp1_avg_force"].get<double>(), 0.6 * 2000 * 199 / 200, 1e-9);
    EXPECT_NEAR(hops[1]["fp2_avg_force"].get<double>(), 0.4 * 2000 * 199 / 200, 1e-9);
}

TEST(PogoJumpAnalyser, TrimsFromBeforeTheFirstToAfterTheLastHop) {
    PogoRecording recording = afterCountermovement(1000);
    recording.hop(199, 401).hop(199, 401).standFor(3);
    const Json result = recording.analyse();
    const std::size_t firstTakeoff = recording.takeoffs()[1];
    const std::size_t lastLanding = recording.landings()[2];
    const std::size_t start = firstTakeoff - 1300;
    const std::size_t end = lastLanding + 1000 + 1;
    EXPECT_EQ(result["trim_start_index"], start);

    const Json& trimmed = result["trimmed_raw_data"];
    EXPECT_THAT(keysOf(trimmed), ElementsAre("time", "fp1", "fp2", "total"));
    ASSERT_EQ(trimmed["total"].size(), end - start);
    EXPECT_EQ(trimmed["time"][0], 0.0);
    EXPECT_NEAR(trimmed["time"][1000].get<double>(), 1.0, 1e-12);
    EXPECT_EQ(trimmed["total"][firstTakeoff - start], 0.0);
    EXPECT_EQ(trimmed["fp1"].size(), end - start);
    EXPECT_EQ(trimmed["fp2"].size(), end - start);
}

TEST(PogoJumpAnalyser, TrimsToTheRecordingsEdges) {
    // Countermovement jump at the very start: the first hop takes off well within 1.3 s.
    PogoRecording recording(1000);
    recording.total().erase(recording.total().begin(), recording.total().begin() + 1400);
    recording.flight(401).hop(199, 401).standFor(0.5);
    const Json result = recording.analyse();
    ASSERT_FALSE(result.contains("error")) << result.dump();
    EXPECT_EQ(result["trim_start_index"], 0);
    // The last landing lies within 1 s of the end: the last sample is included.
    EXPECT_EQ(result["trimmed_raw_data"]["total"].size(), recording.size());
}

TEST(PogoJumpAnalyser, RecordsFlightsOfAtLeastATenthOfASecond) {
    // 960 Hz: at least round(96) samples between take-off and landing.
    for (const auto& [flightSamples, recorded] :
         std::vector<std::pair<std::size_t, bool>>{{96, false}, {97, true}}) {
        PogoRecording recording = afterCountermovement(960);
        recording.hop(199, flightSamples).hop(199, 401).standFor(1.5);
        const Json hops = recording.analyse()["individual_jumps"];
        ASSERT_EQ(hops.size(), recorded ? 2u : 1u) << flightSamples;
        if (!recorded) {
            // The short flight is no hop: the next contact is counted from the landing of
            // the countermovement jump, across the short flight.
            const double contactSamples = 199 + flightSamples + 199;
            EXPECT_NEAR(hops[0]["contact_time"].get<double>(), contactSamples / 960, 1e-12);
        }
    }
}

TEST(PogoJumpAnalyser, DropsHopsAfterTooShortAContact) {
    // 49 samples of contact lasts 0.05 s from landing to take-off: kept; 48 samples: dropped.
    for (const auto& [contactSamples, kept] :
         std::vector<std::pair<std::size_t, bool>>{{48, false}, {49, true}}) {
        PogoRecording recording = afterCountermovement(1000);
        recording.hop(199, 301).hop(contactSamples, 301).hop(199, 301).standFor(1.5);
        const Json hops = recording.analyse()["individual_jumps"];
        ASSERT_EQ(hops.size(), kept ? 3u : 2u) << contactSamples;
        if (!kept) {
            // The hop after the dropped one counts its contact from the last accepted landing.
            const double fromLanding = 1 + contactSamples + 301 + 199;
            EXPECT_NEAR(hops[1]["contact_time"].get<double>(), fromLanding / 1000, 1e-12);
            EXPECT_EQ(hops[1]["number_in_sequence"], 2);
        }
    }
}

TEST(PogoJumpAnalyser, LosesAHopThatIsStillInTheAirAtTheEnd) {
    PogoRecording recording = afterCountermovement(1000);
    recording.hop(199, 401).hop(199, 800);
    const Json result = recording.analyse();
    EXPECT_EQ(result["individual_jumps"].size(), 1u);
}

TEST(PogoJumpAnalyser, IgnoresSamplesThatAreNotNumbers) {
    PogoRecording recording = afterCountermovement(1000);
    recording.hop(199, 401).hop(199, 401).standFor(1.5);
    const Json clean = recording.analyse();
    // A NaN in the middle of a flight and one in the middle of a contact change nothing.
    recording.total()[recording.takeoffs()[1] + 200] = kNaN;
    recording.total()[recording.landings()[1] + 100] = kNaN;
    const Json withGaps = recording.analyse();
    ASSERT_EQ(withGaps["individual_jumps"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(withGaps["individual_jumps"][i]["flight_time"],
                  clean["individual_jumps"][i]["flight_time"]);
        EXPECT_EQ(withGaps["individual_jumps"][i]["takeoff_index"],
                  clean["individual_jumps"][i]["takeoff_index"]);
    }
}

TEST(PogoJumpAnalyser, FindsTheStanceFromThePlatesShares) {
    struct Case {
        double share;
        const char* stance;
    };
    for (const Case& c : {Case{0.5, "dual_leg"}, Case{1.0, "left_leg"}, Case{0.0, "right_leg"},
                          Case{0.995, "left_leg"}}) {
        PogoRecording recording = afterCountermovement(1000, 800, c.share);
        recording.hop(199, 401).standFor(1.5);
        EXPECT_EQ(recording.analyse()["leg_stance"], c.stance) << c.share;
    }
    EXPECT_EQ(findStance({}), "unknown");
}

// ---- Failures --------------------------------------------------------------------------

TEST(PogoJumpAnalyser, ReportsWhyNoHopsWereFound) {
    const double fs = 1000;
    EXPECT_EQ(errorOf(analysePogoJumps(DataFrame({}, std::nullopt, fs), 800, fs)),
              "Pogo analysis only supports dual force plates at the moment");
    EXPECT_EQ(errorOf(analysePogoJumps(DataFrame({1000, 900}, std::nullopt, fs), 800, fs)),
              "Pogo analysis only supports dual force plates at the moment");
    EXPECT_EQ(errorOf(analysePogoJumps(DataFrame({}, FrameColumn{}, fs), 800, fs)),
              "Force data is empty");
    EXPECT_EQ(errorOf(analysePogoJumps(DataFrame({400, 400}, FrameColumn{}, fs), 800, fs)),
              "Force data is empty");

    PogoRecording standing(fs);
    standing.standFor(2);
    standing.total() = std::vector<double>(standing.size(), 800);
    EXPECT_EQ(errorOf(standing.analyse()), "No flight time detected in the recording");

    // The unweighting must start at least 1 s before the end.
    PogoRecording late(fs);
    late.flight(401);
    EXPECT_EQ(errorOf(late.analyse()), "No Counter Movement Jump detected");

    PogoRecording noLanding(fs);
    noLanding.flight(2000);
    EXPECT_EQ(errorOf(noLanding.analyse()), "Unable to detect CMJ takeoff or landing");

    PogoRecording noHops = afterCountermovement(fs);
    noHops.standFor(3);
    EXPECT_EQ(errorOf(noHops.analyse()), "No valid jumps found in the data after CMJ");
}

TEST(PogoJumpAnalyser, RefusesASampleRateThatIsNotAPositiveNumber) {
    PogoRecording recording = afterCountermovement(1000);
    recording.hop(199, 401).standFor(1.5);
    for (double fs : {0.0, -960.0, kNaN, std::numeric_limits<double>::infinity()})
        EXPECT_THROW(analysePogoJumps(recording.frame(), 800, fs), ArgumentError) << fs;
}

TEST(PogoJumpAnalyser, CountsAShortPlate2ColumnAsZeroPastItsEnd) {
    PogoRecording recording = afterCountermovement(1000);
    recording.hop(199, 401).standFor(1.5);
    const DataFrame full = recording.frame();
    std::vector<double> fp2 = full.fp2()->toVector();
    fp2.resize(fp2.size() - 1000);
    const DataFrame shortPlate2(full.fp1(), FrameColumn(fp2), 1000);
    const Json result = analysePogoJumps(shortPlate2, 800, 1000);
    ASSERT_FALSE(result.contains("error")) << result.dump();
    const Json& trimmed = result["trimmed_raw_data"];
    EXPECT_EQ(trimmed["fp2"].size(), trimmed["fp1"].size());
    EXPECT_EQ(trimmed["fp2"].back(), 0.0);
}

// ---- One hop's metrics -----------------------------------------------------------------

TEST(PogoJumpMetrics, FollowTheFlightAndTheContactWindow) {
    // 1000 Hz: flight 400 samples (0.4 s) after a contact of 0.2 s.
    std::vector<double> total(1000, 0.0);
    std::vector<double> fp1(1000, 0.0);
    std::vector<double> fp2(1000, 0.0);
    for (std::size_t i = 300; i < 500; ++i) {
        total[i] = i == 400 ? 3000 : 1500;
        fp1[i] = 0.25 * total[i];
        fp2[i] = 0.75 * total[i];
    }
    const PogoTrimmedForces forces{fp1, fp2, total};
    const auto hop = calculateJumpMetrics(forces, 900, 4, 500, 800, 0.2, 1000);
    EXPECT_EQ(hop.numberInSequence, 4);
    EXPECT_EQ(hop.takeoffIndex, 500);
    EXPECT_EQ(hop.landingIndex, 900);
    EXPECT_DOUBLE_EQ(hop.flightTime, 0.4);
    EXPECT_DOUBLE_EQ(hop.jumpHeight, 0.1962);
    EXPECT_DOUBLE_EQ(hop.power, 784.8);
    EXPECT_DOUBLE_EQ(hop.rsi, 2);
    EXPECT_DOUBLE_EQ(hop.modifiedRsi, 0.981);
    EXPECT_EQ(hop.peakForce, 3000);
    EXPECT_DOUBLE_EQ(hop.fp1AvgForce, 0.25 * (1500 * 199 + 3000) / 200);
    EXPECT_DOUBLE_EQ(hop.fp1Contribution, 0.25);
    EXPECT_DOUBLE_EQ(hop.fp2Contribution, 0.75);
    EXPECT_EQ(hop.toMap().size(), 15u);
}

TEST(PogoJumpMetrics, HandleEmptyAndUnloadedContacts) {
    const std::vector<double> negative(100, -40.0);
    const PogoTrimmedForces forces{negative, negative, negative};

    const auto unloaded = calculateJumpMetrics(forces, 90, 1, 50, 800, 0.02, 1000);
    EXPECT_EQ(unloaded.peakForce, 0) << "the peak starts from 0";
    EXPECT_EQ(unloaded.fp1Contribution, 0.5);
    EXPECT_EQ(unloaded.fp2Contribution, 0.5);
    EXPECT_EQ(unloaded.fp1AvgForce, -40);

    const auto empty = calculateJumpMetrics(forces, 40, 1, 0, 800, 0.02, 1000);
    EXPECT_TRUE(std::isnan(empty.fp1AvgForce));
    EXPECT_TRUE(std::isnan(empty.fp2AvgForce));
    EXPECT_EQ(empty.fp1Contribution, 0.5);
    EXPECT_EQ(empty.peakForce, 0);

    const auto unknownContact =
        calculateJumpMetrics(forces, 90, 1, 50, 800, std::numeric_limits<double>::infinity(), 1000);
    EXPECT_TRUE(std::isnan(unknownContact.rsi));
    EXPECT_TRUE(std::isnan(unknownContact.modifiedRsi));
}

// ---- Into the results record -----------------------------------------------------------

TEST(PogoJumpAnalyser, ResultsStartWithLongFlightsExcluded) {
    // Flights of exactly 1.0 s are kept; 1.2 s starts excluded.
    PogoRecording recording = afterCountermovement(1000);
    recording.hop(199, 301).hop(199, 1201).hop(199, 1001).hop(199, 401).standFor(1.5);
    const Json map = recording.analyse();
    auto results = PogoAnalysisResults::fromAlgorithmJson(map, false, 1000);
    ASSERT_EQ(results.jumps.size(), 4u);
    EXPECT_THAT(results.excludedJumpIndices.values(), ElementsAre(2));
    EXPECT_EQ(results.bodyWeight, 800);
    EXPECT_EQ(results.trimStartIndex, map["trim_start_index"]);
    ASSERT_TRUE(results.avgMetrics);
    EXPECT_THAT(results.avgMetrics->usedJumpIndicesForJumpHeight, ElementsAre(3, 4, 1));
    EXPECT_DOUBLE_EQ(*results.avgMetrics->metric(PogoMetricKey::flightTime).rawValue,
                     (1.0 + 0.4 + 0.3) / 3);
    // The analysis writes no power per body weight; the hop table derives it.
    EXPECT_DOUBLE_EQ(
        *results.jumps[0].metricTable.metric(PogoMetricKey::powerPerBodyweight).rawValue,
        map["individual_jumps"][0]["power"].get<double>() / 800);
}

}  // namespace
}  // namespace vg
