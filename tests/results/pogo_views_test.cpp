// The pogo result views: the hop card, the metric columns, the average and hop tables with
// their edits, the summary, the pogo force graph and the view that composes them.
#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include "account/cloud_database.h"
#include "account/locale_provider.h"
#include "account/tags_provider.h"
#include "core/metric_definitions.h"
#include "core/raw_data.h"
#include "core/single_jump_result.h"
#include "graph_test_fixture.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/asset_locator.h"
#include "platform/http_client.h"
#include "platform/urls.h"
#include "results/no_graph_data_widget.h"
#include "results/pogo_avg_jump_metrics_box.h"
#include "results/pogo_jump_analysis_view.h"
#include "results/pogo_jump_graph.h"
#include "results/pogo_metric_columns.h"
#include "results/pogo_result_card.h"
#include "results/pogo_result_summary_box.h"
#include "results/pogo_single_jump_metrics_box.h"
#include "support/asset_files.h"
#include "support/pogo_fixtures.h"
#include "support/recording_file_launcher.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/info_icon_button.h"

namespace vg {
namespace {

// Serves as the token source of the tag library's list session. It has nothing to await, so the
// task is finished as soon as it is asked for and no test depends on a sign-in.
QCoro::Task<QString> pogoViewsNoToken() {
    co_return QString();
}

// Metrics not named in the map stay unset, which several tests rely on to check missing values.
// The sample positions follow from the number, so hop 3 spans 300 to 350 and consecutive hops do
// not overlap. The number is 64 bits wide because the long-number test passes 2147483647, and a
// hundred times that no longer fits 32 bits.
PogoSingleJumpResult pogoHop(std::int64_t number, std::map<PogoMetricKey, double> values) {
    PogoSingleJumpMetricTable table;
    for (const auto& [key, value] : values)
        table.metric(key).rawValue = value;
    return PogoSingleJumpResult(number, 100 * number, 100 * number + 50, std::move(table));
}

// Keeps the chart's own order and passes over series of other kinds, so index 2 is the total when
// both plates are drawn. The lines belong to the chart, and the pointers are good only as long as
// the graph lives.
std::vector<QLineSeries*> pogoLines(const ChartPanel& panel) {
    std::vector<QLineSeries*> lines;
    for (QAbstractSeries* series : panel.chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            lines.push_back(line);
    return lines;
}

// The views over English texts and pogo definitions, an empty tag library and the window's
// dialog host.
class PogoViewsTest : public test::GraphTest {
  protected:
    PogoViewsTest()
        : database_(Urls(), HttpClient(clock_)),
          tags_(database_, ListSession{[] { return pogoViewsNoToken(); }, [] { return QString(); }},
                signIns_, clock_) {
        // The definitions go into static storage, from which the column explanations and the hop
        // metric names are later read, so they have to be loaded before a view is built.
        for (const auto kind : {MetricDefinitionKind::pogoMetricTable,
                                MetricDefinitionKind::pogoSingleJumpMetricTable})
            MetricDefinitions::load(kind, test::definitionDocument(kind));
        tags_.clearOrganization();
        // PogoJumpAnalysisView gets no unit as an argument, only the services that carry these
        // settings, so the units are fixed here for its tests.
        settings_->updateSelectedUnit(ForceUnit::newton);
        settings_->updateSelectedJumpHeightUnit(DistanceUnit::cm);
        // Wide enough for the view's 20 px margins around the graph; at 500 px it takes the tight
        // ones.
        window_->resize(1000, 900);
    }

    // Puts a new bundle together on each call from the fixture's own members. The same dialog host
    // goes in twice, once for the tag chooser and once for the views themselves.
    PogoResultsServices services() {
        return {*settings_, clock_,
                TagChooserServices{tags_, *host_, launcher_, QUrl("http://127.0.0.1/portal/")},
                *host_, saveFiles_};
    }

    // Lays the widget over the whole window, shows it and lets the window settle, so that sizes
    // and children can be read straight after the call. The window becomes the parent and with
    // that the owner. A test that places a second widget deletes the first one beforehand, since
    // both would cover the same area.
    template <class W>
    W* place(W* widget) {
        widget->setParent(window_.get());
        widget->setGeometry(window_->rect());
        widget->show();
        settle();
        return widget;
    }

    CloudDatabase database_;
    // Nobody signs in here.
    SignInSession signIns_;
    // Has to stay below database_ and signIns_: members are built in the order of their
    // declaration, and this constructor takes both.
    TagsProvider tags_;
    test::RecordingFileLauncher launcher_;
};

TEST_F(PogoViewsTest, TheCardShowsNumberStanceHeightAndIndicesAndGrowsWithTheTextUpTo16) {
    struct Case {
        double left;
        std::optional<double> right;
        DistanceUnit unit;
        double textScale;
        const char* stance;
        const char* height;
        const char* unitText;
        int side;
    };
    // The side is 90 px times the text scale, with the scale held between 1 and 1.6: 1.3 gives
    // 117, 2.0 gives 144 and 0.8 stays at 90. The heights all come from 0.3124 m, which is 31.24
    // cm or 12.30 inches. Equal shares give no stance text, and a missing right share leaves the
    // hop to the left plate.
    const Case cases[] = {
        {0.10, 0.90, DistanceUnit::inches, 1.0, "Right", "12.3", "\"", 90},
        {0.5, 0.5, DistanceUnit::cm, 1.3, "", "31.2", " cm", 117},
        {0.9, 0.05, DistanceUnit::meters, 2.0, "Left", "0.312", " m", 144},
        {0.9, std::nullopt, DistanceUnit::meters, 0.8, "Left", "0.312", " m", 90},
    };
    int x = 10;
    for (const Case& c : cases) {
        std::map<PogoMetricKey, double> values{{PogoMetricKey::jumpHeight, 0.3124},
                                               {PogoMetricKey::rsi, 1.456},
                                               {PogoMetricKey::modifiedRsi, 0.8},
                                               {PogoMetricKey::fp1Contribution, c.left}};
        // In the fourth case the right share is left unset and not stored as zero, so the card
        // meets a value that is really missing.
        if (c.right)
            values[PogoMetricKey::fp2Contribution] = *c.right;
        const PogoSingleJumpResult hop = pogoHop(3, values);
        auto* card = new PogoResultCard(3, hop, c.unit, clock_, 1.6, c.textScale, window_.get());
        card->move(x, 10);
        card->show();
        x += card->width() + 10;
        EXPECT_EQ(card->numberText(), "#3");
        EXPECT_EQ(card->stanceText(), c.stance);
        EXPECT_EQ(card->heightValueText(), c.height);
        EXPECT_EQ(card->heightUnitText(), c.unitText);
        EXPECT_EQ(card->rsiText(), "RSI: 1.46");
        EXPECT_EQ(card->modifiedRsiText(), "mRSI: 0.80");
        // The widget is wider than its square by rightMargin, so the space to the next card is
        // part of the card's own width.
        EXPECT_EQ(card->size(), QSize(c.side + PogoResultCard::rightMargin, c.side));
        // These hops carry no flight time at all, and a missing one does not count as a large gap.
        EXPECT_EQ(card->warning(), nullptr);
    }
    // A hop without a left share stands on the right plate.
    EXPECT_EQ(PogoResultCard::determineStance(pogoHop(1, {})), Stance::RIGHT);

    // A flight of over a second is a gap between series, not a hop.
    auto* gap = new PogoResultCard(4,
                                   pogoHop(4, {{PogoMetricKey::flightTime, 1.2},
                                               {PogoMetricKey::fp1Contribution, 0.5},
                                               {PogoMetricKey::fp2Contribution, 0.5}}),
                                   DistanceUnit::cm, clock_, 1.6, 1.0, window_.get());
    gap->move(x, 10);
    gap->show();
    settle();
    ASSERT_NE(gap->warning(), nullptr);
    EXPECT_EQ(gap->warning()->tooltip()->message(),
              "This data has a large gap between jumps. Our algorithm is only intended for a "
              "single set of continuous jumps - We advise to retry");
    saveScreenshot(window_->grab(QRect(0, 0, x + 120, 170)).toImage(), "pogo_result_cards");
}

// The hop number is cut with "…" where the card has no room for it, at any text scale.
TEST_F(PogoViewsTest, TheCardCutsAHopNumberTooLongForIt) {
    struct Case {
        int number;
        double textScale;
        bool largeGap;
        const char* shown;  // none: cut
    };
    // The last two cases have the same number and the same warning for a large gap. It is cut on
    // the 90 px card of scale 1.0 but fits the 144 px card of scale 1.6, so the cut depends on the
    // room and not on a count of digits.
    const Case cases[] = {
        {7, 1.0, false, "#7"},
        {123456, 1.6, false, "#123456"},
        {2147483647, 1.0, true, nullptr},
        {2147483647, 1.6, true, "#2147483647"},
    };
    int x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::map<PogoMetricKey, double> values{{PogoMetricKey::fp1Contribution, 0.9},
                                               {PogoMetricKey::fp2Contribution, 0.1}};
        if (c.largeGap)
            values[PogoMetricKey::flightTime] = 1.2;
        auto* card = new PogoResultCard(c.number, pogoHop(c.number, values), DistanceUnit::cm,
                                        clock_, 1.6, c.textScale, window_.get());
        card->move(x, 10);
        card->show();
        // The cut depends on the width that the layout gives the label, so the text is read only
        // after the window has settled.
        settle();
        x += card->width() + 10;
        auto* number = card->findChild<QLabel*>("pogo_card_number");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), card->numberText());
        if (c.shown) {
            EXPECT_EQ(card->numberText(), c.shown);
        } else {
            // Without its last character, the "…", the text must be the beginning of the full
            // number: digits are dropped from the end and the rest stays unchanged.
            EXPECT_TRUE(card->numberText().endsWith(QStringLiteral("\u2026")))
                << card->numberText().toStdString();
            EXPECT_TRUE(QStringLiteral("#2147483647").startsWith(card->numberText().chopped(1)));
        }
        // Two limits are needed. The text has to fit inside its label, and the label's right edge
        // has to stay left of the margin strip; the first check alone would also pass for a label
        // that runs off the card.
        EXPECT_LE(number->fontMetrics().horizontalAdvance(number->text()),
                  number->contentsRect().width());
        EXPECT_LE(number->mapTo(card, QPoint(number->width(), 0)).x(),
                  card->width() - PogoResultCard::rightMargin);
    }
    saveScreenshot(window_->grab(QRect(0, 0, x, 170)).toImage(), "pogo_result_cards_long_numbers");
}

