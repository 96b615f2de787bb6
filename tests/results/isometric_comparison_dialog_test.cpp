/*
 * Drives the dialog that compares two isometric trials from the outside: the tests build two trial
 * records, open the dialog and read back its widgets. A trial either carries its force series in
 * memory or has only a path, and for the second kind the dialog calls the fetcher the test passes
 * in. That fetcher is a coroutine that counts, throws or holds back its answer, which decides when
 * and how the loading ends. Graphs are therefore looked up only after the loading is over. Where
 * closing or the size of the window matters, the dialog is shown through the dialog host,
 * otherwise it is constructed directly.
 */
#include "results/isometric_comparison_dialog.h"

#include <qcoro/qcorotimer.h>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

#include "account/isometric_comparison_provider.h"
#include "account/raw_csv_storage.h"
#include "comparison_grid_edits.h"
#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "isometric_view_fixture.h"
#include "platform/stored_list.h"
#include "results/circular_metric_comparison_widget.h"
#include "results/isometric_left_right_comparison_graph.h"
#include "results/isometric_overlay_graph.h"
#include "results/metrics_comparison_widget.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/circular_progress.h"
#include "widgets/dialog_barrier.h"

namespace vg {
namespace {

using test::IsometricTrialShape;

class IsometricComparisonDialogTest : public test::IsometricViewTest {
  protected:
    // The services point into the fixture (preferences, favourites, dialog host), so a dialog made
    // from them must be gone before the fixture is. Without an argument the fetcher is empty,
    // which suits trials that carry their series.
    IsometricComparisonServices comparison(RawCsvFetcher fetch = {}) {
        return {&preferences_.preferences(), &favourites_, ForceUnit::newton, std::move(fetch),
                services()};
    }

    // A higher index raises every figure, so that two trials can be told apart by their values:
    // index 0 has its onset at 0.1 s and a peak of 1000, index 1 at 0.15 s and 1010.
    static std::shared_ptr<IsometricTrial> trial(Stance stance, bool twoChannels = true,
                                                 std::int64_t index = 0) {
        IsometricTrialShape shape{.stance = stance,
                                  .twoChannels = twoChannels,
                                  .fp1 = test::isometricRise(100, 700 + 50 * index),
                                  .fp2 = test::isometricRise(100, 300 + 20 * index),
                                  .index = index};
        shape.onset = 0.1 + 0.05 * index;
        shape.peakForce = 1000 + 10 * index;
        return test::sharedIsometricTrial(shape);
    }

    // A stored trial without series: its raw data must be fetched.
    static std::shared_ptr<IsometricTrial> stored(Stance stance, std::int64_t index) {
        auto result = test::sharedIsometricTrial({.stance = stance, .fp1 = {}, .index = index});
        // The file name ends in the index, t0.csv or t1.csv, which lets a fetcher answer
        // differently for each trial.
        result->pathToRawCsv = "organisations/org-a/athletes/a-1/isometric_trials_raw_data/t" +
                               std::to_string(index) + ".csv";
        return result;
    }

    // Returns void because ASSERT_TRUE leaves the function with a plain return. A timeout thus
    // ends only this helper: the test is marked as failed, but the caller goes on to its next
    // line.
    static void waitForGraphs(IsometricComparisonDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoadingRawData(); }, 30'000));
        settle();
    }

    // The comparison of two trials at its largest width, once its graphs are there.
    std::unique_ptr<IsometricComparisonDialog> opened(
        const std::shared_ptr<IsometricTrial>& first,
        const std::shared_ptr<IsometricTrial>& second) {
        auto dialog = std::make_unique<IsometricComparisonDialog>(comparison(), first, second);
        // Resized before the wait, so that the width already applies when the graphs are built.
        dialog->resize(IsometricComparisonDialog::maxWidth, 850);
        waitForGraphs(*dialog);
        return dialog;
    }

