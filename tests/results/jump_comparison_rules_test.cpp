#include "results/jump_comparison_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/raw_data.h"
#include "jump_graph_fixtures.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/localization_scope.h"
#include "results/jump_loop_overlay.h"

namespace vg {
namespace {

class JumpComparisonRulesTest : public testing::Test {
  protected:
    JumpComparisonRulesTest() {
        test::loadJumpDefinitions();
        scope_.load(Locale("en"));
    }

    // 1 s of a CMJ at 1000 Hz with the events given (seconds from the plot start).
    static SingleJumpResult jumpWith(std::map<std::string, double> events,
                                     std::string stance = "dual_leg", double plotStart = 0) {
        std::vector<double> forces(1000);
        for (std::size_t i = 0; i < forces.size(); ++i)
            forces[i] = 700 + static_cast<double>(i);
        return test::handMadeJump({.legStance = std::move(stance),
                                   .plotStart = plotStart,
                                   .events = std::move(events),
                                   .forces = forces});
    }

    LocalizationScope scope_;
};

TEST_F(JumpComparisonRulesTest, RSquaredIsGradedWithInclusiveBounds) {
    EXPECT_EQ(rSquaredQualityOf(1.0), RSquaredQuality::valid);
    EXPECT_EQ(rSquaredQualityOf(0.95), RSquaredQuality::valid);
    EXPECT_EQ(rSquaredQualityOf(0.9499), RSquaredQuality::borderline);
    EXPECT_EQ(rSquaredQualityOf(0.90), RSquaredQuality::borderline);
    EXPECT_EQ(rSquaredQualityOf(0.8999), RSquaredQuality::invalid);
    EXPECT_EQ(rSquaredQualityColor(RSquaredQuality::borderline), QColor::fromRgb(0xFF9800));
}

TEST_F(JumpComparisonRulesTest, DonutAndDifferenceCellsCompareTwoValues) {
    using Tint = DonutPercentTint;
    const std::optional<double> none;
    struct Case {
        std::optional<double> first, second;
        Stance stance;
        QString donut;
        Tint tint;
        std::optional<double> share;
        QString cell;
        QRgb cellColor;
        bool warning;
    };
    const Case cases[] = {
        // From a first value of 0 there is no percentage; the larger second keeps its colour
        // and its whole ring.
        {0, 5, Stance::DUAL, "—", Tint::secondResult, 0, "—", 0xFF92959C, false},
        {0, -5, Stance::DUAL, "—", Tint::firstResult, 0, "—", 0xFF92959C, false},
        {100, 112.5, Stance::DUAL, "+12.5%", Tint::secondResult, 100 / 212.5, "+ 12.5%", 0xFF4CAF50,
         false},
        {100, 112.5, Stance::LEFT, "+12.5%", Tint::secondResult, 100 / 212.5, "+ 12.5%", 0xFFFBC02D,
         true},
        {100, 95, Stance::DUAL, "-5.0%", Tint::firstResult, 100 / 195.0, "-5.0%", 0xFFF44336,
         false},
        {100, 95, Stance::RIGHT, "-5.0%", Tint::firstResult, 100 / 195.0, "-5.0%", 0xFFF5F5F5,
         false},
        {100, 110, Stance::LEFT, "+10.0%", Tint::secondResult, 100 / 210.0, "+ 10.0%", 0xFFF5F5F5,
         false},
        {0, 0, Stance::DUAL, "+0.0%", Tint::firstResult, 0.5, "=", 0xFF92959C, false},
        // Values that read the same are the tie, whatever digits lie behind them.
        {0.7234, 0.7231, Stance::DUAL, "+0.0%", Tint::firstResult, 0.5, "=", 0xFF92959C, false},
        // Values that read differently keep the direction of a change too small for one
        // decimal, and its colour.
        {100, 100.005, Stance::DUAL, "+<0.1%", Tint::secondResult, 100 / 200.005, "+ <0.1%",
         0xFF4CAF50, false},
        {100, 100.01, Stance::LEFT, "+<0.1%", Tint::secondResult, 100 / 200.01, "+ <0.1%",
         0xFFF5F5F5, false},
        {100, 99.951, Stance::DUAL, "-<0.1%", Tint::firstResult, 100 / 199.951, "-<0.1%",
         0xFFF44336, false},
        {100, 99.94, Stance::DUAL, "-0.1%", Tint::firstResult, 100 / 199.94, "-0.1%", 0xFFF44336,
         false},
        {100, 100.06, Stance::DUAL, "+0.1%", Tint::secondResult, 100 / 200.06, "+ 0.1%", 0xFF4CAF50,
         false},
        // A change that shows as 10.0 % is no more than 10 %.
        {100, 110.04, Stance::LEFT, "+10.0%", Tint::secondResult, 100 / 210.04, "+ 10.0%",
         0xFFF5F5F5, false},
        // A missing value has no share and gives no percentage, whatever the other value.
        {none, 8, Stance::DUAL, "—", Tint::noValue, none, "—", 0xFF92959C, false},
        {8, none, Stance::LEFT, "—", Tint::noValue, none, "—", 0xFF92959C, false},
        {none, 0, Stance::DUAL, "—", Tint::noValue, none, "—", 0xFF92959C, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2")
                         .arg(donutValueText(c.first, 3), donutValueText(c.second, 3))
                         .toStdString());
        EXPECT_EQ(donutPercentText(c.first, c.second, 3), c.donut);
        EXPECT_EQ(donutPercentTint(c.first, c.second, 3), c.tint);
        const std::optional<double> share = donutShare(c.first, c.second, 3);
        ASSERT_EQ(share.has_value(), c.share.has_value());
        if (share)
            EXPECT_DOUBLE_EQ(*share, *c.share);
        const DifferenceCell cell =
            differenceCell(donutComparison(c.first, c.second, 3).shownChange(), c.stance);
        EXPECT_EQ(cell.text, c.cell);
        EXPECT_EQ(cell.color, QColor::fromRgba(c.cellColor));
        EXPECT_EQ(cell.asymmetryWarning, c.warning);
    }
    // A missing value reads as missing, never as 0.
    EXPECT_EQ(donutValueText(std::nullopt, 1), "—");
    EXPECT_EQ(donutValueText(0, 1), "0.0");
}

// A change keeps its true direction from a value below zero, and two values that read the same
// at the card's decimals are the tie "+0.0%" in the first colour, whatever digits lie behind.
TEST_F(JumpComparisonRulesTest, DonutChangesFromBelowZeroAndTiesAsShown) {
    using Tint = DonutPercentTint;
    const struct {
        double first, second;
        int decimals;
        QString donut;
        Tint tint;
    } cases[] = {
        {-10, -5, 1, "+50.0%", Tint::secondResult},
        {-10, -15, 1, "-50.0%", Tint::firstResult},
        {-4, 4, 1, "+200.0%", Tint::secondResult},
        {10, -10, 1, "-200.0%", Tint::firstResult},
        // Symmetry indices that both read 0.0 (the table's "-0.0 % | 0.0 %").
        {-0.004, 0.04, 1, "+0.0%", Tint::firstResult},
        {0.0001, 0.0055, 1, "+0.0%", Tint::firstResult},
        // Both read 136.5, 0.04 % apart.
        {136.52, 136.46, 1, "+0.0%", Tint::firstResult},
        // Both read 0 from a first value of 0: no colour of a gain.
        {0, 0.04, 1, "+0.0%", Tint::firstResult},
        // At more decimals they differ and the change shows.
        {-0.004, 0.04, 3, "+1100.0%", Tint::secondResult},
        // From 0 to a value that reads differently: no percentage, in the larger's colour.
        {0, 0.04, 2, "—", Tint::secondResult},
        // The change between the values as they read: from a first value that reads 0 there
        // is none, and a change to one that reads 0 is one of 100 %, whatever digits lie behind.
        {0.02, 0.1159, 1, "—", Tint::secondResult},
        {0.095, -0.024985, 1, "-100.0%", Tint::firstResult},
        {-0.06, -0.042, 1, "+100.0%", Tint::secondResult},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2 at %3")
                         .arg(c.first)
                         .arg(c.second)
                         .arg(c.decimals)
                         .toStdString());
        EXPECT_EQ(donutPercentText(c.first, c.second, c.decimals), c.donut);
        EXPECT_EQ(donutPercentTint(c.first, c.second, c.decimals), c.tint);
    }
    // Values that read the same split the ring evenly, however their hidden digits lean.
    EXPECT_DOUBLE_EQ(donutShare(-0.004, 0.04, 1).value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(donutShare(136.52, 136.46, 1).value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(donutShare(-10, -5, 1).value_or(-1), 2.0 / 3);
    // Values of opposite signs share the ring by their sizes, each arc within it.
    EXPECT_DOUBLE_EQ(donutShare(-7.9, 9.8, 1).value_or(-1), 7.9 / 17.7);
    EXPECT_DOUBLE_EQ(donutShare(-4, 4, 1).value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(donutShare(10, -30, 1).value_or(-1), 0.25);
    // The ring shares the values as they read: one that reads 0 has none of it.
    EXPECT_DOUBLE_EQ(donutShare(0.02, 0.1159, 1).value_or(-1), 0);
    EXPECT_DOUBLE_EQ(donutShare(0.095, -0.024985, 1).value_or(-1), 1);
    EXPECT_DOUBLE_EQ(donutShare(9.76, -7.896, 1).value_or(-1), 9.8 / 17.7);
}

TEST_F(JumpComparisonRulesTest, ColoursFollowPositionOutsideALeftRightPair) {
    EXPECT_EQ(comparisonColor(Stance::DUAL, Stance::DUAL, true), QColor::fromRgba(kComparisonBlue));
    EXPECT_EQ(comparisonColor(Stance::LEFT, Stance::LEFT, false),
              QColor::fromRgba(kComparisonOrange));
    // In a left/right pair the right leg is orange even when it comes first.
    EXPECT_EQ(comparisonColor(Stance::RIGHT, Stance::LEFT, true),
              QColor::fromRgba(kComparisonOrange));
    EXPECT_EQ(comparisonColor(Stance::RIGHT, Stance::LEFT, false),
              QColor::fromRgba(kComparisonBlue));
}

TEST_F(JumpComparisonRulesTest, AReorderAmongShownCardsMovesTheStoredKeys) {
    // "rsi" is stored but not shown (the tables lack it): shown positions 1 and 2 are
    // "peak_power" and "peak_force", at 2 and 3 of the stored list.
    const QStringList stored{"jump_height_ni", "rsi", "peak_power", "peak_force"};
    const QStringList shown{"jump_height_ni", "peak_power", "peak_force"};
    EXPECT_EQ(storedReorderPositions(stored, shown, 1, 2), (std::pair{2, 3}));
    EXPECT_EQ(storedReorderPositions(stored, shown, 2, 0), (std::pair{3, 0}));
    EXPECT_FALSE(storedReorderPositions(stored, shown, 3, 0));
    EXPECT_FALSE(storedReorderPositions(stored, shown, -1, 0));
}

TEST_F(JumpComparisonRulesTest, SyncOptionsOfferedForAPair) {
    const auto texts = CloudModelsLocalizations::of();
    EXPECT_EQ(syncOptionLabel(JumpSyncOption::jumpStart, *texts), "Jump Start");
    EXPECT_EQ(syncOptionLabel(JumpSyncOption::takeoff, *texts), "Takeoff");
    using O = JumpSyncOption;
    const auto both = jumpWith({{"jump_start_time", 0.1},
                                {"takeoff_time", 0.5},
                                {"peak_force_time", 0.4},
                                {"landing_time", 0.8}});
    const auto landingOnly = jumpWith({{"takeoff_time", 0.5}, {"landing_time", 0.8}});
    const auto neither =
        jumpWith({{"takeoff_time", 0.5}, {"peak_force_time", 0.4}, {"landing_time", NAN}});
    EXPECT_EQ(availableSyncOptions(both, both),
              (std::vector{O::jumpStart, O::takeoff, O::peakForce, O::landing}));
    EXPECT_EQ(availableSyncOptions(both, landingOnly),
              (std::vector{O::jumpStart, O::takeoff, O::landing}));
    // A stored landing the pair lacks shows the jump start.
    const auto offered = availableSyncOptions(both, neither);
    EXPECT_EQ(offered, (std::vector{O::jumpStart, O::takeoff, O::peakForce}));
    EXPECT_EQ(effectiveSyncOption(O::landing, offered), O::jumpStart);
    EXPECT_EQ(effectiveSyncOption(O::peakForce, offered), O::peakForce);
    // Times are relative to the plot start.
    const auto late = jumpWith({{"takeoff_time", 2.5}}, "dual_leg", 2.0);
    EXPECT_DOUBLE_EQ(*getTimeForJump(O::takeoff, late.plotAnnotations), 0.5);
    EXPECT_FALSE(getTimeForJump(O::landing, neither.plotAnnotations));
}

TEST_F(JumpComparisonRulesTest, SyncingAtTakeoffPutsBothTakeoffsAtZero) {
    const auto early = jumpWith({{"takeoff_time", 0.3}});
    const auto late = jumpWith({{"takeoff_time", 0.6}});
    for (const SingleJumpResult* jump : {&early, &late}) {
        const double takeoff = *jump->plotAnnotations.takeoffTime();
        const OverlayCurve curve = prepareOverlayCurve(
            *jump, syncShift(*jump, JumpSyncOption::takeoff), ForceUnit::newton);
        const auto index = static_cast<std::size_t>(std::lround(takeoff * 1000));
        EXPECT_NEAR(curve.points[index].time, 0, 1e-9);
        EXPECT_LT(curve.points.front().time, 0);
        EXPECT_DOUBLE_EQ(curve.minForce, 700);
    }
    // A jump without the event is not shifted.
    const auto none = jumpWith({});
    EXPECT_EQ(syncShift(none, JumpSyncOption::peakForce), 0);
    // Kilograms divide by 9.81 here, pounds multiply by 0.224809.
    const OverlayCurve kg = prepareOverlayCurve(early, 0, ForceUnit::kilogram);
    EXPECT_DOUBLE_EQ(kg.points[0].total, 700 / 9.81);
    EXPECT_DOUBLE_EQ(prepareOverlayCurve(early, 0, ForceUnit::lbs).points[0].total, 700 * 0.224809);
    // An empty total column leaves no points (the graph shows its no-data text then).
    auto empty = early;
    empty.setRawData(std::make_shared<const RawData>(RawData({}, std::nullopt, {}, 1000)));
    EXPECT_TRUE(prepareOverlayCurve(empty, 0, ForceUnit::newton).points.empty());
}

TEST_F(JumpComparisonRulesTest, TheLoopStartsOneIntegrationStepFromZero) {
    const auto jump = jumpWith({{"takeoff_time", 0.5}});
    const double mass = 735.75 / 9.80665;  // no body mass metric, no body weight
    const double v0 = (700 / mass - 9.81) / 1000;
    const auto velocity =
        JumpLoopOverlay::loopPoints(LoopKind::forceVelocity, jump, ForceUnit::lbs);
    ASSERT_EQ(velocity.size(), 500u);  // up to takeoff
    EXPECT_NEAR(velocity[0].x, v0, 1e-12);
    EXPECT_DOUBLE_EQ(velocity[0].force, 700 * 0.2248089431);
    const auto displacement =
        JumpLoopOverlay::loopPoints(LoopKind::forceDisplacement, jump, ForceUnit::newton);
    EXPECT_NEAR(displacement[0].x, 100 * v0 / 1000, 1e-12);
}

}  // namespace
}  // namespace vg