TEST_F(PogoViewsTest, MetricColumnsFormatEveryValueAndKeepThePeakForceInNewtons) {
    PogoSingleJumpMetricTable table;
    const std::map<PogoMetricKey, double> values{
        {PogoMetricKey::jumpHeight, 0.31234},  {PogoMetricKey::rsi, 1.234},
        {PogoMetricKey::modifiedRsi, 0.5678},  {PogoMetricKey::power, 2345.6},
        {PogoMetricKey::bodyweight, 784.8},    {PogoMetricKey::contactTime, 0.2},
        {PogoMetricKey::flightTime, 0.31},     {PogoMetricKey::fp1Contribution, 0.5},
        {PogoMetricKey::fp2Contribution, 0.5}, {PogoMetricKey::peakForce, 2000.4}};
    for (const auto& [key, value] : values)
        table.metric(key).rawValue = value;
    const auto texts = CloudModelsLocalizations::of();
    EXPECT_EQ(pogo_columns::headers(*texts),
              QStringList({"Jump Height", "RSI", "mRSI", "Power", "Power/BW", "Contact Time",
                           "Flight Time", "L/R contribution", "Peak Force"}));
    struct Case {
        DistanceUnit unit;
        const char* height;
    };
    for (const Case& c : {Case{DistanceUnit::meters, "0.312 m"}, Case{DistanceUnit::cm, "31.2 cm"},
                          Case{DistanceUnit::inches, "12.3 in"}}) {
        // The distance unit changes the first cell only; no force unit is passed, so the peak
        // force has none to follow. Power per body weight first turns the weight into a mass:
        // 784.8 N / 9.81 = 80 kg, and 2345.6 W / 80 kg = 29.32 W/kg.
        const QStringList cells = pogo_columns::cells(table, c.unit, *texts);
        EXPECT_EQ(cells, QStringList({c.height, "1.23", "0.57", "2346 W", "29.32 W/kg", "0.200 s",
                                      "0.310 s", "50/50 %", "2000 N"}));
    }
    // Without a body weight the power per kilogram is 0; missing values count as 0.
    const QStringList empty =
        pogo_columns::cells(PogoSingleJumpMetricTable(), DistanceUnit::cm, *texts);
    EXPECT_EQ(empty[4], "0.00 W/kg");
    EXPECT_EQ(empty[7], "0/0 %");
    // The headers explain themselves from the loaded definitions.
    const QStringList explanations = pogo_columns::explanations(PogoSingleJumpMetricTable());
    ASSERT_EQ(explanations.size(), pogo_columns::count);
    EXPECT_FALSE(explanations[0].isEmpty());
    // Column 7 shows two metrics, the left and the right contribution, so its explanation carries
    // a separator between two parts.
    EXPECT_TRUE(explanations[7].contains(" / "));
}