    // The dialog's table showing all metrics, and its difference cells, one for each row (none
    // when they do not match the rows).
    struct AllMetrics {
        MetricsComparisonWidget* table = nullptr;
        // The cell at index i belongs to the row at index i of the table.
        QList<QLabel*> cells;
    };
    // Brings the table to its full list and collects the cells by object name. With no table both
    // members stay empty; with a count that differs from the rows the table is returned without
    // cells, so callers check both before they index.
    static AllMetrics allMetrics(IsometricComparisonDialog& dialog) {
        auto* table = dialog.findChild<MetricsComparisonWidget*>();
        if (table == nullptr)
            return {};
        // The button is a toggle: clicking it while all metrics are shown would fold the table
        // again.
        if (!table->showsAllMetrics())
            table->toggleButton()->click();
        // The click may queue work, so the event loop turns before the cells are searched.
        settle();
        const QList<QLabel*> cells = table->findChildren<QLabel*>("difference_cell");
        if (static_cast<std::size_t>(cells.size()) != table->rows().size())
            return {table, {}};
        return {table, cells};
    }
};

// Each pair is checked twice: order and swap button right after construction, since they depend on
// the stances alone, and the cards after the wait. The counting fetcher shows that trials with
// series in memory cause no download.
TEST_F(IsometricComparisonDialogTest, PairsDecideOrderSwapAndTheLeftRightCard) {
    struct Case {
        const char* name;
        std::shared_ptr<IsometricTrial> first;
        std::shared_ptr<IsometricTrial> second;
        bool leftFirst;  // the second handed-in trial shows first
        bool swap;
        // True only for the pair in which both trials are two-sided and both have a second
        // channel.
        bool leftRightCard;
    };
    // Two-sided trials keep the order they were handed in and may be swapped, also against a left
    // one. Right then left is turned round, and that fixed order goes without a swap button.
    const std::vector<Case> cases = {
        {"two two-sided trials", trial(Stance::DUAL), trial(Stance::DUAL, true, 1), false, true,
         true},
        {"one without a second channel", trial(Stance::DUAL), trial(Stance::DUAL, false, 1), false,
         true, false},
        {"both and left", trial(Stance::DUAL), trial(Stance::LEFT, true, 1), false, true, false},
        {"right then left", trial(Stance::RIGHT), trial(Stance::LEFT, true, 1), true, false, false},
    };
    int fetches = 0;
    // The empty answer is of no importance, only the count is. The counter is captured by
    // reference and declared before the loop, so it outlives the dialogs that use it.
    RawCsvFetcher counting = [&fetches](QString) -> QCoro::Task<std::string> {
        ++fetches;
        co_return std::string();
    };
    for (const Case& c : cases) {
        IsometricComparisonDialog dialog(comparison(counting), c.first, c.second);
        EXPECT_EQ(dialog.trial1(), c.leftFirst ? c.second : c.first) << c.name;
        EXPECT_EQ(dialog.showSwapButton(), c.swap) << c.name;
        EXPECT_EQ(dialog.findChild<QPushButton*>("swap_button") != nullptr, c.swap) << c.name;
        waitForGraphs(dialog);
        EXPECT_EQ(dialog.leftRightCard() != nullptr, c.leftRightCard) << c.name;
        EXPECT_EQ(dialog.leftRightGraph() != nullptr, c.leftRightCard) << c.name;
        // An assertion that stops the test, because the next line dereferences the graph.
        ASSERT_NE(dialog.totalForceGraph(), nullptr) << c.name;
        EXPECT_NE(dialog.totalForceGraph()->chartPanel(), nullptr) << c.name;
    }
    // Trials with filtered series draw those: nothing was fetched.
    EXPECT_EQ(fetches, 0);

    // The cards: the trial (by its number on the results page where the device names no
    // exercise), the comparison's number, and the side of one-sided trials.
    const auto right = trial(Stance::RIGHT, true, 2);
    // The false argument gives the card number 2. The trial's index counts from 0, so index 2
    // reads as "Trial 3".
    const QString text = isometricComparisonCardText(*right, false);
    EXPECT_TRUE(text.contains("#2"));
    EXPECT_TRUE(text.contains("Trial 3"));
    EXPECT_FALSE(text.contains("Unknown"));
    // The text above was built before this change and stays as it was, so the later checks on it
    // still concern the trial without a device exercise.
    right->deviceType = DeviceType::nordic;
    EXPECT_TRUE(isometricComparisonCardText(*right, false).contains("Nordic hamstring"));
    EXPECT_TRUE(text.contains("Right"));
    // The orange that right-sided curves have as well.
    EXPECT_TRUE(text.contains("#F4743B"));
    // The dash separates the side from the rest, and a two-sided trial has no side to name.
    EXPECT_FALSE(isometricComparisonCardText(*trial(Stance::DUAL), true).contains(" - "));
}

// The two trials differ in their onset, 0.1 s and 0.15 s, so the start of the first curve tells
// which trial is drawn as number one.
TEST_F(IsometricComparisonDialogTest, SwapExchangesTheTrialsEverywhere) {
    const auto first = trial(Stance::DUAL, true, 0);
    const auto second = trial(Stance::DUAL, true, 1);
    IsometricComparisonDialog dialog(comparison(), first, second);
    waitForGraphs(dialog);
    dialog.findChild<QPushButton*>("swap_button")->click();
    settle();
    EXPECT_TRUE(dialog.isSwapped());
    EXPECT_EQ(dialog.trial1(), second);
    // The number belongs to the place and not to the trial: after the swap the first card still
    // reads "#1".
    EXPECT_TRUE(dialog.findChild<QLabel*>("trial_card_1")->text().contains("#1"));
    ASSERT_NE(dialog.totalForceGraph(), nullptr);
    // Trial 1 of the overlay is now the second trial: its onset 0.15 s shifts it further.
    const auto series = dialog.totalForceGraph()->chartPanel()->chart()->series();
    // The first sample lies at 0 s and is moved back by the onset. Had the overlay kept its old
    // order, this would read -0.1.
    EXPECT_DOUBLE_EQ(qobject_cast<QLineSeries*>(series[0])->at(0).x(), -0.15);
}

TEST_F(IsometricComparisonDialogTest, SizedByTheWindowWithoutACompactForm) {
    // 90 % of the window's width and 85 % of its height: 500 × 800 gives 450 × 680. The width is
    // capped at 820, so 1400 gives 820 and not 1260.
    EXPECT_EQ(IsometricComparisonDialog::dialogSize({500, 800}), QSize(450, 680));
    EXPECT_EQ(IsometricComparisonDialog::dialogSize({1400, 1000}), QSize(820, 850));
    EXPECT_EQ(IsometricComparisonDialog::dialogSize({800, 600}), QSize(720, 510));
}

TEST_F(IsometricComparisonDialogTest, AJointFailureShowsTheMessageInBothCards) {
    // A failure the per-trial loads do not handle ends the joint wait.
    RawCsvFetcher broken = [](QString) -> QCoro::Task<std::string> {
        // An int is no std::exception, so handlers written for exception classes let it pass.
        throw 42;
        // Not reached, but the co_return makes the lambda a coroutine. The throw then ends up in
        // the task and surfaces where it is awaited, not at the call.
        co_return std::string();
    };
    // Both trials lack their series, so both downloads fail. Being two-sided, the pair has the
    // overlay card and the left and right card, which gives the two messages counted below.
    IsometricComparisonDialog dialog(comparison(broken), stored(Stance::DUAL, 0),
                                     stored(Stance::DUAL, 1));
    waitForGraphs(dialog);
    ASSERT_EQ(dialog.rawDataError(), QString("Failed to load graph data"));
    int messages = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>("graph_card_message"))
        messages += label->text() == "Failed to load graph data";
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(dialog.totalForceGraph(), nullptr);
}

