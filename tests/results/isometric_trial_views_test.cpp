/*
 * Checks how the trial details view, its summary panel, its stance picker and its force plot
 * present hand-built trials, and how the plot loads stored CSV files. The view tests put widgets
 * in the shared window or build a panel directly, then read back texts and geometry. The load
 * tests use trials that have a storage path but no forces, fetch through the test rig's server,
 * and wait for `isLoading()` to turn false before they read the curve. One of them advances the
 * clock itself, so that one reply is held back while another load finishes.
 */
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "account/raw_csv_storage.h"
#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "isometric_view_fixture.h"
#include "results/empty_graph.h"
#include "results/isometric_chart_graph.h"
#include "results/isometric_trial_plot.h"
#include "results/isometric_trial_summary_panel.h"
#include "results/isometrics_stance_picker.h"
#include "support/account_rig.h"
#include "vg-cloud/recording_table.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

using test::IsometricTrialShape;

class IsometricTrialViewsTest : public test::IsometricViewTest {
  protected:
    // Callbacks that do nothing, for tests that only look at the view. A test that watches an edit
    // replaces the one member it needs.
    static IsometricTrialCallbacks ignoredEdits() {
        return {.onStanceChanged = [](Stance) {},
                .onTagsChanged = [](std::vector<std::string>) {},
                .onDiscard = [] {}};
    }

    // A width of 0 means the window's full width. The view becomes a child of the window, so a
    // test deletes it only to clear the space for the next one; a view left in place goes with the
    // window.
    IsometricTrialDetails* details(std::shared_ptr<IsometricTrial> trial, int width = 0,
                                   std::optional<IsometricTrialCallbacks> callbacks = {}) {
        return place(
            new IsometricTrialDetails(viewServices(), std::move(trial), settings_->selectedUnit(),
                                      callbacks.value_or(ignoredEdits())),
            width);
    }
};

TEST_F(IsometricTrialViewsTest, PeakForceSymmetryAndUnits) {
    // A groin pull of -350 N shows as 350 N, without a stance picker.
    IsometricTrialShape groin{.device = DeviceType::groin,
                              .twoChannels = false,
                              .fp1 = test::isometricRise(50, -350, -10)};
    groin.peakForce = -350;
    auto* view = details(test::sharedIsometricTrial(groin));
    EXPECT_EQ(view->summary()->peakText(), "350");
    EXPECT_EQ(view->summary()->peakUnitText(), "N");
    EXPECT_EQ(view->summary()->stancePicker()->caption(), nullptr);
    EXPECT_NE(view->summary()->discardButton(), nullptr);
    EXPECT_TRUE(view->summary()->discardButton()->isVisible());
    EXPECT_EQ(view->summary()->rfdValue(), nullptr);  // no rfd_max
    // Each view is placed at the window's origin, so the old one goes before the next is shown and
    // photographed.
    delete view;

    // 62.4 % left, 37.6 % right.
    IsometricTrialShape sides{.fp1 = test::isometricRise(50, 624),
                              .fp2 = test::isometricRise(50, 376)};
    sides.peakForce = 1000;
    sides.rfdMax = 5000;
    sides.peakLeft = 624;
    sides.peakRight = 376;
    view = details(test::sharedIsometricTrial(sides));
    ASSERT_NE(view->summary()->symmetryBox(), nullptr);
    EXPECT_EQ(view->summary()->leftPercent()->text(), "L  62 %");
    EXPECT_EQ(view->summary()->rightPercent()->text(), "38 %  R");
    const IsometricSymmetryBar* bar = view->summary()->symmetryBar();
    // The bar splits by each side's part of the sum: 624 / (624 + 376) = 0.624. The labels round
    // the same shares to whole percents, 62 and 38.
    EXPECT_NEAR(bar->leftWidth(), 0.624 * bar->width(), 1e-9);
    EXPECT_NEAR(bar->rightWidth(), 0.376 * bar->width(), 1e-9);
    ASSERT_NE(view->summary()->rfdValue(), nullptr);
    EXPECT_EQ(view->summary()->rfdValue()->text(), "5000");
    EXPECT_EQ(view->summary()->rfdUnit()->text(), " N/s");
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_trial_details_wide"));
    delete view;

    // Kilograms: 81.56 kg shows 81.6; newtons: 800.4 shows 800.
    IsometricTrialShape heavy{.twoChannels = false, .fp1 = test::isometricRise(50, 800)};
    // Dividing by the display factor gives the raw force that reads as 81.56 in kilograms, so the
    // check tests the rounding to one decimal and not the conversion constant.
    heavy.peakForce = 81.56 / displayFactor(ForceUnit::kilogram);
    // Built directly because `details()` takes its unit from the settings, which the fixture sets
    // to newtons.
    IsometricTrialSummaryPanel kg(ForceUnit::kilogram, test::isometricTrial(heavy),
                                  viewServices().tags, ignoredEdits());
    EXPECT_EQ(kg.peakText(), "81.6");
    EXPECT_EQ(kg.peakUnitText(), "Kg");
    heavy.peakForce = 800.4;
    IsometricTrialSummaryPanel n(ForceUnit::newton, test::isometricTrial(heavy),
                                 viewServices().tags, ignoredEdits());
    EXPECT_EQ(n.peakText(), "800");
    // 12.25 is exact in binary, so this is a true tie: it must round up to 12.3, where rounding
    // half to even would give 12.2. Grams show no decimals.
    EXPECT_EQ(IsometricTrialSummaryPanel::forceText(12.25, ForceUnit::lbs), "12.3");
    EXPECT_EQ(IsometricTrialSummaryPanel::forceText(12.4, ForceUnit::grams), "12");
}