TEST_F(PogoViewsTest, TheStepperFollowsTheIncludedHopsAndRecalculatesTheAverages) {
    auto results = test::pogoResults(6);
    ASSERT_EQ(results->jumps.size(), 6u);
    int changes = 0;
    // Five of six included: the count (5) may not go above the included hops.
    results->excludedJumpIndices.insert(results->jumps[0].numberInSequence);
    // The test changes the excluded set directly, past the box and its callbacks, so the averages
    // are recalculated by hand before a box reads them.
    results->recalculateAverages();
    auto* box = place(new PogoAvgJumpMetricsBox(
        DistanceUnit::cm, results, [&] { ++changes; }, clock_));
    ASSERT_FALSE(box->isEmpty());
    EXPECT_EQ(box->countLabel()->text(), "5");
    EXPECT_TRUE(box->minusButton()->isEnabled());
    EXPECT_FALSE(box->plusButton()->isEnabled());
    // The box works on the record it shares with the test: after one click the new count stands in
    // results itself, and the callback has run exactly once.
    box->minusButton()->click();
    EXPECT_EQ(results->avgCount, 4);
    EXPECT_EQ(changes, 1);
    delete box;

    // One hop included: neither button moves the count off 1.
    auto single = test::pogoResults(3);
    single->avgCount = 1;
    for (std::size_t i = 1; i < single->jumps.size(); ++i)
        single->excludedJumpIndices.insert(single->jumps[i].numberInSequence);
    single->recalculateAverages();
    // The empty callback is enough here, because no button of this box is clicked.
    auto* one = place(new PogoAvgJumpMetricsBox(DistanceUnit::cm, single, {}, clock_));
    EXPECT_FALSE(one->minusButton()->isEnabled());
    EXPECT_FALSE(one->plusButton()->isEnabled());
    delete one;

    // Everything excluded: no averages, no box.
    for (const auto& hop : single->jumps)
        single->excludedJumpIndices.insert(hop.numberInSequence);
    single->recalculateAverages();
    auto* none = place(new PogoAvgJumpMetricsBox(DistanceUnit::cm, single, {}, clock_));
    EXPECT_TRUE(none->isEmpty());
    // A box with nothing to show shrinks to 0 by 0, so it takes up no space in a layout.
    EXPECT_EQ(none->size(), QSize(0, 0));
    // The body weight goes with the averages. Results from the same fixture do show a weight in
    // the summary test, but with all hops excluded the text falls back to this one.
    EXPECT_EQ(PogoResultSummaryBox::bodyweightText(*single, ForceUnit::newton), "Not detected");
}