// A RawCsvFetchError is handled for its own trial: the other trial still gets its data and the
// dialog reports no joint error. This is the counterpart to the thrown int in the test before.
TEST_F(IsometricComparisonDialogTest, FetchedDataIsAttachedAndAFailedFetchLeavesNoData) {
    const auto a = stored(Stance::DUAL, 0);
    const auto b = stored(Stance::DUAL, 1);
    RawCsvFetcher fetch = [](QString path) -> QCoro::Task<std::string> {
        // Only the trial with index 1 has this file name, so b fails and a succeeds.
        if (path.endsWith("t1.csv"))
            throw RawCsvFetchError(QStringLiteral("status 404"));
        co_return std::string("fp1,fp2\r\n100.0000,50.00\r\n200.0000,60.00");
    };
    IsometricComparisonDialog dialog(comparison(fetch), a, b);
    waitForGraphs(dialog);
    ASSERT_TRUE(a->rawData());
    // The first column of the two data rows; the header line and the CRLF ends leave no trace in
    // the values.
    EXPECT_EQ(a->rawData()->fp1(), (std::vector<double>{100, 200}));
    EXPECT_FALSE(b->rawData());
    EXPECT_FALSE(dialog.rawDataError());
    // The overlay says what is missing.
    auto* message = qobject_cast<QLabel*>(dialog.totalForceGraph()->content());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "No data available");
}