TEST_F(IsometricTrialViewsTest, TableOnlyForAdvancedTrialsAndLayoutByWidth) {
    // Without `advanced` the trial has no "force_100ms" value, and the view must then leave out
    // the whole metrics panel.
    auto basic = test::sharedIsometricTrial(
        {.twoChannels = false, .advanced = false, .fp1 = test::isometricRise(50, 800)});
    auto* view = details(basic);
    EXPECT_EQ(view->metricsPanel(), nullptr);
    delete view;

    auto advanced = test::sharedIsometricTrial({.fp1 = test::isometricRise(50, 800)});
    view = details(advanced, 800);
    ASSERT_NE(view->metricsTable(), nullptr);
    EXPECT_TRUE(view->isWide());
    // Side by side, 2 : 3, equal height, 20 apart.
    const QRect summary = view->summary()->geometry();
    const QRect plot = view->plotPanel()->geometry();
    EXPECT_EQ(summary.top(), plot.top());
    EXPECT_EQ(summary.height(), plot.height());
    // `QRect::right()` is the last column inside the rectangle, left + width - 1, so the gap is
    // the difference less one.
    EXPECT_EQ(plot.left() - summary.right() - 1, 20);
    // Widths are whole pixels, so the ratio can only come close to 2 : 3.
    EXPECT_NEAR(static_cast<double>(summary.width()) / plot.width(), 2.0 / 3.0, 0.02);
    EXPECT_GT(view->metricsPanel()->geometry().top(), plot.bottom());
    delete view;

    // The narrow case: the plot moves below the summary and takes a fixed height of 300.
    view = details(advanced, 599);
    EXPECT_FALSE(view->isWide());
    EXPECT_GT(view->plotPanel()->geometry().top(), view->summary()->geometry().bottom());
    EXPECT_EQ(view->plotPanel()->height(), 300);
    saveScreenshot(view->grab().toImage(), QStringLiteral("isometric_trial_details_narrow"));
}