TEST_F(PogoViewsTest, UncheckingAHopExcludesItAndCheckingItIncludesItAgain) {
    auto results = test::pogoResults(4);
    int changes = 0;
    auto* box = place(new PogoSingleJumpMetricsBox(
        DistanceUnit::cm, results, [&] { ++changes; }, clock_));
    ASSERT_EQ(box->rowCount(), 4);
    // Exclusions are stored under the hop's number in the sequence, not under its row, so the row
    // index has to be translated before the set is looked up.
    const std::int64_t second = results->jumps[1].numberInSequence;
    EXPECT_TRUE(box->checkBox(1)->isChecked());
    // setChecked emits toggled but not clicked. The box therefore has to follow the state of the
    // check box; if it listened for clicks, neither edit here would reach the record.
    box->checkBox(1)->setChecked(false);
    EXPECT_TRUE(results->excludedJumpIndices.contains(second));
    box->checkBox(1)->setChecked(true);
    EXPECT_FALSE(results->excludedJumpIndices.contains(second));
    EXPECT_EQ(changes, 2);
    // Cell 0 is the jump height in the chosen unit and cell 8 the peak force, the first and the
    // last column.
    EXPECT_TRUE(box->cellTexts(0)[0].endsWith(" cm"));
    EXPECT_TRUE(box->cellTexts(0)[8].endsWith(" N"));
    // The always-on bar is the thin styled one of the average box, not Qt's stippled default.
    auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("pogo_single_scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->height(), pogo_columns::scrollBarHeight);
    EXPECT_TRUE(scroll->styleSheet().contains("QScrollBar::handle:horizontal"));
    box->resize(320, box->height());
    // The new size reaches the children through events, so these are processed before the picture
    // is taken.
    QApplication::processEvents();
    saveScreenshot(box->grab().toImage(), QStringLiteral("pogo_single_jumps_narrow"));
    delete box;

    auto* empty =
        place(new PogoSingleJumpMetricsBox(DistanceUnit::cm, test::pogoResults(0), {}, clock_));
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->size(), QSize(0, 0));
}