TEST_F(IsometricComparisonDialogTest, OpenedThroughTheHostClosedOutsideAndLateLoadsChangeNothing) {
    window_->resize(1000, 800);
    const auto first = stored(Stance::DUAL, 0);
    const auto second = trial(Stance::DUAL, true, 1);
    // The first trial's file arrives when the test releases it.
    bool release = false;
    // Polls the flag every 5 ms. Awaiting the timer hands control back to the event loop; a plain
    // loop would block the dialog and the test that has to set the flag.
    RawCsvFetcher slow = [&release](QString) -> QCoro::Task<std::string> {
        while (!release) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            co_await timer;
        }
        co_return std::string("fp1,fp2\r\n100.0000,50.00\r\n200.0000,60.00");
    };
    int closed = 0;
    IsometricComparisonDialog::show(*host_, window_.get(), comparison(slow), first, second,
                                    [&closed] { ++closed; });
    settle();
    auto* dialog = window_->findChild<IsometricComparisonDialog*>();
    ASSERT_NE(dialog, nullptr);
    // From the window of 1000 × 800: 90 % of the width is 900 and is capped at 820, 85 % of the
    // height is 680.
    EXPECT_EQ(dialog->size(), QSize(820, 680));
    EXPECT_TRUE(dialog->isLoadingRawData());
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_comparison_loading"));
    // A click outside the dialog closes it.
    auto* barrier = window_->findChild<DialogBarrier*>();
    ASSERT_NE(barrier, nullptr);
    // A point in the corner of the barrier. The dialog leaves 180 pixels of width and 120 of
    // height uncovered.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30'000));
    QPointer<IsometricComparisonDialog> gone = dialog;
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 30'000));
    // The load ends after the close: the record keeps the data, nothing else happens.
    release = true;
    // The test holds the record through its own shared pointer, so the late data can be observed
    // although the dialog is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->rawData() != nullptr; }, 30'000));
    settle();
    // Still 1: the late load did not run the close callback a second time.
    EXPECT_EQ(closed, 1);
}

// A removal confirmed and a metric chosen after the curves arrived both take effect, and an
// edit of the grid leaves the curves as drawn. While the curves load, the card turns the ring.
TEST_F(IsometricComparisonDialogTest, GridEditsOutliveTheCurvesArrivalAndLeaveTheCurvesAlone) {
    window_->resize(1000, 800);
    // A stored trial with values the chooser can offer, whose curve must be fetched.
    const auto first = test::sharedIsometricTrial({.fp1 = {},
                                                   .toPeakRfd = 0.1,
                                                   .toEndOfRise = 0.3,
                                                   .peakForce = 1000,
                                                   .peakLeft = 480,
                                                   .peakRight = 520});
    first->pathToRawCsv = "organisations/org-a/athletes/a-1/isometric_trials_raw_data/t0.csv";
    const auto second = trial(Stance::DUAL, true, 1);
    // Captured by reference in the fetcher, so the test decides when the curves arrive.
    bool release = false;
    RawCsvFetcher slow = [&release](QString) -> QCoro::Task<std::string> {
        while (!release) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            co_await timer;
        }
        co_return std::string("fp1,fp2\r\n100.0000,50.00\r\n200.0000,60.00");
    };
    IsometricComparisonDialog::show(*host_, window_.get(), comparison(slow), first, second, [] {});
    settle();
    auto* dialog = window_->findChild<IsometricComparisonDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* ring = dialog->findChild<CircularProgress*>("graph_card_loading");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isTurning());
    EXPECT_EQ(ring->color(), QColor(0x56CEF0));
    // The provider with the metrics loads apart from the curves. It is ready while the fetcher
    // still waits, which is the state the edits need.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->provider().isLoaded(); }, 30'000));
    settle();
    // The helper receives two callbacks, one to let the curves arrive and one to tell whether they
    // have, and returns the keys it removed and added.
    const test::GridEditsWhileLoading edits = test::editGridWhileCurvesLoad(
        *dialog, *host_, [&] { release = true; }, [&] { return !dialog->isLoadingRawData(); });
    EXPECT_FALSE(dialog->provider().selectedMetricKeys().contains(edits.removed));
    EXPECT_TRUE(dialog->provider().selectedMetricKeys().contains(edits.added));
    // The provider's selection and the grid on screen are compared separately, since either could
    // be right while the other is stale.
    EXPECT_FALSE(test::shownGridKeys(*dialog).contains(edits.removed));
    EXPECT_TRUE(test::shownGridKeys(*dialog).contains(edits.added));

    // A QPointer turns null when its widget is destroyed, so a rebuilt graph cannot pass for the
    // old one, even at the same address.
    const QPointer<QWidget> curves = dialog->totalForceGraph();
    ASSERT_FALSE(curves.isNull());
    dialog->provider().removeMetric(edits.added);
    settle();
    // Widgets given to deleteLater may survive the turns of settle(). Delivering these events here
    // destroys a replaced graph before the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog->totalForceGraph(), curves.data());
    // Closed here, while the flag that the fetcher refers to is still in scope.
    host_->closeAllDialogs();
    settle();
}