TEST_F(IsometricTrialViewsTest, TheStancePickerChoosesTheTableThePanelShows) {
    IsometricTrialShape shape{.fp1 = test::isometricRise(50, 600),
                              .fp2 = test::isometricRise(50, 400)};
    shape.peakForce = 1000;
    auto trial = test::sharedIsometricTrial(shape);
    // The shape gave all three tables a peak of 1000. Distinct values per channel let the peak
    // text reveal which table the panel reads.
    trial->cha1Metrics.metric("force_peak").rawValue = 600;
    trial->cha2Metrics->metric("force_peak").rawValue = 400;
    std::optional<Stance> picked;
    IsometricTrialCallbacks callbacks = ignoredEdits();
    callbacks.onStanceChanged = [&](Stance s) { picked = s; };
    auto* view = details(trial, 0, callbacks);
    IsometricsStancePicker* picker = view->summary()->stancePicker();
    ASSERT_NE(picker->caption(), nullptr);
    EXPECT_EQ(picker->caption()->text(), "Data input:");
    EXPECT_EQ(picker->stanceName()->text(), "Both");
    picker->editButton()->click();
    settle();
    ASSERT_TRUE(picker->isEditing());
    ASSERT_EQ(picker->stanceButtons().size(), 3u);
    // The buttons' order matters here: the first stands for both plates, checked at the start, and
    // the third picks the right one.
    EXPECT_TRUE(picker->stanceButtons()[0]->isChecked());
    EXPECT_GE(picker->stanceButtons()[1]->minimumWidth(), 52);
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_stance_editing"));
    picker->stanceButtons()[2]->click();
    settle();
    // An optional without a value never equals a stance, so this also fails when the callback was
    // not called.
    ASSERT_EQ(picked, Stance::RIGHT);
    EXPECT_FALSE(picker->isEditing());
    // The owner applies the stance and shows the trial again: channel 2's peak.
    trial->stance = Stance::RIGHT;
    // Changing the stance on the shared record is not enough for this test; `setTrial` with the
    // same pointer is what makes the view show it.
    view->setTrial(trial, callbacks);
    settle();
    EXPECT_EQ(view->summary()->peakText(), "400");
    trial->stance = Stance::LEFT;
    view->setTrial(trial, callbacks);
    // Read without `settle()`, so `setTrial` must have updated the text by the time it returns.
    EXPECT_EQ(view->summary()->peakText(), "600");
    EXPECT_EQ(view->summary()->stancePicker()->stanceName()->text(), "Left");
    // The close button ends editing without a change.
    picked.reset();
    // `picked` was cleared first because it still held the right stance from the earlier click,
    // which would fail the last check below.
    view->summary()->stancePicker()->setEditing(true);
    view->summary()->stancePicker()->closeButton()->click();
    EXPECT_FALSE(view->summary()->stancePicker()->isEditing());
    EXPECT_FALSE(picked);

    // One channel: "Stance:".
    IsometricsStancePicker single(test::isometricTrial({.twoChannels = false, .fp1 = {1, 2}}), {},
                                  nullptr);
    EXPECT_EQ(single.caption()->text(), "Stance:");
}

TEST_F(IsometricTrialViewsTest, OldTrialsWithoutStoredDataShowTheEmptyFrame) {
    // No forces and no storage path, and the plot below gets an empty fetcher. There is nothing to
    // load, so it must show the message at once and not a spinner.
    auto old = test::sharedIsometricTrial({.twoChannels = false, .fp1 = {}});
    IsometricTrialPlot plot(services(), {}, old, ForceUnit::newton);
    EXPECT_FALSE(plot.isLoading());
    ASSERT_NE(plot.emptyGraph(), nullptr);
    EXPECT_TRUE(plot.emptyGraph()->message().startsWith("No plot data to show."));
}

// The plot's loads against vg-cloud: the storage answers as a slow, a quick and a broken
// server by its fault rules.
class IsometricPlotLoadTest : public test::IsometricViewTest {
  protected:
    static constexpr const char* kFolder =
        "organisations/org-a/athletes/a-1/isometric_trials_raw_data/";

    // Signs in and stores both files before a test body runs. The files belong to org-a, the
    // organisation that `fetcher()` asks for.
    IsometricPlotLoadTest() : storage_(rig_.urls(), HttpClient(clock_)) {
        rig_.signIn(QStringLiteral("coach@alpha.example"), QStringLiteral("coach-pass"));
        put("a.csv", "fp1\r\n100.00\r\n200.00\r\n300.00");
        put("b.csv", "fp1\r\n500.00\r\n600.00");
    }

    void put(const QString& name, const QByteArray& text) {
        rig_.cloud.server().recordings().putObject(QString::fromLatin1(kFolder) + name,
                                                   {"org-a", text, "text/csv"}, 0);
    }

    // A trial as it stands before its curve is loaded: no forces in memory, only the path of its
    // CSV file. The file need not exist until the plot fetches it.
    std::shared_ptr<IsometricTrial> stored(const QString& name, std::int64_t index) {
        auto trial = test::sharedIsometricTrial({.twoChannels = false, .fp1 = {}, .index = index});
        trial->pathToRawCsv = (QString::fromLatin1(kFolder) + name).toStdString();
        return trial;
    }

    RawCsvFetcher fetcher() {
        // The lambda keeps a pointer to the fixture and uses its storage and sign-in at each call,
        // so it must not be called after the fixture is gone.
        return [this](QString path) {
            return RawCsvStorage::fetchSignedIn(storage_, rig_.auth(), QStringLiteral("org-a"),
                                                std::move(path));
        };
    }