TEST_F(PogoViewsTest, TheSummaryLeavesOutTheBodyWeightWhenHiddenAndShowsItInTheUnit) {
    auto results = test::pogoResults(5);
    auto* shown =
        place(new PogoResultSummaryBox(results, ForceUnit::kilogram, false, services(), {}, {}));
    ASSERT_EQ(shown->columnCount(), 4);
    EXPECT_EQ(shown->heading(0), "Jumps found");
    EXPECT_EQ(shown->cellText(0), "5");
    EXPECT_EQ(shown->heading(1), "Leg stance");
    EXPECT_EQ(shown->cellText(1), "Dual");
    EXPECT_EQ(shown->heading(2), "Bodyweight:");
    EXPECT_TRUE(shown->cellText(2).endsWith(" Kg"));
    EXPECT_EQ(shown->heading(3), "Armswing");
    EXPECT_LE(shown->tags()->maximumWidth(), PogoResultSummaryBox::tagsMaximumWidth);
    delete shown;

    std::vector<bool> armswing;
    auto* hidden = place(new PogoResultSummaryBox(results, ForceUnit::newton, true, services(),
                                                  [&](bool on) { armswing.push_back(on); }, {}));
    // A hidden body weight is left out as a column, not shown blank, so Armswing moves from index
    // 3 to index 2.
    EXPECT_EQ(hidden->columnCount(), 3);
    EXPECT_EQ(hidden->heading(2), "Armswing");
    // The box reports the new value; a click on the area around it, the opposite of the
    // record's flag. Neither changes the record itself.
    hidden->armswing()->checkBox()->setChecked(true);
    QTest::mouseClick(hidden->armswing(), Qt::LeftButton, {},
                      QPoint(2, hidden->armswing()->height() / 2));
    // The second value tells the two ways apart. The click lands 2 px from the left edge, outside
    // the check box, and reports the opposite of the record's flag, which is still false, so true
    // comes again. Turning the check box over would have reported false.
    EXPECT_EQ(armswing, (std::vector<bool>{true, true}));
    // Writing the flag into the record is left to the owner of the box; PogoJumpAnalysisView does
    // so in the last test.
    EXPECT_FALSE(results->withArmswing);
}