// The metrics a trial without a second channel lacks (the sides of a two-sided trial) read "—"
// under it, with no percentage: never the first trial's value again, beside it with "=".
TEST_F(IsometricComparisonDialogTest, AMetricTheSecondTrialLacksReadsAsMissing) {
    // Both are two-sided, so their order is kept; only the second has a single channel and thus no
    // values for the sides.
    const auto first = trial(Stance::DUAL, true, 0);
    const auto second = trial(Stance::DUAL, false, 1);
    // The two-sided trial's peak force on each side.
    for (const char* side : {"force_peak_left", "force_peak_right"}) {
        Metric* metric = first->chosenMetrics().getMetric(side);
        ASSERT_NE(metric, nullptr) << side;
        // Written into the record's own metric before the dialog opens, so that the first column
        // has something to show.
        metric->rawValue = 500;
    }
    const auto dialog = opened(first, second);
    ASSERT_EQ(dialog->trial1(), first);
    const auto [table, cells] = allMetrics(*dialog);
    ASSERT_TRUE(table != nullptr && !cells.isEmpty());
    // The names the second trial does have. Rows outside this set are the ones under test.
    std::set<std::string> secondNames;
    for (const Metric* metric : second->chosenMetrics().getAllMetrics())
        secondNames.insert(metric->name);
    int lacking = 0;
    for (std::size_t i = 0; i < table->rows().size(); ++i) {
        const MetricComparison& row = table->rows()[i];
        if (secondNames.contains(row.metricName))
            continue;
        SCOPED_TRACE(row.metricName);
        ++lacking;
        EXPECT_NE(row.firstText, "—");
        EXPECT_EQ(row.secondText, "—");
        EXPECT_EQ(cells[static_cast<qsizetype>(i)]->text(), "—");
        EXPECT_TRUE(cells[static_cast<qsizetype>(i)]->styleSheet().contains("#92959c"));
    }
    // Without this the test would pass if no row were lacking and the loop had checked nothing.
    EXPECT_GT(lacking, 0);
    saveScreenshot(table->grab().toImage(), QStringLiteral("isometric_comparison_missing_sides"));
}

