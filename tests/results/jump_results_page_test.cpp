/*
 * Drives the jump results screens as real widgets in a test window, from the metrics table and its
 * filter dialog to the page, the fullscreen graph and the events picker. A base fixture builds
 * favourites, tags, settings and a dialog host round one source of jumps; a second fixture records
 * what the page asks to open, and a third puts a demo account behind the tags. A typical test
 * fills the source, places a widget, settles, clicks, settles again and then compares the widget
 * with the shared source, favourites or settings. Child widgets can be replaced when something
 * changes, so pointers to them are often fetched anew after settling. Tooltip waits run on the
 * fixture's clock, which the tests advance by hand.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <set>

#include "account/cloud_database.h"
#include "account/favorite_metrics_provider_local.h"
#include "account/locale_provider.h"
#include "account/tags_provider.h"
#include "core/isometric_metric_table.h"
#include "core/isometric_trial.h"
#include "core/jump_metric_table.h"
#include "device/force_data_container.h"
#include "graph_test_fixture.h"
#include "jump_graph_fixtures.h"
#include "live/live_jump_analysis_provider.h"
#include "platform/asset_locator.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "platform/run_detached.h"
#include "platform/urls.h"
#include "results/annotations_picker.h"
#include "results/filter_metrics_dialog.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_fullscreen_dialog.h"
#include "results/jump_loop_graph.h"
#include "results/jump_phases_picker.h"
#include "results/jump_result_details.h"
#include "results/jump_results_page.h"
#include "results/jump_type_override.h"
#include "results/metrics_table_widget.h"
#include "results/phase_selection_scope.h"
#include "results/single_jump_graph.h"
#include "results/static_jump_results.h"
#include "support/isometric_test_trials.h"
#include "support/label_fit.h"
#include "support/manual_jump_analysis_executor.h"
#include "support/paint_counter.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_feed.h"
#include "support/recording_file_launcher.h"
#include "support/tag_choosing.h"
#include "support/user_click.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/discarded_overlay.h"
#include "widgets/elided_label.h"
#include "widgets/info_icon_button.h"
#include "widgets/stance_picker.h"
#include "widgets/tags_for_all.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

using Jump = JumpResultsSource::Jump;
using Jumps = JumpResultsSource::Jumps;

// Written with co_return so that it yields a task, the shape in which the tag session's first
// callback gives its token. It awaits nothing, so the caller has its answer without a turn of the
// event loop.
QCoro::Task<QString> resultsNoToken() {
    co_return QString();
}

// Copies the analysed jump into a record of its own, so two calls with the same type give two
// records. Tests rely on that when they tag or archive one jump and expect the others unchanged.
// Without a detected index the field stays empty, and tests that follow a jump through a new
// analysis pass one.
Jump resultsJump(const std::string& type, const std::string& stance = "",
                 std::optional<std::int64_t> detected = std::nullopt) {
    auto jump = std::make_shared<SingleJumpResult>(test::analysedJump(type, stance));
    jump->detectedJumpIndex = detected;
    return jump;
}

// A CMJ whose dip and threshold are given (percent; none leaves them out).
Jump dippedCmj(std::optional<double> depth, std::optional<double> threshold) {
    // Both optionals are assigned as they come, so an empty one also clears what the analysed jump
    // held. The banner case with a depth of 12 and no threshold therefore really has no threshold.
    Jump jump = resultsJump("cmj");
    jump->plotAnnotations.countermovementDepthPercent.rawValue = depth;
    jump->plotAnnotations.sjThresholdUsed.rawValue = threshold;
    return jump;
}

// The results views over a source of jumps, with the favourites, an empty tag library and the
// dialog host of the window.
class JumpResultsViewTest : public test::GraphTest {
  protected:
    // The clock, preferences, settings, window and dialog host come from the base class, so they
    // exist before the members built here take them.
    JumpResultsViewTest()
        : database_(Urls(), HttpClient(clock_)),
          tags_(database_, ListSession{[] { return resultsNoToken(); }, [] { return QString(); }},
                signIns_, clock_),
          favourites_(preferences_.preferences()) {
        // Done in the constructor, so the definitions are there before a test body builds its
        // first jump or table. Tests that show isometric trials load the isometric definitions
        // themselves.
        test::loadJumpDefinitions();
        // The start-up task is held in a local while one round of events runs, which gives queued
        // work the chance to finish before a test reads or writes the favourites.
        test::TaskResult<void> ready(favourites_.ensureInitialized());
        QCoreApplication::processEvents();
        tags_.clearOrganization();
        // Fixes the units that the expected texts depend on, such as the "N" in the metrics
        // table's side cells. A test that needs other units sets them itself.
        settings_->updateSelectedUnit(ForceUnit::newton);
        settings_->updateSelectedJumpHeightUnit(DistanceUnit::cm);
        // At 1000 wide, the window is above the 600 at which the details become wide and the page
        // takes its larger margins. Tests of the narrow layouts resize from here.
        window_->resize(1000, 800);
    }

    // The braces follow the member order of the services: source, favourites, settings,
    // preferences, dialogs, clock, tags, saveFiles. Tests that need another source or tag library
    // list the members again in that same order, so a new member has to be added in those places
    // too.
    JumpResultsServices resultsServices() {
        return {source_,
                favourites_,
                *settings_,
                preferences_.preferences().getInstance(),
                *host_,
                clock_,
                TagChooserServices{tags_, *host_, launcher_, QUrl("http://127.0.0.1/portal/")},
                saveFiles_};
    }

    // Shows the widget over the whole window.
    template <class W>
    W* place(W* widget) {
        // The window becomes the owner, so a test need not delete the widget. Some still do, when
        // the widget uses a local object that would be gone before the window is. setParent()
        // hides a widget, which is why show() comes after it, and a widget placed later lies over
        // the earlier ones.
        widget->setParent(window_.get());
        widget->setGeometry(window_->rect());
        widget->show();
        settle();
        return widget;
    }

    // The table's "Select metrics..." counts the filters it opened.
    MetricsTableServices tableServices() {
        return {favourites_, *settings_, clock_,
                [this](const MetricsSubject&) { ++filtersOpened_; }};
    }

    void setFavourites(JumpType type, Stance stance, MetricKeyList keys) {
        // Stores the whole list for one jump type and one stance; the call takes the keys before
        // the stance. Keys need not belong to a known metric, which lets tests store names that
        // get no row. Settling lets a table that is already open follow the change before the test
        // goes on.
        favourites_.reorderJumpMetrics(type, keys, stance);
        settle();
    }

    CloudDatabase database_;
    // Nobody signs in here.
    SignInSession signIns_;
    // Takes database_ and signIns_ in its constructor. Members are built in the order they are
    // declared, whatever the initialiser list says, so both must stay above this line.
    TagsProvider tags_;
    FavoriteMetricsProviderLocal favourites_;
    test::RecordingFileLauncher launcher_;
    StaticJumpResults source_;
    int filtersOpened_ = 0;
};

// A provider shaped like the live jump analysis, for the adapter.
class FakeLiveJumpProvider : public QObject {
    Q_OBJECT

  public:
    // Returned by reference, so that the test can tell by its address whether the adapter passes
    // on this very list or a copy.
    const Jumps& jumpResults() const { return jumps; }
    std::optional<std::string> errorText() const { return std::nullopt; }
    bool isAnalysingFullDataset() const { return analysing; }
    bool hasDataToSave() const { return !jumps.empty(); }
    int chosenJumpIndex() const { return chosen; }
    void setChosenJumpIndex(int index) { chosen = index; }
    // Gives the first jump whatever index was chosen, and null for an empty list. The adapter test
    // looks at the stored index, not at this jump.
    Jump chosenPlateResults() { return jumps.empty() ? nullptr : jumps.front(); }
    // Comparison stays off here and the calls that would change it do nothing. The members are
    // present because the adapter is a template over its provider and needs them to forward to.
    bool comparisonMode() const { return false; }
    void toggleComparisonMode() {}
    void clearComparisonSelection() {}
    bool canSelectForComparison(int) const { return true; }
    bool isSelectedForComparison(int) const { return false; }
    std::optional<int> getComparisonSelectionOrder(int) const { return std::nullopt; }
    void toggleJumpForComparison(int) {}
    // As the live analysis does: the analysing state at once, later new records for the same
    // detected jumps.
    void setJumpTypeOverride(int index, std::optional<JumpType> type) {
        // The arguments are kept for the test to read, and the old records stay in place until
        // finishAnalysis(). That leaves a state in between, analysing with the old jumps, which a
        // test can look at.
        overridden = {index, type};
        analysing = true;
        emit changed();
    }
    // Makes one new record for each old one and carries over the detected index alone: tags and
    // the archived mark are not copied. The new list is built beside the old one because the loop
    // still reads the old one, and analysing is cleared before the signal, so a listener sees the
    // finished state.
    void finishAnalysis() {
        Jumps fresh;
        for (const Jump& jump : jumps) {
            fresh.push_back(std::make_shared<SingleJumpResult>(
                test::handMadeJump({.forces = {700, 710, 720}})));
            fresh.back()->detectedJumpIndex = jump->detectedJumpIndex;
        }
        jumps = fresh;
        analysing = false;
        emit changed();
    }
    bool analysing = false;
    // Announces a change without making one. The adapter's call of the same name is expected to
    // end up here.
    void notifyRecordsChanged() { emit changed(); }

    Jumps jumps;
    int chosen = 0;
    // The index -1 means that no override has been asked for yet.
    std::pair<int, std::optional<JumpType>> overridden{-1, std::nullopt};

  signals:
    void changed();
    void comparisonReady(Jumps jumps);
};

// The adapter is followed through one round: choosing, overriding, the analysis ending, and then
// the two signals on their own.
TEST(ProviderJumpResultsSource, ForwardsCallsAndRelaysBothSignals) {
    FakeLiveJumpProvider provider;
    provider.jumps = {
        std::make_shared<SingleJumpResult>(test::handMadeJump({.forces = {700, 710, 720}})),
        std::make_shared<SingleJumpResult>(test::handMadeJump({.forces = {700, 710, 720}}))};
    provider.jumps[0]->detectedJumpIndex = 0;
    provider.jumps[1]->detectedJumpIndex = 1;
    provider.jumps[1]->isArchived = true;
    provider.jumps[1]->tags = {"t-2"};
    ProviderJumpResultsSource<FakeLiveJumpProvider> source(provider);
    EXPECT_EQ(source.jumpResults().size(), 2u);
    source.setChosenJumpIndex(1);
    EXPECT_EQ(provider.chosen, 1);
    // Holding the old record keeps it alive, so a new one cannot be given the same address. The
    // later comparison of the two pointers is therefore certain to tell old from new.
    const Jump before = provider.jumps[1];
    source.setJumpTypeOverride(1, JumpType::sj);
    EXPECT_EQ(provider.overridden.first, 1);
    EXPECT_TRUE(source.isAnalysingFullDataset());
    provider.finishAnalysis();
    // The provider's new records, as it made them: keeping the hand edits is the provider's.
    ASSERT_NE(source.jumpResults()[1], before);
    // Compares addresses, not contents: the adapter has to hand out the provider's own list.
    EXPECT_EQ(&source.jumpResults(), &provider.jumps);
    EXPECT_FALSE(source.isAnalysingFullDataset());
    // The listeners are connected only now, after the override and the end of the analysis have
    // each sent changed() already. Connected at the start, the counter would reach 3 and the
    // expected 1 would say nothing about the single call below.
    int changes = 0;
    Jumps relayed;
    QObject::connect(&source, &JumpResultsSource::changed, [&] { ++changes; });
    QObject::connect(&source, &JumpResultsSource::comparisonReady,
                     [&](const Jumps& jumps) { relayed = jumps; });
    // This goes down to the provider and comes back as its signal. If the adapter also sent a
    // signal of its own, the count would be 2.
    source.notifyRecordsChanged();
    emit provider.comparisonReady(provider.jumps);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(relayed, provider.jumps);
}

// --- metrics table ---

TEST_F(JumpResultsViewTest, MetricsTableFollowsTheFavouritesAndTheirOrder) {
    // Four keys are stored and one belongs to no metric. It gets no row and leaves no gap, so
    // three rows remain in the stored order.
    setFavourites(JumpType::cmj, Stance::DUAL,
                  {"rsi", "peak_force", "no_such_metric", "body_mass"});
    auto* table =
        place(new MetricsTableWidget(tableServices(), MetricsSubject{resultsJump("cmj")}));
    ASSERT_EQ(table->rows().size(), 3u);
    EXPECT_EQ(table->rows()[0]->rowKey(), "rsi");
    EXPECT_EQ(table->rows()[1]->rowKey(), "peak_force");
    EXPECT_EQ(table->rows()[2]->rowKey(), "body_mass");
    EXPECT_EQ(table->columnLabels(), (QStringList{"Total", "Left", "Right", "SI"}));
    // Peak force has its two plates and its index: four cells, the sides with the unit.
    const QStringList values = table->rows()[1]->valueTexts();
    ASSERT_EQ(values.size(), 4);
    EXPECT_FALSE(values[1].isEmpty());
    EXPECT_EQ(table->rows()[1]->unitTexts()[1], "N");
    EXPECT_NE(table->addMoreRow(), nullptr);

    // The formula is changed while the table is open. The last column's heading has to go from
    // "SI" to "LSI" and then to "AI" without the test building a new table.
    settings_->updateAsymmetryFormula(AsymmetryFormula::limbSymmetryIndex);
    settle();
    EXPECT_EQ(table->columnLabels().last(), "LSI");
    settings_->updateAsymmetryFormula(AsymmetryFormula::asymmetryIndex);
    settle();
    EXPECT_EQ(table->columnLabels().last(), "AI");
    saveScreenshot(table->grab().toImage(), "metrics_table_cmj");
}

TEST_F(JumpResultsViewTest, OneColumnForOneLegAndNoRowsForACmrj) {
    // Favourites are kept per jump type and stance, so the list is stored for the left leg, to
    // match the jump built with "left_leg" below.
    setFavourites(JumpType::cmj, Stance::LEFT, {"peak_force", "jump_height_ni"});
    auto* left = place(
        new MetricsTableWidget(tableServices(), MetricsSubject{resultsJump("cmj", "left_leg")}));
    EXPECT_EQ(left->columnLabels(), QStringList{"Left"});
    ASSERT_EQ(left->rows().size(), 2u);
    EXPECT_EQ(left->rows()[0]->valueTexts().size(), 1);
    delete left;

    // The two-legged CMJ list is filled first, so the table has favourites it could wrongly
    // borrow. A CMRJ must still show no rows, just the row that leads to more metrics.
    setFavourites(JumpType::cmj, Stance::DUAL, {"peak_force", "jump_height_ni"});
    auto* cmrj =
        place(new MetricsTableWidget(tableServices(), MetricsSubject{resultsJump("cmrj")}));
    EXPECT_TRUE(cmrj->rows().empty());
    EXPECT_NE(cmrj->addMoreRow(), nullptr);
}

TEST_F(JumpResultsViewTest, AQuantityWithOnlySidesHasAnEmptyTotalCell) {
    // The row takes its metrics in the order total, left, right and index, and null marks a place
    // with none. Such a place shows neither value nor unit. As the total is missing here, the
    // row's key comes from the left metric.
    Metric left("fp1_peak_force");
    left.rawValue = 800;
    left.rawUnit = "N";
    left.decimals = 0;
    Metric right("fp2_peak_force");
    right.rawValue = 700;
    right.rawUnit = "N";
    right.decimals = 0;
    ConsolidatedMetricTableRow row({nullptr, &left, &right, nullptr}, 0, false, false, true,
                                   AsymmetryFormula::signedSymmetryIndex, clock_);
    EXPECT_EQ(row.valueTexts(), (QStringList{"", "800", "700", ""}));
    EXPECT_EQ(row.unitTexts(), (QStringList{"", "N", "N", ""}));
    EXPECT_EQ(row.rowKey(), "fp1_peak_force");
}

TEST_F(JumpResultsViewTest, ADragExchangesRowsAndKeepsFavouritesWithoutARow) {
    // "relative_peak_power" is no metric of this table's rows' keys list: it stays second.
    const MetricKeyList stored = {"rsi", "no_row_here", "peak_force", "body_mass", "peak_power"};
    setFavourites(JumpType::cmj, Stance::DUAL, stored);
    auto* table =
        place(new MetricsTableWidget(tableServices(), MetricsSubject{resultsJump("cmj")}));
    ASSERT_EQ(table->rows().size(), 4u);
    // The second number is a gap between rows as they stand before the move, so going down from 0
    // to 3 ends at row 2. The rows are rsi, peak_force, body_mass and peak_power, hence rsi and
    // body_mass change places. In the stored list these are places 0 and 3, and "no_row_here"
    // keeps place 1.
    table->handleReorder(0, 3);
    settle();
    EXPECT_EQ(favourites_.jumpMetrics(JumpType::cmj, Stance::DUAL),
              (MetricKeyList{"body_mass", "no_row_here", "peak_force", "rsi", "peak_power"}));
    ASSERT_EQ(table->rows().size(), 4u);
    EXPECT_EQ(table->rows()[0]->rowKey(), "body_mass");

    // Dragging the last row's handle above the first: positions 3 and 0 swap.
    ConsolidatedMetricTableRow* last = table->rows()[3];
    ConsolidatedMetricTableRow* first = table->rows()[0];
    // The mouse events go to the handle itself, so the release point is given in its coordinates.
    // It is mapped through the screen from a spot 1 pixel below the first row's top and lies far
    // above the handle. The stored list then swaps its places 0 and 4.
    QWidget* handle = last->dragHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    const QPoint above = handle->mapFromGlobal(first->mapToGlobal(QPoint(5, 1)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, above);
    settle();
    EXPECT_EQ(favourites_.jumpMetrics(JumpType::cmj, Stance::DUAL),
              (MetricKeyList{"peak_power", "no_row_here", "peak_force", "rsi", "body_mass"}));
}

// --- filter dialog ---

TEST_F(JumpResultsViewTest, FilterDialogSearchesStarsAndRemembersOpenGroupsPerContext) {
    auto* dialog = place(new FilterMetricsDialog(resultsServices(), AnalysisType::jump,
                                                 MetricsSubject{resultsJump("sj", "left_leg")}));
    EXPECT_EQ(dialog->maximumWidth(), 1100);
    // The key joins the kind of analysis, the jump type and the stance. Open groups are remembered
    // under it, so a left-leg SJ and a two-legged SJ do not share them.
    EXPECT_EQ(dialog->contextKey(), "jump_sj_Left");
    EXPECT_EQ(dialog->contextChipText(), "SJ - Single leg");
    ASSERT_FALSE(dialog->accordions().empty());

    // The words may come in any order and in either case, but a name needs both of them: peak
    // force and relative peak force match, while peak power lacks "force".
    dialog->setSearch("force PEAK");
    settle();
    QStringList matching;
    for (ConsolidatedMetricRow* row : dialog->rows())
        if (row->matchesSearch())
            matching << row->objectName();
    EXPECT_TRUE(matching.contains("filter_row_peak_force"));
    EXPECT_TRUE(matching.contains("filter_row_relative_peak_force"));
    EXPECT_FALSE(matching.contains("filter_row_peak_power"));

    // Opening a group stores it under the left SJ context only.
    MetricGroupAccordion* group = dialog->accordions().front();
    // A search is on, so the title may end in a count, as in "Name  (2 matches)". Cutting at the
    // two spaces and the bracket leaves the bare name, which is what gets stored.
    const QString title = group->title().section(QStringLiteral("  ("), 0, 0);
    EXPECT_FALSE(group->isExpanded());
    QTest::mouseClick(group->findChild<QToolButton*>("metric_group_header"), Qt::LeftButton);
    EXPECT_TRUE(group->isExpanded());
    const QString entry =
        preferences_.preferences().getInstance().getString(expandedMetricGroupsKey).value_or("");
    // The whole stored text is compared, which also shows that no second context and no second
    // group was written by the click.
    EXPECT_EQ(entry, QStringLiteral(R"({"jump_sj_Left":["%1"]})").arg(title));

    // The clear button empties the search. Without one it stays in its place, blank, and cannot
    // be pressed: as if it were not there.
    auto* clear = dialog->findChild<QToolButton*>("filter_search_clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_FALSE(clear->icon().isNull());
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog->searchField()->text().isEmpty());
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_TRUE(clear->icon().isNull());

    // A tap on a row stars it for left SJs.
    const auto rows = dialog->rows();
    auto found = std::find_if(rows.begin(), rows.end(), [](ConsolidatedMetricRow* row) {
        return row->objectName() == "filter_row_peak_force";
    });
    ASSERT_NE(found, rows.end());
    // Whether this metric starts out starred is left open. The tap has to turn the star over, so
    // the key is expected in the stored list exactly when it was not there before.
    const bool before = (*found)->isFavourite();
    QTest::mouseClick(*found, Qt::LeftButton);
    settle();
    const MetricKeyList keys = favourites_.jumpMetrics(JumpType::sj, Stance::LEFT);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "peak_force") != keys.end(), !before);
    saveScreenshot(window_->grab().toImage(), "filter_metrics_dialog_sj_left");

    // The same group stays closed for two-legged squat jumps.
    auto* dual = place(new FilterMetricsDialog(resultsServices(), AnalysisType::jump,
                                               MetricsSubject{resultsJump("sj")}));
    EXPECT_FALSE(dual->accordions().front()->isExpanded());
    // The dialog refuses a pogo analysis in its constructor, so no widget comes into being that
    // would need an owner.
    EXPECT_THROW(FilterMetricsDialog(resultsServices(), AnalysisType::pogo, {}),
                 std::invalid_argument);
}

// The table the dialog lists: the subject's own, or an empty one of the kind (never none),
// and an isometric trial whose table lacks the 100-ms force lists an empty table, all "—".
TEST_F(JumpResultsViewTest, FilterDialogListsTheTableOfItsSubjectOrAnEmptyOne) {
    test::loadIsometricDefinitions();
    // Both trials are shared pointers that live to the end of the test, because the cases below
    // keep plain pointers to the table of one of them.
    const auto withForce =
        std::make_shared<IsometricTrial>(test::isometricTrial(test::TrialShape{}));
    const auto withoutForce =
        std::make_shared<IsometricTrial>(test::isometricTrial(test::TrialShape{.advanced = false}));
    // Each case gives a subject, possibly empty, and perhaps a stance. The expected outcome is
    // told by own: a pointer to the very table, or null for an empty table.
    struct Case {
        const char* what;
        AnalysisType type;
        MetricsSubject subject;
        std::optional<Stance> givenStance;
        // The table expected: the subject's own, or an empty one of that stance.
        const MetricTable* own;
        // Read only when own is null. For the trial that lists its own table, the value plays no
        // part.
        Stance emptyStance;
    };
    const Case cases[] = {
        {"jump, none", AnalysisType::jump, {}, Stance::LEFT, nullptr, Stance::LEFT},
        {"isometric, none", AnalysisType::isometric, {}, std::nullopt, nullptr, Stance::DUAL},
        {"isometric, none, right",
         AnalysisType::isometric,
         {},
         Stance::RIGHT,
         nullptr,
         Stance::RIGHT},
        {"isometric, with the 100-ms force", AnalysisType::isometric,
         MetricsSubject{.trial = withForce}, std::nullopt, &withForce->chosenMetrics(),
         Stance::DUAL},
        {"isometric, without the 100-ms force", AnalysisType::isometric,
         MetricsSubject{.trial = withoutForce}, std::nullopt, nullptr, Stance::DUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a subject, the jump type and stance passed here settle which empty table is
        // listed. LEFT gives a left one, while an isometric dialog without any stance falls back
        // to DUAL.
        auto* dialog = place(new FilterMetricsDialog(resultsServices(), c.type, c.subject,
                                                     JumpType::cmj, c.givenStance));
        const MetricTable& table = dialog->table();
        if (c.own) {
            // The address has to match: the dialog lists the trial's table itself, not a copy with
            // the same values.
            EXPECT_EQ(&table, c.own);
        } else if (c.type == AnalysisType::jump) {
            const auto* jumps = dynamic_cast<const JumpMetricTable*>(&table);
            ASSERT_NE(jumps, nullptr);
            EXPECT_EQ(jumps->stance, c.emptyStance);
        } else {
            // The cast shows that the empty table is of the isometric kind, and the address check
            // that it is not the table of the trial without the force. All its metrics must be
            // without a value.
            const auto* isometric = dynamic_cast<const IsometricMetricTable*>(&table);
            ASSERT_NE(isometric, nullptr);
            EXPECT_NE(&table, &withoutForce->chosenMetrics());
            EXPECT_EQ(isometric->stance(), c.emptyStance);
            for (const Metric* metric : table.getAllMetrics())
                EXPECT_FALSE(metric->rawValue.has_value()) << metric->key;
        }
        EXPECT_FALSE(dialog->listedGroups().empty());
        // With a trial, every value shown of an empty table is "—".
        if (c.subject.trial && !c.own) {
            for (MetricGroupAccordion* group : dialog->accordions())
                group->setExpanded(true);
            settle();
            ASSERT_FALSE(dialog->rows().empty());
            for (ConsolidatedMetricRow* row : dialog->rows())
                for (const QString& value : row->valueTexts())
                    EXPECT_EQ(value, QStringLiteral("\u2014"));
            saveScreenshot(window_->grab().toImage(), "filter_metrics_dialog_isometric_empty");
        }
        // Removed before the next case, as the window would otherwise keep the dialogs of all
        // cases stacked on top of each other.
        delete dialog;
    }
}

// A jump of the language loaded now whose every number is as wide as a result gives.
Jump widestValuedJump(const SingleJumpResult& analysed) {
    // The table goes through JSON so that its numbers can be replaced without naming the metrics.
    // The sign is kept, because a minus takes room too: -3.2 becomes -98765.4321, while 0 and 3.2
    // become 98765.4321. Entries that are not numbers stay as they are.
    nlohmann::ordered_json map = analysed.metricTable.toJson();
    for (auto& [key, value] : map.items())
        if (value.is_number())
            value = value.get<double>() < 0 ? -98765.4321 : 98765.4321;
    // A copy, so the analysed jump keeps its own values and can be widened again for the next
    // language and unit.
    auto jump = std::make_shared<SingleJumpResult>(analysed);
    // Rebuilding from JSON makes new metrics, which take their names from the definitions loaded
    // at this moment. This is how one analysed jump can give a German or a Thai table later on.
    jump->metricTable =
        JumpMetricTable::fromJson(map, analysed.stance(), analysed.plotAnnotations.jumpType());
    return jump;
}

// The dialog as the table opens it, at its own size in a 900 × 600 window, after a real
// language switch: in English, German and Thai, in kilograms and grams, with the widest
// values, every number and unit is whole inside its label and inside the list, and a name
// that does not fit ends in "…".
TEST_F(JumpResultsViewTest, FilterDialogNeverCutsANumber) {
    window_->resize(900, 600);
    const AssetLocator assets(VG_ASSET_DIR);
    LocaleProvider locales(preferences_.preferences(), assets,
                           [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    // Connected before the first switch, so that each language change also loads the texts of the
    // interface and not just the metric definitions.
    QObject::connect(&locales, &LocaleProvider::changed, [&] { scope_.load(locales.locale()); });
    // Analysed once, outside the loops. The six rounds, three languages by two units, differ in
    // the table built from it and in the settings.
    const SingleJumpResult analysed = test::analysedJump("cmj");
    for (const char* language : {"en", "de", "th"}) {
        test::TaskResult<void> switched(locales.setLocale(Locale(language)));
        ASSERT_TRUE(switched.isDone());
        for (const ForceUnit unit : {ForceUnit::kilogram, ForceUnit::grams}) {
            SCOPED_TRACE(std::string(language) + " unit " + std::to_string(static_cast<int>(unit)));
            settings_->updateSelectedUnit(unit);
            // Opened through the host and not with place(), which would stretch the dialog over
            // the window and hide whether its own width leaves enough room.
            openFilterMetricsDialog(resultsServices(), MetricsSubject{widestValuedJump(analysed)});
            settle();
            auto* dialog = qobject_cast<FilterMetricsDialog*>(host_->topDialog());
            ASSERT_NE(dialog, nullptr);
            for (MetricGroupAccordion* group : dialog->accordions())
                group->setExpanded(true);
            settle();
            EXPECT_LE(dialog->width(), window_->width());
            auto* list = dialog->findChild<QScrollArea*>();
            ASSERT_NE(list, nullptr);
            // Rows and labels are measured against the visible part of the list. Just the left and
            // right edges matter below, since a row further down can be reached by scrolling.
            const QRect room = list->viewport()->rect();
            ASSERT_FALSE(dialog->rows().empty());
            int checked = 0;
            for (ConsolidatedMetricRow* row : dialog->rows()) {
                for (QLabel* label : row->findChildren<QLabel*>()) {
                    if (label->objectName() != "filter_value" &&
                        label->objectName() != "filter_unit")
                        continue;
                    // Text widths are fractions of pixels, so the need is rounded up: 41.2 counts
                    // as 42. Rounding down could let a label pass that lacks its last pixel
                    // column.
                    const int needed = static_cast<int>(
                        std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
                    EXPECT_LE(needed, label->contentsRect().width())
                        << row->objectName().toStdString() << " " << label->text().toStdString();
                    const QRect shown(label->mapTo(list->viewport(), QPoint(0, 0)), label->size());
                    EXPECT_GE(shown.left(), room.left()) << label->text().toStdString();
                    EXPECT_LE(shown.right(), room.right()) << label->text().toStdString();
                    ++checked;
                }
                auto* name = row->findChild<ElidedLabel*>("filter_name");
                ASSERT_NE(name, nullptr);
                // The label shows its full text when that fits. A difference between the two
                // therefore means that it was shortened, and then it has to end in the ellipsis.
                if (name->text() != name->fullText())
                    EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
            }
            // Guards the loop itself. If the labels had other object names, the loop would skip
            // them all and every check above would pass without having looked at anything.
            EXPECT_GT(checked, 100);
            // One picture per language is enough, so the round in grams takes none. The groups and
            // the accordions have the same order, which lets one index serve both.
            if (unit == ForceUnit::kilogram) {
                // The group of the picture that showed the cut numbers, at the top.
                const auto groups = dialog->listedGroups();
                for (std::size_t i = 0; i < groups.size(); ++i) {
                    const auto& keys = groups[i].second;
                    dialog->accordions()[i]->setExpanded(
                        std::find(keys.begin(), keys.end(), "peak_force") != keys.end());
                }
                settle();
                saveScreenshot(window_->grab().toImage(),
                               QStringLiteral("filter_metrics_dialog_widest_") + language);
            }
            host_->closeAllDialogs();
            settle();
        }
    }
    // The loop ends in Thai, while the texts compared elsewhere in these tests are English, so
    // English is put back.
    test::TaskResult<void> back(locales.setLocale(Locale("en")));
}

// The name's explanation shows after the pointer rested on it for 500 ms, on the clock.
TEST_F(JumpResultsViewTest, FilterDialogExplainsAMetricAfterHalfASecond) {
    auto* dialog = place(new FilterMetricsDialog(resultsServices(), AnalysisType::jump,
                                                 MetricsSubject{resultsJump("cmj")}));
    ASSERT_FALSE(dialog->accordions().empty());
    dialog->accordions().front()->setExpanded(true);
    settle();
    ASSERT_FALSE(dialog->rows().empty());
    auto* tooltip = dialog->rows().front()->findChild<ConstrainedTooltip*>("filter_name_tooltip");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->options().waitDuration, ConsolidatedMetricRow::nameTooltipWait);
    EXPECT_TRUE(tooltip->message().contains(QStringLiteral(":\n")));
    QWidget* name = dialog->rows().front()->findChild<QLabel*>("filter_name");
    ASSERT_NE(name, nullptr);
    // The event is sent to the name directly and no pointer is moved, so the wait starts at a
    // known moment of the test clock.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(name, &enter);
    // The wait is 500 ms. After 400 the tooltip must still be hidden, and after 200 more, 600 in
    // all, it must be there. The two steps lie on either side of the limit.
    clock_.advance(400ms);
    EXPECT_FALSE(tooltip->isTooltipVisible());
    clock_.advance(200ms);
    EXPECT_TRUE(tooltip->isTooltipVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(name, &leave);
    clock_.advance(ConstrainedTooltip::exitDelay);
    EXPECT_FALSE(tooltip->isTooltipVisible());
}

// A real press on a row's ⓘ only explains the metric: neither a starred nor a plain row
// changes its star or the favourites.
TEST_F(JumpResultsViewTest, FilterDialogInfoPressExplainsWithoutTouchingTheStar) {
    auto* dialog = place(new FilterMetricsDialog(resultsServices(), AnalysisType::jump,
                                                 MetricsSubject{resultsJump("cmj")}));
    ASSERT_GE(dialog->rows().size(), 2u);
    // Object names are kept rather than row pointers, because a change of favourites may replace
    // the rows. A row is looked up again by its name when it is needed.
    const QString starred = dialog->rows()[0]->objectName();
    const QString plain = dialog->rows()[1]->objectName();
    // The metric's key is the row's object name without its prefix: "filter_row_rsi" gives "rsi".
    // The stored list holds this one key, so the first row is starred and the second is sure to be
    // plain.
    setFavourites(JumpType::cmj, Stance::DUAL,
                  {starred.mid(QStringLiteral("filter_row_").size()).toStdString()});
    // The group is opened by its header, as the rows and their icons have to be on screen before a
    // real press can reach them.
    QTest::mouseClick(dialog->accordions().front()->findChild<QToolButton*>("metric_group_header"),
                      Qt::LeftButton);
    settle();
    // Searches the rows the dialog has now and gives null when none has the name, which the
    // callers check before they use the result.
    const auto rowNamed = [dialog](const QString& name) -> ConsolidatedMetricRow* {
        for (ConsolidatedMetricRow* row : dialog->rows())
            if (row->objectName() == name)
                return row;
        return nullptr;
    };
    ASSERT_TRUE(rowNamed(starred) != nullptr && rowNamed(starred)->isFavourite());
    ASSERT_TRUE(rowNamed(plain) != nullptr && !rowNamed(plain)->isFavourite());
    const MetricKeyList favourites = favourites_.jumpMetrics(JumpType::cmj, Stance::DUAL);
    for (const QString& name : {starred, plain}) {
        SCOPED_TRACE(name.toStdString());
        ConsolidatedMetricRow* row = rowNamed(name);
        ASSERT_NE(row, nullptr);
        const bool wasFavourite = row->isFavourite();
        auto* info = row->findChild<InfoIconButton*>();
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(test::clickAsUser(*info));
        settle();
        // The whole list is compared, so a change to another metric or to the order would show up
        // as well.
        EXPECT_EQ(favourites_.jumpMetrics(JumpType::cmj, Stance::DUAL), favourites);
        ASSERT_EQ(rowNamed(name), row);  // not rebuilt by a favourites change
        EXPECT_EQ(row->isFavourite(), wasFavourite);
        EXPECT_TRUE(info->tooltip()->isTooltipVisible());
        EXPECT_EQ(info->tooltip()->tooltipLabel()->text(), info->tooltip()->message());
    }
}

// The lightest grey of the widget's area in the picture: text at full strength reads near
// white, dimmed text a good deal darker.
int lightestGrey(const QImage& picture, const QWidget& widget, const QWidget& window) {
    // The window must be an ancestor of the widget, since mapTo() works only towards a parent, and
    // the picture must be one of that window for the coordinates to fit. An empty area gives 0.
    const QRect area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    int lightest = 0;
    // bottom() and right() of a QRect are the last pixels inside it, hence the comparison with "or
    // equal".
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lightest = std::max(lightest, qGray(picture.pixel(x, y)));
    return lightest;
}

// Typing into the search keeps every row and group the dialog built (a keystroke that built
// them again cost the UI thread a fifth of a second) and marks them: a matching row is
// highlighted, the others are dimmed, and each group counts its matches; erasing the search
// takes the marks away. A tap on a star keeps them as well and counts the new favourite.
TEST_F(JumpResultsViewTest, FilterDialogSearchMarksTheRowsItBuiltOnce) {
    auto* dialog = place(new FilterMetricsDialog(resultsServices(), AnalysisType::jump,
                                                 MetricsSubject{resultsJump("cmj")}));
    // The lists taken here are the measure for the rest of the test: later ones must hold the same
    // pointers in the same order.
    const std::vector<ConsolidatedMetricRow*> rows = dialog->rows();
    const std::vector<MetricGroupAccordion*> groups = dialog->accordions();
    const auto groupNames = dialog->listedGroups();
    ASSERT_EQ(groups.size(), groupNames.size());
    // A QPointer turns null when its widget is deleted. Equal addresses alone would not be enough,
    // as a new widget could be given the place of a deleted one.
    std::vector<QPointer<QWidget>> alive(rows.begin(), rows.end());
    alive.insert(alive.end(), groups.begin(), groups.end());
    const auto keptEverything = [&] {
        EXPECT_EQ(dialog->rows(), rows);
        EXPECT_EQ(dialog->accordions(), groups);
        EXPECT_TRUE(std::all_of(alive.begin(), alive.end(),
                                [](const QPointer<QWidget>& widget) { return !widget.isNull(); }));
    };
    const QString query = QStringLiteral("brak");
    // Works out from the full name what ought to match, without asking the row. That makes it an
    // independent check of matchesSearch(), the marks and the counts. The full name is used
    // because the shown one may be shortened.
    const auto matches = [&](const ConsolidatedMetricRow* row) {
        const auto* name = row->findChild<ElidedLabel*>("filter_name");
        return name->fullText().contains(query, Qt::CaseInsensitive);
    };
    // Only the first group holding both matching and other rows is open, at the top of the list.
    MetricGroupAccordion* shown = nullptr;
    // Looks for a group that shows both looks at once, a marked row and a dimmed one. With five
    // metrics, two matches make it mixed, while none or all five do not.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        int found = 0;
        for (const ConsolidatedMetricRow* row : rows)
            if (groups[i]->isAncestorOf(row))
                found += matches(row) ? 1 : 0;
        const bool mixed = found > 0 && found < static_cast<int>(groupNames[i].second.size());
        // The variable is still null when the first mixed group is reached, so that one is opened.
        // It is set only afterwards, and from then on the condition is false and the remaining
        // groups are closed.
        groups[i]->setExpanded(shown == nullptr && mixed);
        if (shown == nullptr && mixed)
            shown = groups[i];
    }
    ASSERT_NE(shown, nullptr);
    settle();
    auto* list = dialog->findChild<QScrollArea*>();
    std::vector<ConsolidatedMetricRow*> seen;
    // Keeps just the rows that lie wholly inside the visible part of the list. The picture is of
    // the window, so pixels of a row that is scrolled out would belong to something else.
    for (ConsolidatedMetricRow* row : rows)
        if (shown->isAncestorOf(row) &&
            list->viewport()->rect().contains(
                QRect(row->mapTo(list->viewport(), QPoint(0, 0)), row->size())))
            seen.push_back(row);
    ASSERT_GE(seen.size(), 2u);
    // The lightest grey of each seen row's name and of a spot of its background.
    const auto look = [&] {
        const QImage picture = window_->grab().toImage();
        std::vector<std::pair<int, QRgb>> looks;
        for (const ConsolidatedMetricRow* row : seen)
            looks.emplace_back(
                lightestGrey(picture, *row->findChild<ElidedLabel*>("filter_name"), *window_),
                picture.pixel(row->mapTo(window_.get(), QPoint(3, 3))));
        return looks;
    };
    // The look before any letter is typed. The marks are measured against it, and after erasing
    // the search the look must be equal to it again.
    const auto plain = look();

    // The letters are typed one at a time and checked after each, so a rebuild on any one of them
    // is noticed, not just one at the end.
    for (const QChar letter : query) {
        QTest::keyClick(dialog->searchField(), letter.toLatin1());
        settle();
        keptEverything();
    }
    for (const ConsolidatedMetricRow* row : rows)
        EXPECT_EQ(row->matchesSearch(), matches(row)) << row->objectName().toStdString();
    // The group is highlighted under all its rows; a matching row on top of that.
    const auto searched = look();
    // Sets drop repeated colours. One entry in each means that all matching rows share a
    // background and all others share one, and the two must then differ.
    std::set<QRgb> matchingBackgrounds;
    std::set<QRgb> otherBackgrounds;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i]->objectName().toStdString());
        if (matches(seen[i])) {
            // A matching name may lose at most 10 steps of grey, while another must lose more than
            // 60. From 240, a match stays at 230 or above and a dimmed name falls below 180.
            EXPECT_GE(searched[i].first, plain[i].first - 10);
            matchingBackgrounds.insert(searched[i].second);
        } else {
            EXPECT_LT(searched[i].first, plain[i].first - 60);
            otherBackgrounds.insert(searched[i].second);
        }
    }
    ASSERT_EQ(matchingBackgrounds.size(), 1u);
    ASSERT_EQ(otherBackgrounds.size(), 1u);
    EXPECT_NE(*matchingBackgrounds.begin(), *otherBackgrounds.begin());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Counted over the rows of the group, whether it is open or closed. One hit gives "Name
        // (1 match)", three give "Name  (3 matches)", and a group without a hit keeps its bare
        // name.
        const auto count = std::count_if(rows.begin(), rows.end(), [&](const auto* row) {
            return groups[i]->isAncestorOf(row) && matches(row);
        });
        const QString name = QString::fromStdString(groupNames[i].first);
        EXPECT_EQ(groups[i]->title(), count == 0 ? name
                                                 : QStringLiteral("%1  (%2 %3)")
                                                       .arg(name)
                                                       .arg(count)
                                                       .arg(count == 1 ? "match" : "matches"));
    }
    saveScreenshot(window_->grab().toImage(), "filter_metrics_dialog_search");

    // One Backspace for each letter typed, so the field is empty after the last. The rows must
    // survive this way back as well.
    for (int i = 0; i < query.size(); ++i) {
        QTest::keyClick(dialog->searchField(), Qt::Key_Backspace);
        settle();
        keptEverything();
    }
    EXPECT_TRUE(dialog->searchField()->text().isEmpty());
    EXPECT_EQ(look(), plain);
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i]->title(), QString::fromStdString(groupNames[i].first));

    // A tap on a row stars it in place, and its group counts it.
    ConsolidatedMetricRow* tapped = seen.front();
    // The text begins with the number of favourites and a space. After the tap that number moves
    // by one, up if the row was plain and down if it was starred, and what follows the space must
    // stay the same.
    const QString counts = shown->trailingText();
    const bool wasFavourite = tapped->isFavourite();
    QTest::mouseClick(tapped, Qt::LeftButton);
    settle();
    keptEverything();
    EXPECT_EQ(tapped->isFavourite(), !wasFavourite);
    const int before = counts.section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_EQ(shown->trailingText().section(QLatin1Char(' '), 0, 0).toInt(),
              before + (wasFavourite ? -1 : 1));
    EXPECT_EQ(shown->trailingText().section(QLatin1Char(' '), 1), counts.section(' ', 1));
}

// The picker opens over the results page, whose charts and shadows show through its rounded
// corners, and a widget of the dialog that is repainted with what lies under it, or shown, hidden,
// moved or resized, has the page under it painted again, which cost the UI thread tens of
// milliseconds a keystroke on a real display. No keystroke repaints the page: neither the letters
// within a word, nor the dear ones, the first letter of a broad search (every group counts its
// matches and every row is marked) and the Backspace that empties the field (the marks go and the
// clear button with them), with the groups closed or one open, in the jump's picker and the
// isometric trial's.
TEST_F(JumpResultsViewTest, FilterDialogTypingRepaintsTheDialogAlone) {
    test::loadIsometricDefinitions();
    // An ordinary widget plays the page. It is placed before the dialogs open, so it lies under
    // them, and it fills its own background, so there is something to paint.
    auto* page = place(new QWidget);
    page->setAutoFillBackground(true);
    // Both subjects are named locals because the cases hold them by reference and must not outlive
    // them.
    const MetricsSubject jump{resultsJump("cmj")};
    const MetricsSubject trial{
        .trial = std::make_shared<IsometricTrial>(test::isometricTrial(test::TrialShape{}))};
    // '\b' stands for Backspace.
    struct Case {
        const char* what;
        const MetricsSubject& subject;
        QString searched;
        QString typed;
    };
    // The keys of each case cancel out. "brak" grows to "braking" and three Backspaces bring it
    // back; the single letters start from an empty field and leave it empty, which is the stroke
    // that also clears the marks.
    const Case cases[] = {
        {"the jump's letters within a word", jump, QStringLiteral("brak"),
         QStringLiteral("ing\b\b\b")},
        // "e" matches most of the jump's metrics, in every group.
        {"the jump's first letter and emptying Backspace", jump, QString(), QStringLiteral("e\b")},
        // "s" matches most of the trial's metrics, in most groups.
        {"the trial's first letter and emptying Backspace", trial, QString(),
         QStringLiteral("s\b")},
    };
    for (const Case& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (open ? ", a group open" : ", the groups closed"));
            openFilterMetricsDialog(resultsServices(), c.subject);
            settle();
            auto* dialog = qobject_cast<FilterMetricsDialog*>(host_->topDialog());
            ASSERT_NE(dialog, nullptr);
            // The group and the starting search are set and settled before the counters exist.
            // What they paint is not charged to the keystrokes.
            dialog->accordions().front()->setExpanded(open);
            dialog->setSearch(c.searched);
            settle();
            const test::PaintCounter pagePainted(*page);
            const test::PaintCounter dialogPainted(*dialog);
            for (const QChar key : c.typed) {
                if (key == QLatin1Char('\b'))
                    QTest::keyClick(dialog->searchField(), Qt::Key_Backspace);
                else
                    QTest::keyClick(dialog->searchField(), key.toLatin1());
                settle();
            }
            // The typed keys undo themselves, so the field must hold the starting text again. This
            // also shows that the keys reached it.
            EXPECT_EQ(dialog->searchField()->text(), c.searched);
            // Shows that painting was counted at all. Without it, the zero for the page could just
            // as well come from keys that had no effect.
            EXPECT_GT(dialogPainted.count(), 0);
            EXPECT_EQ(pagePainted.count(), 0);
            host_->closeAllDialogs();
            settle();
        }
    }
}

// --- details, banner, view ---

TEST_F(JumpResultsViewTest, NearThresholdBannerAndItsExplanation) {
    struct Case {
        std::optional<double> depth;
        std::optional<double> threshold;
        bool shown;
    };
    // The banner needs a dip above the threshold, but not far above. With a threshold of 10, a dip
    // of 12 shows it and 20 does not; 9 lies below and 10 exactly on the line, so neither does.
    // Without a threshold there is nothing to be near to.
    const Case cases[] = {{12, 10, true},
                          {20, 10, false},
                          {9, 10, false},
                          {10, 10, false},
                          {12, std::nullopt, false}};
    for (const Case& c : cases)
        EXPECT_EQ(JumpTypeOverride::isShownFor(*dippedCmj(c.depth, c.threshold)), c.shown)
            << c.depth.value_or(-1) << " " << c.threshold.value_or(-1);
    // The same 12 over 10 that shows the banner for a CMJ, here on an SJ: the jump's type decides
    // as well.
    Jump sj = resultsJump("sj");
    sj->plotAnnotations.countermovementDepthPercent.rawValue = 12;
    sj->plotAnnotations.sjThresholdUsed.rawValue = 10;
    EXPECT_FALSE(JumpTypeOverride::isShownFor(*sj));

    // The dip has two decimals and the threshold none, so that the text shows the rounding: 12.34
    // is written as 12.3% and 5 as plain 5%.
    source_.setJumps({dippedCmj(12.34, 5)});
    auto* banner = place(new JumpTypeOverride(source_.jumpResults()[0], source_, host_.get()));
    EXPECT_EQ(banner->titleText(), "Near SJ Threshold");
    EXPECT_EQ(banner->buttonText(), "Override as SJ");
    EXPECT_EQ(banner->palette().light, 0xFFFFB74D);
    EXPECT_TRUE(banner->explanationText().startsWith("You dipped 12.3% below bodyweight"));
    EXPECT_TRUE(banner->explanationText().contains("Dips above 5% are classified"));
    banner->showExplanation();
    EXPECT_EQ(host_->openDialogs(), QStringList{JumpTypeOverride::readMoreDialogName});
    settle();
    saveScreenshot(window_->grab().toImage(), "jump_type_override_explanation");
    QTest::mouseClick(host_->topDialog()->findChild<QPushButton*>("explanation_close"),
                      Qt::LeftButton);
    EXPECT_TRUE(host_->openDialogs().isEmpty());

    // With neither a dip nor a threshold, the explanation still has to read as a sentence, and "?"
    // takes the number's place. The override mark alone gives the banner its other title and
    // colours.
    Jump overridden = dippedCmj(std::nullopt, std::nullopt);
    overridden->plotAnnotations.jumpTypeWasOverridden = true;
    JumpTypeOverride blue(overridden, source_, host_.get());
    EXPECT_EQ(blue.titleText(), "CMJ Overridden");
    EXPECT_EQ(blue.palette().light, 0xFF64B5F6);
    EXPECT_TRUE(blue.explanationText().startsWith("Originally detected as CMJ with ?% dip"));
}

TEST_F(JumpResultsViewTest, DetailsAreWideFromSixHundredAndCarryTheJumpsParts) {
    Jump cmj = resultsJump("cmj");
    cmj->withArmswing = true;
    std::optional<bool> armswing;
    bool discarded = false;
    // The three callbacks stand for choosing tags, the arm swing and discarding. They note what
    // the details report, which shows that the clicks below are passed on.
    auto* details = place(
        new JumpResultDetails(resultsServices(), cmj,
                              {[](std::vector<std::string>) {},
                               [&](bool value) { armswing = value; }, [&] { discarded = true; }}));
    EXPECT_TRUE(details->isWide());
    EXPECT_EQ(details->graphPanel()->height(), 280);
    EXPECT_EQ(details->infoPanel()->height(), 280);
    // The graph gets two thirds of the width and the information one third. The 25 pixels are
    // leeway for what the two panels do not share out exactly.
    EXPECT_NEAR(details->graphPanel()->width(), 2 * details->infoPanel()->width(), 25);
    EXPECT_NE(details->graph(), nullptr);
    EXPECT_EQ(details->infoHeader()->jumpTypeText(), "CMJ");
    EXPECT_EQ(details->infoHeader()->stanceText(), "Dual");
    ASSERT_NE(details->armswing()->checkBox(), nullptr);
    // The jump was given an arm swing above, so the box starts ticked and the click reports false.
    QTest::mouseClick(details->armswing()->checkBox(), Qt::LeftButton);
    EXPECT_EQ(armswing, std::optional(false));
    QTest::mouseClick(details->infoHeader()->discardButton(), Qt::LeftButton);
    EXPECT_TRUE(discarded);
    saveScreenshot(window_->grab().toImage(), "jump_result_details_wide");

    // One pixel below the limit of 600. The panels are now stacked, with the information above the
    // graph, so the graph's top edge has the larger y.
    details->resize(599, 900);
    settle();
    EXPECT_FALSE(details->isWide());
    EXPECT_GT(details->graphPanel()->y(), details->infoPanel()->y());
    delete details;

    // An SJ: 20 points of empty space for the arm swing. No raw data: an empty graph panel.
    Jump sj = resultsJump("sj");
    // The raw data goes before the details are built, as this is what the graph would be drawn
    // from. The information parts must still be there without it.
    sj->setRawData(nullptr);
    JumpResultDetails sjDetails(resultsServices(), sj,
                                {[](std::vector<std::string>) {}, [](bool) {}, [] {}});
    EXPECT_EQ(sjDetails.armswing()->checkBox(), nullptr);
    EXPECT_EQ(sjDetails.armswing()->maximumHeight(), 20);
    EXPECT_EQ(sjDetails.graph(), nullptr);
}

TEST_F(JumpResultsViewTest, TheViewShowsErrorsNoResultsOrTheChosenJump) {
    auto* view = place(new JumpAnalysisResultView(resultsServices()));
    ASSERT_NE(view->messageLabel(), nullptr);
    EXPECT_EQ(view->messageLabel()->text(), "No results to show");
    EXPECT_EQ(view->picker(), nullptr);

    // The same view is kept through the whole test: no result, an error, then jumps. It has to
    // switch between them by itself when the source changes.
    source_.setErrorText("Not enough data");
    settle();
    EXPECT_EQ(view->messageLabel()->text(),
              "Error during analysis:\n\"Not enough data\"\nPlease try again");

    source_.setErrorText(std::nullopt);
    source_.setJumps({resultsJump("cmj"), resultsJump("cmj"), resultsJump("sj")});
    settle();
    ASSERT_NE(view->picker(), nullptr);
    ASSERT_EQ(view->picker()->cards().size(), 3u);
    // The picker's cards: capped at text scale 1, with a shadow, the chosen one marked.
    const JumpCardOptions& options = view->picker()->cardOptions()[0];
    EXPECT_EQ(options.maxTextScale, 1.0);
    EXPECT_TRUE(options.withShadow);
    EXPECT_TRUE(options.chosen);
    EXPECT_EQ(view->picker()->cards()[0]->size(), QSize(110 + 14, 88));

    // After the click the picker is asked for again through the view and no pointer is kept, as
    // choosing a jump may replace the picker and its cards.
    QTest::mouseClick(view->picker()->cards()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(source_.chosenJumpIndex(), 1);
    EXPECT_TRUE(view->picker()->cardOptions()[1].chosen);
    EXPECT_EQ(view->details()->infoHeader()->jumpTypeText(), "CMJ");
}

TEST_F(JumpResultsViewTest, DiscardDimsAndLocksTheDetailsUntilRestored) {
    source_.setJumps({resultsJump("cmj"), resultsJump("cmj")});
    auto* view = place(new JumpAnalysisResultView(resultsServices()));
    // Nothing has been chosen yet, so the details show the first jump and it is that record which
    // becomes archived.
    QTest::mouseClick(view->details()->infoHeader()->discardButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(source_.jumpResults()[0]->isArchived);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->details()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
    // The details let mouse events through while the jump is discarded, so their controls cannot
    // be used. The way back is the button on the overlay, which is a widget apart from them.
    EXPECT_TRUE(view->details()->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(view->discardedOverlay()->isDiscarded());
    // A discarded jump keeps its card. It can still be chosen and restored, and the indexes of the
    // other jumps do not shift.
    EXPECT_EQ(view->picker()->cards().size(), 2u);
    saveScreenshot(window_->grab().toImage(), "jump_results_view_discarded");
    QTest::mouseClick(view->discardedOverlay()->restoreButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(source_.jumpResults()[0]->isArchived);
    // The effect is taken off, not set to full opacity, so restored details are drawn without one
    // again.
    EXPECT_EQ(view->details()->graphicsEffect(), nullptr);
}

TEST_F(JumpResultsViewTest, AStanceChangeWritesTheStanceText) {
    // Marked as jumped on one plate, for which the view offers the stance picker. The record is
    // kept at hand, as the chosen stance is written into it.
    Jump onePlate = resultsJump("cmj");
    onePlate->singlePlate = true;
    source_.setJumps({onePlate});
    auto* view = place(new JumpAnalysisResultView(resultsServices()));
    ASSERT_NE(view->stancePicker(), nullptr);
    QComboBox* combo = view->stancePicker()->comboBox();
    // As the user picks it: the drop-down reports the chosen entry.
    const int left = combo->findData(static_cast<int>(Stance::LEFT));
    // findData() gives -1 when no entry has the value, and the test must stop there, before that
    // index is set.
    ASSERT_GE(left, 0);
    combo->setCurrentIndex(left);
    // Setting the index in code does not send activated(), which Qt keeps for a choice made by the
    // user. It is therefore sent by hand.
    emit combo->activated(left);
    settle();
    // The choice is stored as the text "left_leg", the same form in which resultsJump() takes a
    // stance, and the header then shows it as "Left".
    EXPECT_EQ(onePlate->plotAnnotations.legStanceMetric.valueString,
              std::optional<std::string>("left_leg"));
    EXPECT_EQ(view->details()->infoHeader()->stanceText(), "Left");
}

// --- page ---

class JumpResultsPageTest : public JumpResultsViewTest {
  protected:
    // Takes the place of what the page would open. Nothing appears on screen: the jumps to compare
    // are noted and the other calls are counted. The onClosed callback is kept, so that a test
    // decides when the comparison ends.
    JumpResultsOpeners openers() {
        return {
            .openComparison =
                [this](Jump first, Jump second, std::function<void()> onClosed) {
                    comparisons_.emplace_back(first, second);
                    closeComparison_ = std::move(onClosed);
                },
            .openSaving = [this] { ++savings_; },
            .popToFirstRoute = [this] { ++pops_; },
        };
    }

    JumpResultsPage* openPage() {
        // The page comes from the factory, so the factory is tested along with it. The factory
        // returns a function that builds the page as a general widget, hence the second call and
        // the cast.
        return place(
            static_cast<JumpResultsPage*>(jumpResultsPageFactory(resultsServices(), openers())()));
    }

    // Presses the page's "Tags" for all: the dialog it opens, or none.
    TagsForAllDialog* openTagsForAll(JumpResultsPage& page) {
        // Gives null when the button is hidden, when no dialog opened and when the dialog on top
        // holds no such widget, so callers must check the result before using it.
        TagsForAllButton* button = page.header()->tagsForAllButton();
        if (!button->isVisible())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        QWidget* top = host_->topDialog();
        if (top == nullptr)
            return nullptr;
        auto* dialog = qobject_cast<TagsForAllDialog*>(top);
        // The host's top dialog may be the wanted one itself or a frame round it, so its children
        // are searched when the direct cast fails.
        return dialog != nullptr ? dialog : top->findChild<TagsForAllDialog*>();
    }

    std::vector<std::pair<Jump, Jump>> comparisons_;
    // Empty until a comparison has been opened. Calling it before that would throw, so a test
    // checks comparisons_ first.
    std::function<void()> closeComparison_;
    int savings_ = 0;
    int pops_ = 0;
};

TEST_F(JumpResultsPageTest, AnalysingUntilTheFullAnalysisEndsThenTheFirstJump) {
    // Set before the page is built, so the page starts in its analysing state and does not have to
    // change into it.
    source_.setAnalysing(true);
    JumpResultsPage* page = openPage();
    ASSERT_NE(page->analysingView(), nullptr);
    EXPECT_NE(page->analysingView()->findChild<QLabel*>("analysing_text"), nullptr);
    EXPECT_EQ(page->analysingView()->findChild<QLabel*>("analysing_text")->text(), "Analysing...");
    EXPECT_FALSE(page->header()->saveButton()->isEnabled());
    saveScreenshot(window_->grab().toImage(), "jump_results_page_analysing");

    source_.setJumps({resultsJump("cmj"), resultsJump("cmj"), resultsJump("sj")});
    // A jump other than the first is chosen while the analysis still runs. The 0 expected below is
    // then a real return to the first jump and not an index nobody had touched.
    source_.setChosenJumpIndex(2);
    source_.setJumps(source_.jumpResults());
    source_.setAnalysing(false);
    settle();
    EXPECT_EQ(page->analysingView(), nullptr);
    ASSERT_NE(page->resultView(), nullptr);
    EXPECT_EQ(source_.chosenJumpIndex(), 0);
    EXPECT_TRUE(page->header()->saveButton()->isEnabled());
    EXPECT_EQ(page->header()->title()->text(), "Jump results");
    saveScreenshot(window_->grab().toImage(), "jump_results_page");

    // The content: at most 900 wide, 16 around it, 9 in a window narrower than 600.
    auto* content = page->findChild<QWidget*>("jump_results_content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->maximumWidth(), 900);
    EXPECT_EQ(content->layout()->contentsMargins().left(), 16);
    // One pixel below 600 the margins shrink from 16 to 9. A visible widget gets its resize event
    // inside resize(), so the margin can be read without settling.
    page->resize(599, 800);
    EXPECT_EQ(content->layout()->contentsMargins().left(), 9);
    page->resize(1000, 800);

    QTest::mouseClick(page->header()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(savings_, 1);
    QTest::mouseClick(page->header()->backButton(), Qt::LeftButton);
    EXPECT_EQ(pops_, 1);
}

TEST_F(JumpResultsPageTest, SavingNeedsAJumpThatIsNotDiscarded) {
    JumpResultsPage* page = openPage();
    EXPECT_FALSE(page->header()->saveButton()->isEnabled());
    EXPECT_EQ(page->overrideBanner(), nullptr);
    // The source holds a pointer to this same record. Changing the mark through the local pointer
    // changes the source's jump too.
    Jump only = resultsJump("cmj");
    only->isArchived = true;
    source_.setJumps({only});
    settle();
    EXPECT_FALSE(page->header()->saveButton()->isEnabled());
    only->isArchived = false;
    // Writing a field of the record sends no signal, so the page has to be told. Until then the
    // save button would keep the state it had for a discarded jump.
    source_.notifyRecordsChanged();
    settle();
    EXPECT_TRUE(page->header()->saveButton()->isEnabled());
}

TEST_F(JumpResultsPageTest, CompareTwoJumpsOpensTheDialogOnceAndClosingEndsComparison) {
    source_.setJumps({resultsJump("cmj"), resultsJump("sj"), resultsJump("cmj")});
    // Comparison is switched on before the page opens, so the check below shows that opening the
    // page ends it and not that it was never on.
    source_.toggleComparisonMode();
    JumpResultsPage* page = openPage();
    // Every opening starts outside comparison mode.
    EXPECT_FALSE(source_.comparisonMode());
    EXPECT_TRUE(page->header()->compareButton()->isVisible());
    QTest::mouseClick(page->header()->compareButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(source_.comparisonMode());
    // The picker is fetched again after each click, since the marks on the cards change and the
    // old picker may be gone.
    JumpPickerToggler* picker = page->resultView()->picker();
    QTest::mouseClick(picker->cards()[0], Qt::LeftButton);
    settle();
    // The SJ cannot join a CMJ.
    picker = page->resultView()->picker();
    EXPECT_FALSE(picker->cardOptions()[1].canBeSelected);
    // The refused card is clicked all the same. The click must neither open a comparison nor use
    // up the second place, so that the third card, a CMJ, completes the pair of jumps 0 and 2.
    QTest::mouseClick(picker->cards()[1], Qt::LeftButton);
    settle();
    EXPECT_TRUE(comparisons_.empty());
    picker = page->resultView()->picker();
    QTest::mouseClick(picker->cards()[2], Qt::LeftButton);
    settle();
    ASSERT_EQ(comparisons_.size(), 1u);
    EXPECT_EQ(comparisons_[0].first, source_.jumpResults()[0]);
    EXPECT_EQ(comparisons_[0].second, source_.jumpResults()[2]);
    saveScreenshot(window_->grab().toImage(), "jump_results_page_comparing");
    // Calls what the page handed over for the closing of the dialog. Mode and selection must end
    // with it, and the pair must not be opened a second time, so the count stays at 1.
    closeComparison_();
    settle();
    EXPECT_FALSE(source_.comparisonMode());
    EXPECT_FALSE(source_.isSelectedForComparison(0));
    EXPECT_EQ(comparisons_.size(), 1u);
}

// The names shown in the page's metrics table, by row key.
std::map<std::string, QString> shownMetricNames(QWidget& page) {
    // Hidden rows are left out, because just what the user can read counts here. If two visible
    // rows had the same key, the one found later would win.
    std::map<std::string, QString> names;
    for (auto* row : page.findChildren<ConsolidatedMetricTableRow*>())
        if (row->isVisible())
            if (auto* name = row->findChild<QLabel*>("metric_name"))
                names[row->rowKey()] = name->text();
    return names;
}

// A language switch on an open page, as the application makes it (the locale provider loads
// the metric definitions, then the catalogues follow): the metrics table of every jump names
// its metrics in the new language, without reopening the page.
TEST_F(JumpResultsPageTest, ALanguageSwitchRenamesTheMetricsOfEveryJump) {
    const AssetLocator assets(VG_ASSET_DIR);
    LocaleProvider locales(preferences_.preferences(), assets,
                           [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    QObject::connect(&locales, &LocaleProvider::changed, [&] { scope_.load(locales.locale()); });
    // The jumps are told apart by their detected indexes, 0 and 1. Just one is on screen when the
    // language changes, and the other has to be renamed as well.
    source_.setJumps({resultsJump("cmj", "", 0), resultsJump("cmj", "", 1)});
    setFavourites(JumpType::cmj, Stance::DUAL, {"jump_height_ni", "rsi", "peak_force"});
    auto* page = openPage();
    // Fixes the English name first, so the last line of the test has something to come back to.
    ASSERT_EQ(shownMetricNames(*page)["jump_height_ni"], "Jump Height (Impulse)");
    for (const char* language : {"th", "de", "en"}) {
        SCOPED_TRACE(language);
        test::TaskResult<void> switched(locales.setLocale(Locale(language)));
        ASSERT_TRUE(switched.isDone());
        settle();
        // What a table built now in that language calls them.
        const JumpMetricTable fresh(JumpType::cmj, Stance::DUAL);
        // Going through both jumps also brings the one to the screen that was not shown at the
        // switch. A name kept from its old language would turn up there.
        for (const int chosen : {0, 1}) {
            source_.setChosenJumpIndex(chosen);
            source_.notifyRecordsChanged();
            settle();
            const auto names = shownMetricNames(*page);
            // An empty map would let the loop below pass without a single comparison.
            ASSERT_FALSE(names.empty());
            for (const auto& [key, name] : names)
                EXPECT_EQ(name.toStdString(), fresh.metricByKey(key)->name) << key;
        }
        saveScreenshot(window_->grab().toImage(),
                       QStringLiteral("jump_results_page_after_switch_to_") + language);
    }
    // The loop ends with "en", so the name has to be the same as before the first switch.
    EXPECT_EQ(shownMetricNames(*page)["jump_height_ni"], "Jump Height (Impulse)");
}

TEST_F(JumpResultsPageTest, OverridingJumpThreeOfFiveKeepsItsEditsAndMarksIt) {
    Jumps jumps;
    for (int i = 0; i < 5; ++i)
        jumps.push_back(resultsJump("cmj", "", i));
    int analyses = 0;
    // The analysis of this source is a function of the test. It gives five new jumps without tags,
    // marks or archived state and does not look at the overrides. Whatever the third jump carries
    // afterwards was therefore put there by the source.
    StaticJumpResults source(jumps, [&](const StaticJumpResults::Overrides&) {
        ++analyses;
        Jumps fresh;
        for (int i = 0; i < 5; ++i)
            fresh.push_back(resultsJump("cmj", "", i));
        return fresh;
    });
    source_.setJumps({});
    JumpResultsServices services = resultsServices();
    // The usual services with just the source exchanged for the local one. The other members still
    // come from the fixture.
    JumpResultsServices own{
        source,           services.favourites, services.settings, services.preferences,
        services.dialogs, services.clock,      services.tags,     services.saveFiles};
    auto* page = place(new JumpResultsPage(own, openers()));
    // The third jump is chosen and edited by hand before the override: a tag, the archived mark
    // and a dip of 8. These edits sit on a record that the new analysis will replace.
    source.setChosenJumpIndex(2);
    source.jumpResults()[2]->tags = {"t-9"};
    source.jumpResults()[2]->isArchived = true;
    source.jumpResults()[2]->plotAnnotations.countermovementDepthPercent.rawValue = 8;
    source.setJumpTypeOverride(2, JumpType::sj);
    // Analysing is reported at once, while the analysis itself runs during the settling below.
    // This is the state in which the page covers its results.
    EXPECT_TRUE(source.isAnalysingFullDataset());
    settle();
    EXPECT_EQ(analyses, 1);
    // After the analysis the choice is back at the first jump. That one was not overridden, so
    // there is no banner until the third is chosen again.
    EXPECT_EQ(source.chosenJumpIndex(), 0);
    EXPECT_EQ(page->overrideBanner(), nullptr);
    // Fetched after the analysis: this is the new record at the same place, not the one that was
    // edited above.
    const Jump third = source.jumpResults()[2];
    EXPECT_TRUE(third->plotAnnotations.jumpTypeWasOverridden);
    EXPECT_EQ(third->tags, std::vector<std::string>{"t-9"});
    EXPECT_TRUE(third->isArchived);
    source.setChosenJumpIndex(2);
    settle();
    ASSERT_NE(page->overrideBanner(), nullptr);
    EXPECT_EQ(page->overrideBanner()->titleText(), "CMJ Overridden");
    EXPECT_EQ(page->overrideBanner()->palette().darkest, 0xFF0D47A1);
    saveScreenshot(window_->grab().toImage(), "jump_results_page_overridden");
    // On an overridden jump the button takes the override back. That needs an analysis of its own,
    // the second, after which the mark is gone.
    QTest::mouseClick(page->overrideBanner()->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(analyses, 2);
    EXPECT_FALSE(source.jumpResults()[2]->plotAnnotations.jumpTypeWasOverridden);
    // The page uses the local source and services, which end with this function, while the window
    // would keep the page beyond that. It has to go first.
    delete page;
}

// "Tags" is offered over the records of an analysis that is about to replace them: what the
// dialog applies goes to the jumps the page lists when "Apply to all" is pressed.
TEST_F(JumpResultsPageTest, TagsForAllOpenedWhileAnalysingGoToTheJumpsListedAtApply) {
    source_.setJumps({resultsJump("cmj", "", 0), resultsJump("cmj", "", 1)});
    source_.setAnalysing(true);
    JumpResultsPage* page = openPage();
    ASSERT_NE(page->analysingView(), nullptr);
    // Opened while the old records are still listed. Two new records with the same detected
    // indexes follow, so a dialog that had kept its first list would tag jumps that nobody shows
    // any more.
    TagsForAllDialog* dialog = openTagsForAll(*page);
    ASSERT_NE(dialog, nullptr);

    // The analysis ends behind the dialog: the records it opened over are gone.
    const Jumps fresh{resultsJump("cmj", "", 0), resultsJump("cmj", "", 1)};
    source_.setJumps(fresh);
    source_.setAnalysing(false);
    settle();
    ASSERT_EQ(page->analysingView(), nullptr);

    runDetached(dialog->dropdown()->changeSelection({"t-1", "t-2"}), "test", "change");
    settle();
    // Pressed only after the records have changed, which is the moment that counts: the tags must
    // be on the jumps listed now.
    dialog->apply();
    settle();
    for (const Jump& jump : source_.jumpResults())
        EXPECT_EQ(jump->tags, (std::vector<std::string>{"t-1", "t-2"}));
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

// The first full analysis after the stop runs while the page lists the live jumps of the
// windows: "Tags" for all applied then goes to them, and the analysis that replaces them gives
// the tags to the jumps it finds at the same takeoffs, so that what the dialog closed on as
// done is kept. The live analysis and the full one are the real ones, on a worker the test
// answers.
TEST_F(JumpResultsPageTest, TagsForAllAppliedDuringTheFirstAnalysisReachTheAnalysedJumps) {
    ForceDataContainer container(clock_);
    test::RecordingAnalysisChoice choice;
    auto executor = std::make_unique<test::ManualJumpAnalysisExecutor>();
    // The reference is taken before the pointer is moved into the provider. Moving a unique_ptr
    // does not move the object, so the test can still tell the worker when to answer.
    test::ManualJumpAnalysisExecutor& worker = *executor;
    LiveJumpAnalysisProvider live(container, choice, clock_, nullptr, std::move(executor));
    ProviderJumpResultsSource<LiveJumpAnalysisProvider> source(live);
    const auto plate = test::plateAt();
    container.startLogging(plate);
    settle();
    synthetic::RecordingBuilder recording(78, 960);
    // Quiet standing comes before the first jump and after each one, so the three flights stay
    // apart. They are what the later counts of 3 refer to.
    recording.stand(2.0);
    for (const double flight : {0.50, 0.53, 0.48}) {
        recording.jump({.flightTime = flight});
        recording.stand(4.0);
    }
    // While the samples come in, the callback lets the worker answer the live windows. Without
    // these answers there would be no live jumps for the page to list.
    test::feed(container, plate, test::samplesOf(recording.noise(2.0).build()), 10,
               [&] { worker.runAllWindows(); });
    ASSERT_EQ(live.jumpResults().size(), 3u);
    container.stopLogging();
    settle();
    // After the stop the provider waits for a step of the clock before the full analysis starts.
    // The recording then lies with the worker unanswered, which holds the provider in its
    // analysing state for as long as the test needs.
    clock_.advance(LiveJumpAnalysisProvider::stopWaitStep);
    ASSERT_TRUE(live.isAnalysingFullDataset());
    ASSERT_EQ(worker.recordings.size(), 1u);

    const JumpResultsServices services = resultsServices();
    JumpResultsServices own{
        source,           services.favourites, services.settings, services.preferences,
        services.dialogs, services.clock,      services.tags,     services.saveFiles};
    auto* page = place(new JumpResultsPage(own, openers()));
    ASSERT_NE(page->analysingView(), nullptr);
    TagsForAllDialog* dialog = openTagsForAll(*page);
    ASSERT_NE(dialog, nullptr);
    runDetached(dialog->dropdown()->changeSelection({"t-1", "t-2"}), "test", "change");
    settle();
    // The tags go to the live jumps here, and the dialog closes as if the work were done. The full
    // analysis has not been answered yet.
    dialog->apply();
    settle();
    EXPECT_TRUE(host_->openDialogs().isEmpty());

    // Now the worker answers, and analysed jumps take the place of the live ones. The tags have to
    // come over with them.
    worker.runNextRecording();
    settle();
    ASSERT_EQ(page->analysingView(), nullptr);
    ASSERT_NE(page->resultView(), nullptr);
    const Jumps& jumps = live.jumpResults();
    ASSERT_EQ(jumps.size(), 3u);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        // An index equal to the place in the list marks a jump from the full analysis, so the tags
        // below are not being read from the old live records.
        EXPECT_EQ(jumps[i]->jumpIndex, static_cast<std::int64_t>(i)) << "an analysed jump";
        EXPECT_EQ(jumps[i]->tags, (std::vector<std::string>{"t-1", "t-2"})) << i;
    }
    // The page uses the adapter, the provider and the container, which are all locals, so it must
    // be gone before they are.
    delete page;
}

// The page of an administrator of two organisations, with the organisation provider and the
// tag library against vg-cloud's demo organisations.
class JumpTagsAcrossOrganisationsTest : public JumpResultsPageTest {
  protected:
    JumpTagsAcrossOrganisationsTest() {
        account_.signIn("admin@vigrant.example", "admin-demo");
        // The sign-in alone is not enough: the organisation has to be there before a test asks for
        // its tag library or switches to another.
        account_.waitForOrganisation();
    }

    // The page over three jumps, its choosers on the organisation's tag library.
    JumpResultsPage* openTaggedPage() {
        source_.setJumps(
            {resultsJump("cmj", "", 0), resultsJump("cmj", "", 1), resultsJump("cmj", "", 2)});
        const JumpResultsServices services = resultsServices();
        // The services of the base fixture, with the tag chooser exchanged: it gets the account's
        // tag library in place of the empty one. The other members are passed on unchanged.
        const JumpResultsServices own{
            services.source,
            services.favourites,
            services.settings,
            services.preferences,
            services.dialogs,
            services.clock,
            TagChooserServices{account_.tags(), *host_, launcher_, services.tags.portalUrl},
            services.saveFiles};
        return place(static_cast<JumpResultsPage*>(jumpResultsPageFactory(own, openers())()));
    }

    // Describes the page to the shared tag checks through functions, so that they need not know
    // jumps. The functions hold the page by reference and must not be called after it is deleted.
    test::TaggedTrials trialsOf(JumpResultsPage& page) {
        return {3,
                [this, &page](int jump) -> TagTrialDropdown* {
                    // A jump's chooser exists in the details of the chosen jump, so the card is
                    // clicked first. If the click did not choose the jump, null comes back instead
                    // of another jump's chooser. Asking for the next jump may replace the details,
                    // so the pointer should not be kept across calls.
                    QTest::mouseClick(page.resultView()->picker()->cards()[jump], Qt::LeftButton);
                    settle();
                    if (source_.chosenJumpIndex() != jump || !page.resultView()->details())
                        return nullptr;
                    return page.resultView()->details()->tagDropdown();
                },
                [this](int jump) { return source_.jumpResults()[jump]->tags; },
                [&page] { return page.header()->tagsForAllButton(); }};
    }

    test::AccountRig account_{clock_, QString::fromUtf8(VG_DEMO_SEED)};
};

TEST_F(JumpTagsAcrossOrganisationsTest, ATagSetInAnotherOrganisationKeepsTheFirstOnesTags) {
    // The same promise is checked for both ways of setting tags, each on a page of its own.
    for (const auto& [name, way] : {std::pair{"one jump's chooser", test::TagWay::oneChooser},
                                    std::pair{"tags for all", test::TagWay::tagsForAll}}) {
        SCOPED_TRACE(name);
        // The check moves between organisations, so the second round may start in the wrong one.
        // Switching happens just when it is needed.
        if (account_.tags().organisationId() != "north-valley")
            ASSERT_TRUE(account_.switchOrganisation("north-valley"));
        JumpResultsPage* page = openTaggedPage();
        ASSERT_NO_FATAL_FAILURE(
            test::expectTagsKeptAcrossOrganisations(account_, trialsOf(*page), way));
        // Removed before the next round, so that its clicks go to the new page and not to one left
        // lying in the window.
        delete page;
    }
}

// While the organisation's tag library cannot be loaded, a jump's chooser says that the jump
// keeps its tags (a later save stores them), and how many: in German too, in the details'
// panel of fixed height, cut nowhere.
TEST_F(JumpTagsAcrossOrganisationsTest, WhileTheLibraryCannotBeLoadedAJumpSaysItKeepsItsTags) {
    // The language is loaded before the page is built, so its texts are German from the start.
    scope_.load(Locale("de"));
    JumpResultsPage* page = openTaggedPage();
    const test::TaggedTrials jumps = trialsOf(*page);
    TagTrialDropdown* second = jumps.chooserOf(1);
    ASSERT_NE(second, nullptr);
    // The tags are set while the library can still be loaded, as afterwards there would be nothing
    // to choose from.
    ASSERT_NO_FATAL_FAILURE(test::chooseTags(*second, {"tag-baseline", "tag-pre"}));
    // The fault answers two requests for the library, one for each of the switches below, so the
    // first organisation's library is missing too after coming back.
    account_.cloud.addFault(QJsonObject{{"path", "/tag_library\\.json$"},
                                        {"status", 503},
                                        {"times", 2},
                                        {"body", QJsonObject{{"error", "down"}}}});
    // Away and back: neither library comes.
    account_.switchOrganisation("harbour-city");
    account_.switchOrganisation("north-valley");
    ASSERT_EQ(account_.tags().organisationId(), "north-valley");
    ASSERT_EQ(account_.tags().libraryState(), TagsProvider::LibraryState::failed);
    // The first jump has no tags and gets the plain message. The second has two, so its message
    // adds that they are kept and how many there are; it is also the longer text that has to fit.
    const std::vector<std::pair<int, QString>> said{
        {0, "Tags konnten nicht geladen werden"},
        {1, "Tags konnten nicht geladen werden; die 2 Tags dieses Versuchs bleiben erhalten."}};
    for (const auto& [jump, text] : said) {
        TagTrialDropdown* chooser = jumps.chooserOf(jump);
        ASSERT_NE(chooser, nullptr);
        auto* field = chooser->findChild<QLabel*>("placeholder");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), text);
        EXPECT_TRUE(test::writtenWhole(*field)) << jump;
        auto* panel = page->resultView()->details()->findChild<QWidget*>("jump_info_panel");
        ASSERT_NE(panel, nullptr);
        // The panel's height is fixed and does not grow with the text, so the whole chooser has to
        // lie inside it, measured in the panel's own coordinates.
        EXPECT_TRUE(
            panel->rect().contains(QRect(chooser->mapTo(panel, QPoint(0, 0)), chooser->size())))
            << jump;
    }
    // The message is not the only thing that has to be right: the record must still hold both
    // tags, since a later save reads them from there.
    EXPECT_EQ(source_.jumpResults()[1]->tags,
              (std::vector<std::string>{"tag-baseline", "tag-pre"}));
    saveScreenshot(window_->grab().toImage(), "jump_results_page_tags_not_loaded_de");
    delete page;
}

// --- fullscreen dialog and events picker ---

TEST_F(JumpResultsViewTest, FullscreenDialogOffersLoopsForCmjOnly) {
    // For these types the list has the force-time entry alone, as the loop graphs belong to the
    // CMJ.
    for (const std::string type : {"sj", "dj", "cmrj"}) {
        JumpFullscreenDialog dialog(services(), resultsJump(type), false, ForceUnit::newton, false);
        EXPECT_EQ(dialog.graphTypeDropdown()->count(), 1) << type;
        EXPECT_EQ(dialog.graphTypeDropdown()->itemText(0), "Force-Time");
    }
    auto* dialog = place(
        new JumpFullscreenDialog(services(), resultsJump("cmj"), false, ForceUnit::newton, false));
    ASSERT_EQ(dialog->graphTypeDropdown()->count(), 3);
    EXPECT_EQ(dialog->trackball().decimals, 1);
    EXPECT_EQ(dialog->zoomPan().mode, ZoomMode::x);
    ASSERT_NE(dialog->forceTimeGraph(), nullptr);
    saveScreenshot(window_->grab().toImage(), "jump_fullscreen_cmj");

    // The key stands for the chart now shown. It has to change with the graph type and must stay
    // the same when the type already shown is set again.
    const ChartKey before = dialog->chartKey();
    dialog->setGraphType(JumpGraphType::forceVelocity);
    settle();
    EXPECT_NE(dialog->loopGraph(), nullptr);
    // Phases and events are marked on the force-time graph, so both pickers go away with it. The
    // zoom then works in both directions and not just along x.
    EXPECT_EQ(dialog->annotationsPicker(), nullptr);
    EXPECT_EQ(dialog->phasesPicker(), nullptr);
    EXPECT_EQ(dialog->zoomPan().mode, ZoomMode::xy);
    EXPECT_EQ(dialog->trackball().decimals, 2);
    EXPECT_EQ(dialog->trackball().xSuffix, " m/s");
    EXPECT_FALSE(dialog->chartKey() == before);
    saveScreenshot(window_->grab().toImage(), "jump_fullscreen_cmj_force_velocity");
    // The type shown again changes nothing.
    const ChartKey loopKey = dialog->chartKey();
    dialog->setGraphType(JumpGraphType::forceVelocity);
    EXPECT_TRUE(dialog->chartKey() == loopKey);
    dialog->setGraphType(JumpGraphType::forceTime);
    settle();
    EXPECT_NE(dialog->forceTimeGraph(), nullptr);
    // The five phases of a CMJ are still selected after the way through the loop graph, although
    // the phases picker was gone in between.
    EXPECT_EQ(dialog->phaseSelection().selection().size(), 5u);
}

TEST_F(JumpResultsViewTest, TheGraphCardOpensTheJumpDialogThroughTheHost) {
    window_->resize(800, 600);
    SingleJumpGraph* card =
        place(new SingleJumpGraph(services(), resultsJump("dj"), false, ForceUnit::newton));
    // place() has stretched the card over the window, so it is made small again. The click at
    // (200, 120) is in the card's own coordinates and falls near its middle.
    card->setGeometry(20, 20, 420, 240);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 120));
    ASSERT_EQ(host_->openDialogs(), QStringList{JumpFullscreenDialog::dialogName});
    auto* dialog = qobject_cast<JumpFullscreenDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    // 32 from the window's edges, on the dialog colour; a DJ's events picker offers its RFD
    // windows.
    EXPECT_EQ(dialog->geometry(), QRect(32, 32, 800 - 64, 600 - 64));
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor::fromRgba(0xFF1E293B));
    EXPECT_NE(dialog->annotationsPicker(), nullptr);
    // The zoom hint is the shared info button with its constrained explanation.
    auto* zoomHint = dialog->findChild<InfoIconButton*>("graph_zoom_info");
    ASSERT_NE(zoomHint, nullptr);
    EXPECT_EQ(zoomHint->tooltip()->message(), "Click & hold 2 sec to select zoom area");
    EXPECT_EQ(zoomHint->tooltip()->options().maxWidth, 300);
    // "Reset zoom" in words in both sizes: 14 px here, 12 px when compact.
    const auto resetButton = [](QWidget* in) {
        return in->findChild<QPushButton*>("jump_reset_zoom");
    };
    ASSERT_NE(resetButton(dialog), nullptr);
    EXPECT_EQ(resetButton(dialog)->text(), "Reset zoom");
    EXPECT_TRUE(resetButton(dialog)->styleSheet().contains("font-size: 14px"));
    QTest::mouseClick(dialog->findChild<QToolButton*>("jump_fullscreen_close"), Qt::LeftButton);
    EXPECT_TRUE(host_->openDialogs().isEmpty());

    // A window of 600 or less: 8 from the edges and a chart at most 400 high.
    window_->resize(600, 700);
    settle();
    // Opened by the static function this time, which puts the dialog on the host as the card's
    // click did. The window is exactly 600 wide, so the limit itself already counts as small.
    JumpFullscreenDialog::open(services(), resultsJump("cmj"), false, ForceUnit::newton, true);
    auto* compact = qobject_cast<JumpFullscreenDialog*>(host_->topDialog());
    ASSERT_NE(compact, nullptr);
    settle();
    EXPECT_EQ(compact->geometry().left(), 8);
    ASSERT_NE(compact->forceTimeGraph(), nullptr);
    EXPECT_LE(compact->forceTimeGraph()->height(), 400);
    ASSERT_NE(resetButton(compact), nullptr);
    EXPECT_EQ(resetButton(compact)->text(), "Reset zoom");
    EXPECT_TRUE(resetButton(compact)->styleSheet().contains("font-size: 12px"));
    saveScreenshot(window_->grab().toImage(), "jump_fullscreen_compact");
    host_->closeAllDialogs();
}

// A click on the fullscreen graph's ⓘ explains the zoom at once, and the explanation stays
// while the pointer rests on the icon; it goes when the pointer leaves.
TEST_F(JumpResultsViewTest, TheFullscreenZoomHintExplainsOnAClick) {
    window_->resize(800, 600);
    SingleJumpGraph* card =
        place(new SingleJumpGraph(services(), resultsJump("cmj"), false, ForceUnit::newton));
    card->setGeometry(20, 20, 420, 240);
    ASSERT_TRUE(test::clickAsUser(*card));
    auto* dialog = qobject_cast<JumpFullscreenDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    auto* zoomHint = dialog->findChild<InfoIconButton*>("graph_zoom_info");
    ASSERT_NE(zoomHint, nullptr);
    ConstrainedTooltip* tip = zoomHint->tooltip();
    ASSERT_TRUE(test::clickAsUser(*zoomHint));
    // Checked without moving the clock: a click has to explain at once, without the wait that
    // resting on an icon needs.
    ASSERT_TRUE(tip->isTooltipVisible());
    EXPECT_EQ(tip->tooltipLabel()->text(), "Click & hold 2 sec to select zoom area");
    EXPECT_EQ(host_->openDialogs(), QStringList{JumpFullscreenDialog::dialogName});
    saveScreenshot(tip->tooltipLabel()->grab().toImage(), "jump_fullscreen_zoom_hint");
    // Two seconds with the pointer still on the icon must not take the explanation away.
    clock_.advance(2000ms);
    EXPECT_TRUE(tip->isTooltipVisible());
    // The window is 600 high and the dialog keeps 32 from its edges, so it ends at 568. A pointer
    // at y 590 has left the icon and the dialog, and the tooltip goes after its exit delay.
    QTest::mouseMove(window_->windowHandle(), QPoint(400, 590));
    clock_.advance(ConstrainedTooltip::exitDelay);
    EXPECT_FALSE(tip->isTooltipVisible());
    host_->closeAllDialogs();
}

TEST_F(JumpResultsViewTest, SelectionsStartFromDefaultsAndAreSavedAtOnce) {
    {
        // The dialogs live in a block of their own. They are gone before the next one is built, so
        // what that one starts with can come only from the settings.
        JumpFullscreenDialog cmj(services(), resultsJump("cmj"), false, ForceUnit::newton, false);
        EXPECT_EQ(cmj.phaseSelection().selection(),
                  PhaseKeySet({"unweighting", "braking", "propulsive", "flight", "landing"}));
        EXPECT_EQ(cmj.annotationSelection().selection(), PhaseKeySet({"p1", "p2"}));
        JumpFullscreenDialog dj(services(), resultsJump("dj"), false, ForceUnit::newton, false);
        EXPECT_EQ(dj.phaseSelection().selection(),
                  PhaseKeySet({"braking", "propulsive", "flight", "landing"}));
        EXPECT_TRUE(dj.annotationSelection().selection().empty());

        // Unticking every phase saves the empty set.
        cmj.phaseSelection().assign({});
        // An empty set is not the same as nothing stored. The first means that the user wants no
        // phase, the second would bring the defaults back, so the new dialog below has to start
        // empty and not with five phases.
        EXPECT_EQ(settings_->getEnabledPhases(JumpType::cmj), std::optional(PickerKeySet{}));
        cmj.annotationSelection().assign({"p1", "takeoff_time"});
        EXPECT_EQ(settings_->getEnabledAnnotations(JumpType::cmj),
                  std::optional(PickerKeySet{"p1", "takeoff_time"}));
    }
    JumpFullscreenDialog again(services(), resultsJump("cmj"), false, ForceUnit::newton, false);
    EXPECT_TRUE(again.phaseSelection().selection().empty());
    EXPECT_EQ(again.annotationSelection().selection(), PhaseKeySet({"p1", "takeoff_time"}));
    // A CMRJ reads what CMJ stored.
    JumpFullscreenDialog cmrj(services(), resultsJump("cmrj"), false, ForceUnit::newton, false);
    EXPECT_TRUE(cmrj.phaseSelection().selection().empty());

    // Events switched off: nothing is marked, the selection stays.
    ASSERT_NE(again.forceTimeGraph(), nullptr);
    EXPECT_EQ(again.forceTimeGraph()->options().selectedAnnotationKeys.size(), 2u);
    settings_->setShowAnnotations(JumpType::cmj, false);
    settle();
    // The graph is asked for again because the setting may have replaced it. Its marked keys are
    // empty now, while the dialog's selection keeps both for when events are switched on again.
    ASSERT_NE(again.forceTimeGraph(), nullptr);
    EXPECT_TRUE(again.forceTimeGraph()->options().selectedAnnotationKeys.empty());
    EXPECT_EQ(again.annotationSelection().selection(), PhaseKeySet({"p1", "takeoff_time"}));
}

TEST_F(JumpResultsViewTest, EventsPickerCountsGroupsAndClears) {
    // Four keys are selected, but just "p1" is among those offered below. The others are there to
    // show how the picker counts and clears keys that have no row.
    PhaseSelectionScope selection(PhaseKeySet{"p1", "not_offered_here", "x", "y"});
    PlotAnnotation takeoff;
    takeoff.key = "takeoff_time";
    takeoff.name = "Takeoff";
    takeoff.phase = "flight";
    // This one has no name and its phase starts with a capital letter. Group names are matched
    // exactly, so it belongs to "Other" and not to "Eccentric".
    PlotAnnotation odd;
    odd.key = "odd_event";
    odd.phase = "Eccentric";
    auto* picker = place(new AnnotationsPicker({takeoff, odd}, {"p1"}, selection, JumpType::cmj,
                                               false, settings_.get()));
    // n counts every selected key, so it can exceed m.
    EXPECT_EQ(picker->counterText(), "4/3");
    EXPECT_TRUE(picker->isActive());
    // Brought down from the whole window to its natural size, so the picture and the popup start
    // from a trigger as it normally looks.
    picker->setGeometry(QRect(QPoint(20, 20), picker->sizeHint()));
    AnnotationsPopup* popup = picker->openPopup();
    settle();
    saveScreenshot(picker->grab().toImage(), "annotations_picker_trigger");
    EXPECT_EQ(popup->sectionTitles(), (QStringList{"Flight", "Other", "Sub-phases"}));
    EXPECT_EQ(popup->rowKeys(), (std::vector<std::string>{"takeoff_time", "odd_event", "p1"}));
    EXPECT_EQ(AnnotationsPopup::groupTitleFor(std::string("Eccentric")), "Other");
    EXPECT_EQ(AnnotationsPopup::groupTitleFor(std::string("eccentric")), "Eccentric");
    saveScreenshot(popup->window()->grab().toImage(), "annotations_picker_popup");

    // Showing off: the rows are dimmed, the selection stays and still changes.
    settings_->setShowAnnotations(JumpType::cmj, false);
    settle();
    EXPECT_FALSE(picker->isActive());
    // Switching events off touches the display alone: the four keys from the start are still
    // selected.
    EXPECT_EQ(selection.selection().size(), 4u);
    ASSERT_EQ(popup->rows().size(), 3u);
    EXPECT_TRUE(popup->rows()[0]->isDimmed());
    // The dimmed row is still a working one: its box adds "takeoff_time" to the selection while
    // events are off.
    popup->rows()[0]->checkBox()->click();
    EXPECT_TRUE(selection.selection().contains("takeoff_time"));

    EXPECT_TRUE(popup->clearAllButton()->isEnabled());
    // Clearing empties the whole selection, including the three keys without a row. If it removed
    // the offered ones alone, the counter would stay at 3/3 and not drop to 0/3.
    QTest::mouseClick(popup->clearAllButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(selection.selection().empty());
    EXPECT_FALSE(popup->clearAllButton()->isEnabled());
    EXPECT_EQ(picker->counterText(), "0/3");
}

}  // namespace
}  // namespace vg

#include "jump_results_page_test.moc"