TEST_F(PogoViewsTest, TheGraphDrawsBothPlatesAndTheirTotalWithOneBandPerHop) {
    auto results = test::pogoResults(5);
    auto* graph = place(new PogoJumpGraph(services().graphs(), results, false, ForceUnit::newton));
    ASSERT_NE(graph->chartPanel(), nullptr);
    const auto lines = pogoLines(*graph->chartPanel());
    ASSERT_EQ(lines.size(), 3u);
    // The order counts as well as the colours: the total is the third line, and the comparison in
    // pounds further down reads it by that index.
    const std::pair<const char*, QRgb> expected[] = {
        {"Left", 0xFF56CEF0}, {"Right", 0xFFF4743B}, {"Total", 0xFF8AF28E}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->name(), expected[i].first);
        // QColor::rgb() returns an opaque colour, so this compares red, green and blue and leaves
        // the transparency of the pen out.
        EXPECT_EQ(lines[i]->pen().color().rgb(), QColor::fromRgba(expected[i].second).rgb());
    }
    EXPECT_EQ(graph->chartPanel()->bands().size(), 5u);
    EXPECT_EQ(graph->chartPanel()->chart()->animationOptions(), QChart::SeriesAnimations);
    EXPECT_EQ(graph->chartPanel()->chart()->animationDuration(), 1500);
    EXPECT_EQ(graph->chartPanel()->yAxis()->titleText(), "Newton");
    EXPECT_TRUE(graph->chartPanel()->yAxis()->isVisible());
    saveScreenshot(window_->grab().toImage(), "pogo_jump_graph");
    // The fullscreen copy shows the same results with the same unit and flag.
    std::unique_ptr<BaseGraphWidget> copy(graph->createFullscreenWidget({}));
    auto* fullscreen = dynamic_cast<PogoJumpGraph*>(copy.get());
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_TRUE(fullscreen->isFullscreen());
    EXPECT_EQ(fullscreen->trial(), graph->trial());
    EXPECT_EQ(fullscreen->unit(), ForceUnit::newton);
    EXPECT_FALSE(fullscreen->hidesBodyWeight());
    ASSERT_NE(fullscreen->chartPanel(), nullptr);
    EXPECT_EQ(fullscreen->chartPanel()->bands().size(), 5u);
    copy.reset();
    // Read before the delete on the next line, which takes the chart and its lines with it.
    const double newtons = lines[2]->at(100).y();
    delete graph;

    // Pounds scale the curves; hiding body weight hides only the force axis.
    auto* pounds = place(new PogoJumpGraph(services().graphs(), results, true, ForceUnit::lbs));
    const auto poundLines = pogoLines(*pounds->chartPanel());
    // The factor is the number of pounds-force in one newton: a total of 1000 N stands at about
    // 224.8 on this curve. Both graphs draw the same record, so the same point can be compared.
    EXPECT_NEAR(poundLines[2]->at(100).y(), newtons * 0.2248089431, 1e-9);
    EXPECT_EQ(pounds->chartPanel()->yAxis()->titleText(), "Lbs");
    EXPECT_FALSE(pounds->chartPanel()->yAxis()->isVisible());
    EXPECT_EQ(pounds->chartPanel()->bands().size(), 5u);
    EXPECT_EQ(poundLines.size(), 3u);
    delete pounds;
}