// A relative force that reads 0 % in the first trial has no percentage of change, and a fall
// to one that reads 0 % is a fall of 100 %: the table and the card work the change out from the
// values as they read, never from the digits rounded away (+ 38.2 % and -27.7 % here), and the
// ring gives a value that reads 0 no share.
TEST_F(IsometricComparisonDialogTest, AChangeIsSizedByTheValuesAsTheyRead) {
    // The relative net force is the part above the body weight, in percent of it: 1004 N at 1000 N
    // gives 0.4 %, which reads 0, and 1005.528 N gives 0.5528 %, which reads 1.
    window_->resize(1000, 900);
    const auto first = trial(Stance::DUAL, true, 0);
    const auto second = trial(Stance::DUAL, true, 1);
    const struct {
        const char* base;
        double first, second;  // the base force in N, of a body weight of 1000 N
        // Texts without the unit: the table is expected to add " %", the card to show the bare
        // number.
        QString firstText, secondText, cell, donut;
        QRgb cellColor;
        bool donutInSecondColour;
        // Worked out from the rounded values: 0 of 0 + 1 is 0, and 1 of 1 + 0 is 1.
        double share;  // the first value's share of the ring
    } rows[] = {
        // 0.4 % and 0.5528 % of the body weight above it.
        {"force_onset", 1004, 1005.528, "0", "1", "—", "—", 0xFF92959C, true, 0},
        // 0.6 % and 0.4338 %.
        {"force_end_of_rise", 1006, 1004.338, "1", "0", "-100.0%", "-100.0%", 0xFFF44336, false, 1},
    };
    QStringList grid;
    for (const auto& row : rows) {
        for (const auto& [compared, force] : {std::pair{first, row.first}, {second, row.second}}) {
            // Both trials get the same body weight, so the differences come from the forces alone.
            compared->chosenMetrics().setSystemWeight(1000);
            compared->chosenMetrics().metric(row.base).rawValue = force;
        }
        grid << QString::fromLatin1(row.base) + QStringLiteral("_relative_net");
    }
    // Stored before the dialog opens, so that its grid has a card for both metrics. The cards are
    // looked up by name below.
    storedTexts(IsometricComparisonProvider::gridMetricsKey)
        .write(preferences_.preferences().getInstanceWithoutRepair(), grid);
    const auto dialog = opened(first, second);
    ASSERT_EQ(dialog->trial1(), first);
    const auto [table, cells] = allMetrics(*dialog);
    ASSERT_TRUE(table != nullptr && !cells.isEmpty());
    for (const auto& row : rows) {
        const std::string name =
            first->chosenMetrics().derivedMetric(row.base, IsometricDerivedKind::relativeNet).name;
        SCOPED_TRACE(name);
        const auto& compared = table->rows();
        const auto found =
            std::find_if(compared.begin(), compared.end(),
                         [&](const MetricComparison& c) { return c.metricName == name; });
        ASSERT_NE(found, compared.end());
        EXPECT_EQ(found->firstText, (row.firstText + QStringLiteral(" %")).toStdString());
        EXPECT_EQ(found->secondText, (row.secondText + QStringLiteral(" %")).toStdString());
        // The distance from the first row is the index of the cell, as allMetrics() pairs them.
        const QLabel* cell = cells[found - compared.begin()];
        EXPECT_EQ(cell->text(), row.cell);
        EXPECT_TRUE(cell->styleSheet().contains(QColor::fromRgba(row.cellColor).name()))
            << cell->styleSheet().toStdString();
        // Stays null when the grid has no card of that name, which the assertion after the loop
        // reports.
        const CircularMetricComparisonWidget* card = nullptr;
        for (const auto* candidate : dialog->findChildren<CircularMetricComparisonWidget*>())
            if (candidate->name() == QString::fromStdString(name))
                card = candidate;
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->firstText(), row.firstText);
        EXPECT_EQ(card->secondText(), row.secondText);
        EXPECT_EQ(card->percentText(), row.donut);
        EXPECT_EQ(card->percentColor(),
                  row.donutInSecondColour ? card->jump2Color() : card->jump1Color());
        // A card without a share gives -1, which matches neither expected value.
        EXPECT_DOUBLE_EQ(card->share().value_or(-1), row.share);
    }
    saveScreenshot(dialog->grab().toImage(), QStringLiteral("isometric_comparison_sized_as_read"));
}

TEST_F(IsometricComparisonDialogTest, Screenshot) {
    window_->resize(1000, 900);
    const auto first = trial(Stance::DUAL, true, 0);
    const auto second = trial(Stance::DUAL, true, 1);
    int closed = 0;
    IsometricComparisonDialog::show(*host_, window_.get(), comparison(), first, second,
                                    [&closed] { ++closed; });
    settle();
    auto* dialog = window_->findChild<IsometricComparisonDialog*>();
    ASSERT_NE(dialog, nullptr);
    waitForGraphs(*dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("comparison_title")->text(), "Isometric Comparison");
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_comparison_dialog"));
    // The close button closes it.
    dialog->findChild<QPushButton*>("comparison_close")->click();
    // The callback may come some turns after the click, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30'000));
}

}  // namespace
}  // namespace vg