    // Joins the y values of all line series in drawing order, so a second line would also break an
    // exact comparison. A missing graph and a graph without a chart both give an empty list; a
    // test that must tell them apart checks `graph()` itself.
    static std::vector<double> curveOf(const IsometricTrialPlot& plot) {
        std::vector<double> values;
        if (plot.graph() == nullptr || plot.graph()->chartPanel() == nullptr)
            return values;
        for (QAbstractSeries* series : plot.graph()->chartPanel()->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series))
                for (const QPointF& point : line->points())
                    values.push_back(point.y());
        return values;
    }

    // Declared before `storage_`, whose constructor argument comes from `rig_.urls()`; members are
    // built in the order of declaration.
    test::AccountRig rig_{clock_};
    RawCsvStorage storage_;
};

TEST_F(IsometricPlotLoadTest, SwitchingTrialsLoadsTheNewOneAndALateReplyStaysInItsRecord) {
    // Trial A's file comes 5 s late.
    rig_.cloud.addFault(QJsonObject{{"path", "a\\.csv"}, {"action", "pass"}, {"delay_ms", 5000}});
    const auto a = stored("a.csv", 0);
    const auto b = stored("b.csv", 1);
    // The fault is added before this line because the plot is already loading when `place`
    // returns.
    auto* plot = place(new IsometricTrialPlot(services(), fetcher(), a, ForceUnit::newton));
    EXPECT_TRUE(plot->isLoading());
    EXPECT_NE(plot->progressIndicator(), nullptr);

    // Switches while A's reply is still pending. The plot stays in loading, now for B, and A's
    // held reply must not keep it there.
    plot->setTrial(b);
    EXPECT_TRUE(plot->isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->isLoading(); }, 30'000));
    settle();
    EXPECT_EQ(curveOf(*plot), (std::vector<double>{500, 600}));
    ASSERT_TRUE(b->rawData());

    // A's reply arrives: into A's record only; the plot still shows B. Its delay runs from its
    // arrival at vg-cloud.
    ASSERT_TRUE(rig_.waitForRequests(QStringLiteral("a.csv"), 1));
    clock_.advance(std::chrono::seconds(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->rawData() != nullptr; }, 30'000));
    settle();
    EXPECT_EQ(a->rawData()->fp1(), (std::vector<double>{100, 200, 300}));
    // A late reply that the plot took for its own would show up here, as a changed loading state,
    // trial or curve.
    EXPECT_FALSE(plot->isLoading());
    EXPECT_EQ(plot->trial(), b);
    EXPECT_EQ(curveOf(*plot), (std::vector<double>{500, 600}));

    // Back to A: in memory now, nothing is fetched again.
    const int requests = rig_.requestsTo(QStringLiteral("/storage/"));
    plot->setTrial(a);
    // No wait comes before this check: with A's data in its record the plot must be ready as soon
    // as `setTrial` returns.
    EXPECT_FALSE(plot->isLoading());
    EXPECT_EQ(curveOf(*plot), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(rig_.requestsTo(QStringLiteral("/storage/")), requests);
}

TEST_F(IsometricPlotLoadTest, UnreachableStorageShowsTheSpinnerThenAnEmptyFrame) {
    rig_.cloud.addFault(QJsonObject{{"path", "b\\.csv"}, {"action", "close"}});
    const auto b = stored("b.csv", 1);
    auto* plot = place(new IsometricTrialPlot(services(), fetcher(), b, ForceUnit::newton));
    EXPECT_NE(plot->progressIndicator(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->isLoading(); }, 30'000));
    settle();
    EXPECT_FALSE(b->rawData());
    // An empty curve alone would also fit a plot with no graph at all, so the frame is checked
    // first.
    ASSERT_NE(plot->graph(), nullptr);
    EXPECT_TRUE(curveOf(*plot).empty());
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_plot_failed_load"));

    // A refused path (another organisation) fails the same way and sends nothing.
    const int requests = rig_.requestsTo(QStringLiteral("/storage/"));
    auto other = stored("b.csv", 2);
    // The fetcher always asks on behalf of org-a, so this org-b path has to be turned down before
    // a request goes out. The unchanged count below shows that.
    other->pathToRawCsv = "organisations/org-b/athletes/b-1/isometric_trials_raw_data/x.csv";
    plot->setTrial(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !plot->isLoading(); }, 30'000));
    EXPECT_FALSE(other->rawData());
    EXPECT_EQ(rig_.requestsTo(QStringLiteral("/storage/")), requests);
}

}  // namespace
}  // namespace vg