TEST_F(PogoViewsTest, OnePlateGivesOneForceLineNoHopsNoBandsAndAnotherTrialNothing) {
    auto results = test::pogoResults(0);
    std::vector<double> fp1{100, 200, 300};
    // Only one plate has samples and the total repeats them, so a single line called "Force" takes
    // the place of left, right and total.
    results->setRawData(std::make_shared<RawData>(fp1, std::nullopt, fp1, 960));
    auto* graph = place(new PogoJumpGraph(services().graphs(), results, false, ForceUnit::newton));
    const auto lines = pogoLines(*graph->chartPanel());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->name(), "Force");
    EXPECT_EQ(lines[0]->pen().color().rgb(), QColor::fromRgba(0xFF4CAF50).rgb());
    EXPECT_TRUE(graph->chartPanel()->bands().empty());
    delete graph;

    auto jump = std::make_shared<SingleJumpResult>(SingleJumpResult::fromJson(
        nlohmann::ordered_json{{"plot_start_index", 0},
                               {"plot_last_index", 2},
                               {"plot_annotations", {{"jump_type", "CMJ"}}},
                               {"metric_table", nlohmann::ordered_json::object()}},
        0, false, "PL-1", "test", 960, Date(std::chrono::seconds(1'700'000'000))));
    // This trial has raw samples too, so the missing chart below comes from its kind and not from
    // a lack of data.
    jump->setRawData(std::make_shared<RawData>(fp1, std::nullopt, fp1, 960));
    auto* other = place(new PogoJumpGraph(services().graphs(), jump, false, ForceUnit::newton));
    EXPECT_EQ(other->chartPanel(), nullptr);
    // A trial of the wrong kind still gives a content widget, but one of size 0 by 0, so the
    // content is there to be placed while no chart panel exists.
    ASSERT_NE(other->content(), nullptr);
    EXPECT_EQ(other->content()->size(), QSize(0, 0));
}

// The texts a view shows, in widget order.
QStringList shownTexts(QWidget& view) {
    QStringList texts;
    // Goes through labels at any depth. isVisible() holds only when the label and its parents are
    // shown, so the view has to be placed in the shown window first, and the texts of hidden
    // labels do not count.
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// A language switch, as the application makes it, while the view is shown: the hops' metrics
// take the new names and the view is built again in the new language.
TEST_F(PogoViewsTest, TheViewFollowsALanguageSwitch) {
    const AssetLocator assets(VG_ASSET_DIR);
    LocaleProvider locales(preferences_.preferences(), assets,
                           [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    // The view is given the services but not the provider, so the link from the provider to the
    // localization scope is made here. It exists before the first switch, so no change of language
    // is missed.
    QObject::connect(&locales, &LocaleProvider::changed, [&] { scope_.load(locales.locale()); });
    auto results = test::pogoResults(6);
    auto* view = place(new PogoJumpAnalysisView(results, services(), {}));
    const QStringList english = shownTexts(*view);
    test::TaskResult<void> switched(locales.setLocale(Locale("de")));
    ASSERT_TRUE(switched.isDone());
    settle();
    // Fetched after the switch, so the names compared below are those of the new language.
    const auto loaded = MetricDefinitions::loaded(MetricDefinitionKind::pogoSingleJumpMetricTable);
    // Metrics without a definition are passed over. The counter makes sure that at least one name
    // was compared, since a loop that found no definitions would otherwise pass unnoticed.
    int renamed = 0;
    for (const Metric* metric : results->jumps.front().metricTable.getAllMetrics()) {
        if (const Metric* definition = loaded->metrics.find(metric->key)) {
            EXPECT_EQ(metric->name, definition->name) << metric->key;
            ++renamed;
        }
    }
    EXPECT_GT(renamed, 0);
    EXPECT_NE(shownTexts(*view), english);
    saveScreenshot(window_->grab().toImage(), "pogo_jump_analysis_view_de");
    test::TaskResult<void> back(locales.setLocale(Locale("en")));
    settle();
    // The list must be equal to the first one, text for text. A widget left over from an earlier
    // build and still shown would add its labels and fail the test.
    EXPECT_EQ(shownTexts(*view), english);
}

TEST_F(PogoViewsTest, TheViewRecalculatesAfterEditsAndWorksWithoutRawData) {
    auto results = test::pogoResults(8);
    std::vector<std::vector<std::string>> tagLists;
    auto* view = place(new PogoJumpAnalysisView(
        results, services(), [&](std::vector<std::string> tags) { tagLists.push_back(tags); }));
    ASSERT_NE(view->graph(), nullptr);
    EXPECT_EQ(view->noGraphData(), nullptr);
    EXPECT_EQ(view->graphCard()->layout()->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_LE(view->graphCard()->maximumHeight(), 300);
    saveScreenshot(window_->grab().toImage(), "pogo_jump_analysis_view");

    // Leaving the best hop out changes the averages shown after the rebuild.
    const QStringList before = view->averages()->cellTexts();
    // Looks for the hop with the greatest jump height. The strict comparison keeps the first of
    // equal hops, and a missing height counts as zero.
    std::size_t best = 0;
    for (std::size_t i = 1; i < results->jumps.size(); ++i)
        if (results->jumps[i].metricTable.valueOrZero(PogoMetricKey::jumpHeight) >
            results->jumps[best].metricTable.valueOrZero(PogoMetricKey::jumpHeight))
            best = i;
    view->hops()->checkBox(static_cast<int>(best))->setChecked(false);
    // An edit makes the view build its boxes again. The test therefore lets it settle and asks the
    // view for hops(), averages() and summary() anew each time, because a pointer kept from before
    // the edit may no longer be good.
    settle();
    ASSERT_TRUE(results->excludedJumpIndices.contains(results->jumps[best].numberInSequence));
    // The check box belongs to the rebuilt table, so its state can only have come from the
    // exclusion stored in the record.
    EXPECT_FALSE(view->hops()->checkBox(static_cast<int>(best))->isChecked());
    view->averages()->minusButton()->click();
    settle();
    // Eight hops less one leave seven, which is enough for the count of 5, so a single click
    // brings it to 4.
    EXPECT_EQ(view->averages()->countLabel()->text(), "4");
    EXPECT_NE(view->averages()->cellTexts(), before);

    // Armswing: the record changes and the summary shows it at once.
    view->summary()->armswing()->checkBox()->setChecked(true);
    settle();
    EXPECT_TRUE(results->withArmswing);
    EXPECT_TRUE(view->summary()->armswing()->checkBox()->isChecked());
    // Tags have a callback of their own: neither the hop edit, the stepper nor the armswing box
    // may report a tag list.
    EXPECT_TRUE(tagLists.empty());

    // A narrow window takes the tight spacing around the graph.
    window_->resize(500, 900);
    // No layout of the window holds the view, only the geometry that place() gave it, so the new
    // size has to be passed on by hand.
    view->setGeometry(window_->rect());
    settle();
    EXPECT_EQ(view->graphCard()->layout()->contentsMargins(), QMargins(8, 4, 8, 4));
    delete view;

    window_->resize(1000, 900);
    // The second argument leaves out the raw samples while the four hops and their metrics stay.
    auto bare = test::pogoResults(4, false);
    auto* noRaw = place(new PogoJumpAnalysisView(bare, services(), {}));
    ASSERT_NE(noRaw->noGraphData(), nullptr);
    EXPECT_EQ(noRaw->graph(), nullptr);
    EXPECT_TRUE(noRaw->noGraphData()->message().startsWith("Raw data graph not available."));
    EXPECT_EQ(noRaw->noGraphData()->height(), NoGraphDataWidget::boxHeight);
    // The averages and the hop rows are worked out from the stored hop metrics, so they stay
    // complete where the graph gives way to a message.
    EXPECT_FALSE(noRaw->averages()->isEmpty());
    EXPECT_EQ(noRaw->hops()->rowCount(), 4);
    saveScreenshot(window_->grab().toImage(), "pogo_jump_analysis_view_no_raw_data");
}

}  // namespace
}  // namespace vg
