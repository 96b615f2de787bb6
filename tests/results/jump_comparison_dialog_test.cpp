#include "results/jump_comparison_dialog.h"

#include <qcoro/qcorotimer.h>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include <QLineEdit>
#include "account/favorite_metrics_provider_local.h"
#include "account/jump_comparison_provider.h"
#include "comparison_grid_edits.h"
#include "core/metric.h"
#include "core/raw_data.h"
#include "graph_test_fixture.h"
#include "jump_graph_fixtures.h"
#include "platform/stored_list.h"
#include "results/circular_metric_comparison_widget.h"
#include "results/jump_comparison_graphs.h"
#include "results/jump_info_cards.h"
#include "results/jump_overlay_graph.h"
#include "results/metrics_circles_grid.h"
#include "results/metrics_comparison_widget.h"
#include "results/r_squared_indicator.h"
#include "results/single_metric_selection_dialog.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/circular_progress.h"
#include "widgets/clock_animation.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/dialog_barrier.h"
#include "widgets/info_icon_button.h"
#include "widgets/material_icons.h"
#include "widgets/search_list.h"

namespace vg {
namespace {

class JumpComparisonDialogTest : public test::GraphTest {
  protected:
    JumpComparisonDialogTest() { test::loadJumpDefinitions(); }

    static std::shared_ptr<SingleJumpResult> jump(const std::string& type,
                                                  const std::string& stance = "", int plates = 2) {
        return std::make_shared<SingleJumpResult>(test::analysedJump(type, stance, plates));
    }

    JumpComparisonServices services(RawCsvFetcher fetch = {}) {
        return {&preferences_.preferences(), nullptr, ForceUnit::newton, std::move(fetch),
                test::GraphTest::services()};
    }

    // Runs the event loop until the dialog has its graphs.
    static void waitForGraphs(JumpComparisonDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoadingRawData(); }, 30'000));
        settle();
    }

    // Sets a metric to a value in the display unit the comparison shows it in.
    static void setShown(Metric& metric, double shown) {
        metric.rawValue = 1.0;
        metric.rawValue = shown / *metric.convertedValue();
    }

    // Opens the comparison of two jumps, with `gridKeys` as its cards and all metrics in its
    // table, once its graphs are there.
    std::unique_ptr<JumpComparisonDialog> openWithAllMetrics(
        const std::shared_ptr<SingleJumpResult>& first,
        const std::shared_ptr<SingleJumpResult>& second, const QStringList& gridKeys) {
        storedTexts(JumpComparisonProvider::gridMetricsKey)
            .write(preferences_.preferences().getInstanceWithoutRepair(), gridKeys);
        auto dialog =
            std::make_unique<JumpComparisonDialog>(first, second, services(), window_.get());
        dialog->setGeometry(0, 0, 900, 1500);
        dialog->show();
        waitForGraphs(*dialog);
        if (auto* table = dialog->findChild<MetricsComparisonWidget*>();
            table != nullptr && !table->showsAllMetrics())
            table->toggleButton()->click();
        settle();
        return dialog;
    }

    // A metric of the first jump as an open comparison shows it: its table row and its card.
    struct ComparedMetric {
        const QLabel* name = nullptr;  // the row's name cell
        const QLabel* cell = nullptr;  // its difference cell
        const CircularMetricComparisonWidget* card = nullptr;
    };
    static ComparedMetric comparedMetric(const JumpComparisonDialog& dialog,
                                         const SingleJumpResult& first, const char* key) {
        ComparedMetric shown;
        const std::string name = first.metricTable.getMetric(key)->name;
        const auto* table = dialog.findChild<MetricsComparisonWidget*>();
        if (table == nullptr)
            return shown;
        const QList<QLabel*> cells = table->findChildren<QLabel*>("difference_cell");
        const auto& rows = table->rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const MetricComparison& c) {
            return c.metricName == name;
        });
        if (row != rows.end() && static_cast<std::size_t>(cells.size()) == rows.size())
            shown.cell = cells[row - rows.begin()];
        for (const QLabel* label : table->findChildren<QLabel*>())
            if (shown.name == nullptr && label->text() == QString::fromStdString(name))
                shown.name = label;
        for (const auto* card : dialog.findChildren<CircularMetricComparisonWidget*>())
            if (card->name() == QString::fromStdString(name))
                shown.card = card;
        return shown;
    }
    // A difference cell's text and colour.
    static void expectCell(const QLabel& cell, const QString& text, QRgb color) {
        EXPECT_EQ(cell.text(), text);
        EXPECT_TRUE(cell.styleSheet().contains(QColor::fromRgba(color).name()))
            << cell.styleSheet().toStdString();
    }

    // The picture of an open comparison: its cards and its table down to the lowest of the
    // rows named, on the dialog's panel colour.
    static void saveComparisonPicture(const JumpComparisonDialog& dialog,
                                      const QList<const QLabel*>& rowNames, const QString& file) {
        auto* content = dialog.findChild<QWidget*>("comparison_content");
        ASSERT_NE(content, nullptr);
        content->resize(content->width(), content->sizeHint().height());
        settle();
        QImage picture(content->size(), QImage::Format_ARGB32);
        picture.fill(QColor::fromRgba(0xFF354150));
        content->render(&picture);
        int bottom = 0;
        for (const QLabel* name : rowNames)
            bottom = std::max(bottom, name->mapTo(content, QPoint(0, name->height())).y() + 24);
        saveScreenshot(picture.copy(0, 0, picture.width(), std::min(bottom, picture.height())),
                       file);
    }

    enum class Tint { first, second, grey };
    // A metric compared in an open dialog: the values set and what its card and its table row
    // then show.
    struct ComparedRow {
        const char* key;
        // In display units, set where given; a single-plate jump's symmetry index stays
        // missing.
        std::optional<double> first, second;
        QString firstValue, secondValue;  // the card's value lines
        QString cell;
        QRgb cellColor;
        QString donut;
        Tint donutTint;
        bool ringShared;
    };
    // Sets the rows' values, opens the comparison of the two jumps with the rows as its cards
    // and checks each row's table cell and card, then saves the picture.
    void expectComparedRows(const std::shared_ptr<SingleJumpResult>& first,
                            const std::shared_ptr<SingleJumpResult>& second,
                            const std::vector<ComparedRow>& rows, const QString& picture) {
        QStringList grid;
        for (const ComparedRow& row : rows) {
            for (const auto& [jump, value] : {std::pair{first, row.first}, {second, row.second}}) {
                Metric* metric = jump->metricTable.getMetric(row.key);
                ASSERT_NE(metric, nullptr) << row.key;
                if (value)
                    setShown(*metric, *value);
                ASSERT_EQ(metric->rawValue.has_value(), value.has_value()) << row.key;
            }
            grid << row.key;
        }
        const auto dialog = openWithAllMetrics(first, second, grid);
        QList<const QLabel*> rowNames;
        for (const ComparedRow& row : rows) {
            SCOPED_TRACE(row.key);
            const ComparedMetric shown = comparedMetric(*dialog, *first, row.key);
            ASSERT_TRUE(shown.name != nullptr && shown.cell != nullptr && shown.card != nullptr);
            expectCell(*shown.cell, row.cell, row.cellColor);
            EXPECT_EQ(shown.card->firstText(), row.firstValue);
            EXPECT_EQ(shown.card->secondText(), row.secondValue);
            EXPECT_EQ(shown.card->percentText(), row.donut);
            const QColor tint = row.donutTint == Tint::first    ? shown.card->jump1Color()
                                : row.donutTint == Tint::second ? shown.card->jump2Color()
                                                                : QColor::fromRgb(0x92959C);
            EXPECT_EQ(shown.card->percentColor(), tint);
            EXPECT_EQ(shown.card->share().has_value(), row.ringShared);
            rowNames << shown.name;
        }
        saveComparisonPicture(*dialog, rowNames, picture);
    }
};

TEST_F(JumpComparisonDialogTest, ALeftRightPairShowsLeftFirstWithoutSwap) {
    const auto right = jump("cmj", "right_leg");
    const auto left = jump("cmj", "left_leg");
    JumpComparisonDialog dialog(right, left, services());
    EXPECT_TRUE(dialog.isLeftRightComparison());
    EXPECT_EQ(dialog.jump1(), left);
    EXPECT_EQ(dialog.jump2(), right);
    EXPECT_FALSE(dialog.showSwapButton());
    EXPECT_EQ(dialog.findChild<QPushButton*>("swap_button"), nullptr);
    waitForGraphs(dialog);
    // The force–time lines are named and coloured by leg.
    auto* graph = dialog.findChild<JumpOverlayGraph*>();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->chartPanel(), nullptr);
    auto series = graph->chartPanel()->chart()->series();
    ASSERT_GE(series.size(), 2);
    EXPECT_EQ(series[0]->name(), "Left");
    EXPECT_EQ(series[1]->name(), "Right");
    EXPECT_EQ(qobject_cast<QLineSeries*>(series[0])->pen().color(), QColor(0x56CEF0));
    EXPECT_EQ(qobject_cast<QLineSeries*>(series[1])->pen().color(), QColor(0xF4743B));
}

TEST_F(JumpComparisonDialogTest, SwappingTwoDualJumpsKeepsNumbersAndColoursByPosition) {
    const auto first = jump("cmj");
    const auto second = jump("sj");
    JumpComparisonDialog dialog(first, second, services());
    EXPECT_TRUE(dialog.showSwapButton());
    auto* swap = dialog.findChild<QPushButton*>("swap_button");
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(dialog.findChild<QLabel*>("jump_card_1")->text().contains("CMJ"));
    swap->click();
    settle();
    EXPECT_EQ(dialog.jump1(), second);
    const QString card1 = JumpInfoCards::cardText(*dialog.jump1(), true);
    EXPECT_TRUE(card1.contains("SJ"));
    EXPECT_TRUE(card1.contains("<b> 1</b>"));
    EXPECT_TRUE(card1.contains("#56cef0"));
    EXPECT_TRUE(JumpInfoCards::cardText(*dialog.jump2(), false).contains("#f4743b"));
    // Not both CMJ: no badge, the note in place of the loop panels.
    EXPECT_EQ(dialog.badge(), nullptr);
    waitForGraphs(dialog);
    EXPECT_NE(dialog.findChild<QLabel*>("only_cmj_note"), nullptr);
}

TEST_F(JumpComparisonDialogTest, CompactUpTo600PixelsFramedAbove) {
    EXPECT_TRUE(JumpComparisonDialog::isCompactWindow(600));
    EXPECT_FALSE(JumpComparisonDialog::isCompactWindow(601));
    EXPECT_EQ(JumpComparisonDialog::dialogSize({600, 800}), QSize(584, 784));
    EXPECT_EQ(JumpComparisonDialog::dialogSize({601, 800}), QSize(540, 680));
    EXPECT_EQ(JumpComparisonDialog::dialogSize({1400, 1000}), QSize(820, 850));
}

// A fetch that finishes, with the stored CSV of `source`, once the test releases it.
RawCsvFetcher heldFetch(bool& started, bool& released, std::string csv) {
    return [&started, &released, csv](QString) -> QCoro::Task<std::string> {
        started = true;
        while (!released) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            co_await timer;
        }
        co_return csv;
    };
}

// The dialog the host shows, when one is.
JumpComparisonDialog* shownComparison(QWidget& window) {
    for (auto* dialog : window.findChildren<JumpComparisonDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Scrolls the dialog down to its graphs section, for the pictures.
void scrollToGraphs(JumpComparisonDialog& dialog) {
    QScrollBar* bar = dialog.findChild<QScrollArea*>()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
}

TEST_F(JumpComparisonDialogTest, OpenedThroughTheHostEveryCloseRunsOnClosedOnce) {
    struct Case {
        const char* name;
        int windowWidth;
        std::function<void(JumpComparisonDialog&, QWidget& window)> close;
    };
    const Case cases[] = {
        {"close button", 1000,
         [](JumpComparisonDialog& dialog, QWidget&) {
             QTest::mouseClick(dialog.findChild<QPushButton*>("comparison_close"), Qt::LeftButton);
         }},
        {"click outside", 1000,
         [](JumpComparisonDialog&, QWidget& window) {
             QTest::mouseClick(window.findChild<DialogBarrier*>(), Qt::LeftButton, {},
                               QPoint(5, 5));
         }},
        {"click on the compact margin", 600,
         [](JumpComparisonDialog&, QWidget& window) {
             QTest::mouseClick(window.findChild<DialogBarrier*>(), Qt::LeftButton, {},
                               QPoint(300, 4));
         }},
        {"Escape", 1000,
         [](JumpComparisonDialog&, QWidget& window) {
             // Where the keyboard is: the host focuses the dialog's first control.
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus != nullptr ? focus : window.findChild<DialogBarrier*>(),
                             Qt::Key_Escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->resize(c.windowWidth, 800);
        // Mid-load: the first jump's file has not arrived when the dialog closes.
        const auto first = jump("cmj");
        const auto second = jump("cmj");
        const std::string csv = first->rawData()->toCsvBytes();
        first->setRawData(nullptr);
        first->pathToRawCsv = "organisations/o/athletes/a/single_jumps_raw_data/x.csv";
        bool started = false;
        bool released = false;
        int closed = 0;
        JumpComparisonDialog::show(window_.get(), first, second,
                                   services(heldFetch(started, released, csv)),
                                   [&closed] { ++closed; });
        settle();
        QPointer<JumpComparisonDialog> dialog = shownComparison(*window_);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(host_->openDialogs(), QStringList{"jump_comparison"});
        EXPECT_TRUE(started);
        EXPECT_TRUE(dialog->isLoadingRawData());
        if (c.windowWidth == 600) {
            // Compact: the window less 8 on every side, square corners, title 16.
            EXPECT_TRUE(dialog->isCompact());
            EXPECT_EQ(dialog->geometry(), QRect(8, 8, 584, 784));
            EXPECT_TRUE(dialog->findChild<QLabel*>("comparison_title")
                            ->styleSheet()
                            .contains("font-size: 16px"));
        } else {
            EXPECT_FALSE(dialog->isCompact());
            EXPECT_EQ(dialog->size(), QSize(820, 680));
        }
        c.close(*dialog, *window_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 30'000));
        EXPECT_TRUE(host_->openDialogs().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 30'000));
        // The load ends after the close: the record keeps the data, nothing else happens.
        released = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->rawData() != nullptr; }, 30'000));
        settle();
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(JumpComparisonDialogTest, TheGraphsSectionTurnsItsRingThenShowsTheGraphsOrTheFailure) {
    window_->resize(1000, 900);
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    const std::string csv = first->rawData()->toCsvBytes();
    first->setRawData(nullptr);
    first->pathToRawCsv = "organisations/o/athletes/a/single_jumps_raw_data/x.csv";
    bool started = false;
    bool released = false;
    JumpComparisonDialog::show(window_.get(), first, second,
                               services(heldFetch(started, released, csv)), [] {});
    settle();
    JumpComparisonDialog* dialog = shownComparison(*window_);
    ASSERT_NE(dialog, nullptr);
    // Loading: the one turning ring, 36 px in #56CEF0, above the text, in a 400-high panel.
    auto* ring = dialog->findChild<CircularProgress*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->isTurning());
    EXPECT_EQ(ring->size(), QSize(36, 36));
    EXPECT_EQ(ring->color(), QColor(0x56CEF0));
    EXPECT_EQ(dialog->findChild<QWidget*>("graphs_message_panel")->height(), 400);
    EXPECT_EQ(dialog->findChild<QLabel*>("graphs_message")->text(), "Loading force curve data...");
    const qreal before = ring->angle();
    clock_.advance(std::chrono::milliseconds(250));
    EXPECT_DOUBLE_EQ(std::fmod(ring->angle() - before + 360.0, 360.0), 90.0);
    scrollToGraphs(*dialog);
    saveScreenshot(window_->grab().toImage(), "jump_comparison_loading");
    // The file arrives: the ring gives way to the graphs.
    released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoadingRawData(); }, 30'000));
    atRest();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the loading panel
    EXPECT_FALSE(dialog->rawDataError());
    ASSERT_NE(dialog->graphs(), nullptr);
    EXPECT_EQ(dialog->findChild<CircularProgress*>(), nullptr);
    scrollToGraphs(*dialog);
    atRest();
    saveScreenshot(window_->grab().toImage(), "jump_comparison_loaded");
    host_->closeAllDialogs();
    settle();

    // A failure the per-jump loads do not handle ends the joint wait: the warning panel.
    RawCsvFetcher broken = [](QString) -> QCoro::Task<std::string> {
        throw 42;
        co_return std::string();
    };
    const auto pathOnly = jump("cmj");
    pathOnly->setRawData(nullptr);
    pathOnly->pathToRawCsv = "organisations/o/athletes/a/single_jumps_raw_data/y.csv";
    JumpComparisonDialog::show(window_.get(), pathOnly, jump("cmj"), services(broken), [] {});
    settle();
    dialog = shownComparison(*window_);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoadingRawData(); }, 30'000));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the loading panel
    EXPECT_EQ(dialog->rawDataError(), QString("Failed to load graph data"));
    EXPECT_EQ(dialog->graphs(), nullptr);
    EXPECT_EQ(dialog->findChild<CircularProgress*>(), nullptr);
    auto* panel = dialog->findChild<QWidget*>("graphs_message_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 400);
    EXPECT_EQ(panel->findChild<QLabel*>("graphs_message")->text(), "Failed to load graph data");
    auto* warning = panel->findChild<QLabel*>("graphs_warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->pixmap().isNull());
    scrollToGraphs(*dialog);
    saveScreenshot(window_->grab().toImage(), "jump_comparison_failed");
}

// A removal confirmed and a metric chosen after the curves arrived both take effect, and
// neither an edit of the grid nor the curves' arrival redraws the other.
TEST_F(JumpComparisonDialogTest, GridEditsOutliveTheCurvesArrivalAndLeaveTheCurvesAlone) {
    window_->resize(1000, 900);
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    const std::string csv = first->rawData()->toCsvBytes();
    first->setRawData(nullptr);
    first->pathToRawCsv = "organisations/o/athletes/a/single_jumps_raw_data/x.csv";
    bool started = false;
    bool released = false;
    JumpComparisonDialog::show(window_.get(), first, second,
                               services(heldFetch(started, released, csv)), [] {});
    settle();
    JumpComparisonDialog* dialog = shownComparison(*window_);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->provider().isLoaded(); }, 30'000));
    settle();
    const QPointer<MetricsCirclesGrid> grid = dialog->findChild<MetricsCirclesGrid*>();
    const test::GridEditsWhileLoading edits = test::editGridWhileCurvesLoad(
        *dialog, *host_, [&] { released = true; }, [&] { return !dialog->isLoadingRawData(); });
    EXPECT_FALSE(dialog->provider().selectedMetricKeys().contains(edits.removed));
    EXPECT_TRUE(dialog->provider().selectedMetricKeys().contains(edits.added));
    EXPECT_FALSE(test::shownGridKeys(*dialog).contains(edits.removed));
    EXPECT_TRUE(test::shownGridKeys(*dialog).contains(edits.added));
    EXPECT_FALSE(grid.isNull()) << "the curves' arrival built the grid again";

    // Another edit of the grid leaves the force–time overlay as drawn.
    ASSERT_NE(dialog->graphs(), nullptr);
    const QPointer<QWidget> curves = dialog->graphs()->forceTimeGraph();
    ASSERT_FALSE(curves.isNull());
    dialog->provider().removeMetric(edits.added);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(curves.isNull());
    EXPECT_EQ(dialog->graphs()->forceTimeGraph(), curves.data());
    // A new sync event does redraw them.
    dialog->provider().setSyncOption(JumpSyncOption::jumpStart);
    settle();
    EXPECT_NE(dialog->graphs()->forceTimeGraph(), curves.data());
}

TEST_F(JumpComparisonDialogTest, BadgeValuesAndFolding) {
    RSquaredIndicator badge(1.0, clock_);
    EXPECT_EQ(badge.valueText(), "r² = 1.000");
    EXPECT_EQ(badge.qualityLabel(), "Valid Integrity");
    badge.setValue(0.97249);
    EXPECT_EQ(badge.valueText(), "r² = 0.972");
    badge.setValue(0.90);
    EXPECT_EQ(badge.qualityLabel(), "Borderline");
    badge.setValue(0.8999);
    EXPECT_EQ(badge.qualityLabel(), "Large Deviation");
    badge.resize(500, 50);
    QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_TRUE(badge.isExpanded());
    // The content unfolds over 200 ms, easing in and out, on the clock.
    EXPECT_TRUE(badge.foldAnimation().isRunning());
    EXPECT_EQ(badge.foldAnimation().duration(), std::chrono::milliseconds(200));
    EXPECT_EQ(badge.foldAnimation().curve(), RSquaredIndicator::easeInOut());
    clock_.advance(std::chrono::milliseconds(100));
    EXPECT_GT(badge.foldAnimation().value(), 0.3);
    EXPECT_LT(badge.foldAnimation().value(), 0.7);
    clock_.advance(std::chrono::milliseconds(120));
    EXPECT_FALSE(badge.foldAnimation().isRunning());
    EXPECT_EQ(badge.foldAnimation().value(), 1.0);
    badge.setParent(window_.get());
    badge.setGeometry(10, 10, 560, badge.sizeHint().height());
    badge.show();
    settle();
    saveScreenshot(badge.grab().toImage(), "r_squared_badge_expanded");

    RSquaredIndicator none(std::nullopt, clock_);
    EXPECT_EQ(none.valueText(), "r² unavailable");
    none.resize(500, 50);
    QTest::mouseClick(&none, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_FALSE(none.isExpanded());
}

// Each grade has its icon and colour; the frame moves to a new grade's colour over 200 ms.
TEST_F(JumpComparisonDialogTest, BadgeIconsAndInfoButtonPerGrade) {
    const struct {
        double value;
        const char* icon;
        QRgb color;
    } cases[] = {{0.97, "check_circle", 0xFF4CAF50},
                 {0.90, "warning", 0xFFFF9800},
                 {0.70, "cancel", 0xFFF44336}};
    RSquaredIndicator badge(0.97, clock_);
    for (const auto& c : cases) {
        badge.setValue(c.value);
        clock_.advance(std::chrono::milliseconds(250));
        EXPECT_EQ(badge.qualityIconName(), c.icon) << c.value;
        EXPECT_EQ(badge.frameColor().rgba(), c.color) << c.value;
        EXPECT_TRUE(QFontMetrics(MaterialIcons::font(20))
                        .inFontUcs4(MaterialIcons::codePoint(badge.qualityIconName())));
    }
    // Half way from red to green the frame is neither.
    badge.setValue(0.99);
    EXPECT_EQ(badge.frameAnimation().duration(), std::chrono::milliseconds(200));
    clock_.advance(std::chrono::milliseconds(100));
    EXPECT_NE(badge.frameColor().rgba(), 0xFF4CAF50u);
    EXPECT_NE(badge.frameColor().rgba(), 0xFFF44336u);
    ASSERT_NE(badge.infoButton(), nullptr);
    EXPECT_EQ(badge.infoButton()->tooltip()->message(),
              "r² measures how similar the two jump waveforms are. Values ≥ 0.95 indicate valid "
              "waveform integrity for CNS monitoring.");
    for (const char* icon : {"analytics", "lightbulb_outline", "expand_more", "expand_less"})
        EXPECT_TRUE(QFontMetrics(MaterialIcons::font(20))
                        .inFontUcs4(MaterialIcons::codePoint(QString::fromLatin1(icon))))
            << icon;
}

TEST_F(JumpComparisonDialogTest, GridAndTableCompareTheTwoJumps) {
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    JumpComparisonProvider provider(preferences_.preferences());
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.isLoaded(); }, 30'000));
    MetricsCirclesGrid grid(first->metricTable, second->metricTable, Stance::DUAL, Stance::DUAL,
                            provider, *host_, clock_);
    // A key the tables lack stays hidden, and a reorder moves the right stored keys.
    provider.addMetric("not_a_metric");
    provider.reorderMetrics(provider.selectedMetricKeys().size() - 1, 1);
    QStringList shown;
    for (const GridEntry& entry : grid.metricsToCompare())
        shown << entry.key;
    ASSERT_GE(shown.size(), 3);
    EXPECT_FALSE(shown.contains("not_a_metric"));
    grid.moveShown(1, 2);
    QStringList expected = provider.selectedMetricKeys();
    EXPECT_EQ(expected.indexOf(shown[1]), 3);  // moved past the hidden key onto shown[2]
    EXPECT_EQ(expected.indexOf("not_a_metric"), 1);
    // The chooser leaves out the selected keys.
    for (const auto& [key, name] :
         offeredGridMetrics(first->metricTable, provider.selectedMetricKeys(), ""))
        EXPECT_FALSE(provider.selectedMetricKeys().contains(key));
    EXPECT_TRUE(offeredGridMetrics(first->metricTable, {}, "zzzz").empty());
    // The add card opens the chooser; a search that matches nothing says so, a pick adds.
    grid.setParent(window_.get());
    grid.addCard()->click();
    auto* chooser = window_->findChild<SingleMetricSelectionDialog*>();
    ASSERT_NE(chooser, nullptr);
    for (const QString& key : provider.selectedMetricKeys())
        EXPECT_FALSE(chooser->shownKeys().contains(key));
    chooser->searchField()->setText("zzzz");
    EXPECT_NE(chooser->findChild<QLabel*>("no_metrics_found"), nullptr);
    chooser->searchField()->setText("");
    ASSERT_FALSE(chooser->shownKeys().isEmpty());
    const QString picked = chooser->shownKeys().front();
    settle();
    saveScreenshot(chooser->grab().toImage(), "metric_chooser");
    emit chooser->metricChosen(picked);
    EXPECT_TRUE(provider.selectedMetricKeys().contains(picked));
    chooser->close();
    // Editing shows a remove button on each card.
    grid.setEditing(true);
    EXPECT_EQ(grid.findChildren<QPushButton*>("remove_metric").size(),
              static_cast<qsizetype>(grid.metricsToCompare().size()));

    MetricsComparisonWidget table(first->metricTable, second->metricTable, {"peak_force"},
                                  Stance::DUAL, "Jump 1", "Jump 2");
    ASSERT_EQ(table.rows().size(), 1u);
    table.toggleButton()->click();
    EXPECT_GT(table.rows().size(), 1u);
    MetricsComparisonWidget fallback(first->metricTable, second->metricTable, {"nothing"},
                                     Stance::DUAL, "Jump 1", "Jump 2");
    EXPECT_GT(fallback.rows().size(), 1u);
    EXPECT_FALSE(fallback.showsAllMetrics());
}

// Two peak forces that read the same show as the same, whatever digits lie behind: the card's
// "+0.0%" is in the first colour, not the second's, and the table's cell is "=" rather than a
// red "-0.0%".
// Typing into the chooser keeps the list it built (a keystroke that built its rows again cost
// the UI thread up to 80 ms) and lists what the search offers, in order, or says that nothing
// matches; erased, the search lists everything again.
TEST_F(JumpComparisonDialogTest, TheChooserListsWhatTheSearchOffers) {
    const auto first = jump("cmj");
    const QStringList excluded = {"peak_force"};
    SingleMetricSelectionDialog chooser(first->metricTable, excluded, window_.get());
    chooser.show();
    settle();
    SearchListView* list = chooser.list();
    const SearchListModel* model = &list->rows();
    // The names of the rows listed, top to bottom.
    const auto listed = [&] {
        std::vector<std::pair<int, QString>> rows;
        if (list->isVisibleTo(&chooser))
            for (const int row : model->shownRows())
                rows.emplace_back(list->rowRect(row).top(),
                                  model->data(model->indexOf(row), Qt::DisplayRole).toString());
        std::sort(rows.begin(), rows.end());
        QStringList names;
        for (const auto& [y, name] : rows)
            names << name;
        return names;
    };
    const auto offersWhatTheSearchFinds = [&] {
        QStringList keys;
        QStringList names;
        for (const auto& [key, name] :
             offeredGridMetrics(first->metricTable, excluded, chooser.searchField()->text())) {
            keys << key;
            names << name;
        }
        EXPECT_EQ(chooser.shownKeys(), keys);
        EXPECT_EQ(listed(), names);
        const auto* none = chooser.findChild<QLabel*>("no_metrics_found");
        EXPECT_EQ(none != nullptr && none->isVisibleTo(&chooser), keys.isEmpty());
        EXPECT_EQ(chooser.list(), list);
        EXPECT_EQ(&list->rows(), model);
    };
    ASSERT_GT(chooser.shownKeys().size(), 100);
    offersWhatTheSearchFinds();
    for (const auto& [word, found] : {std::pair{"brak", true}, std::pair{"zz", false}}) {
        for (const char* letter = word; *letter != '\0'; ++letter) {
            QTest::keyClick(chooser.searchField(), *letter);
            settle();
            SCOPED_TRACE(chooser.searchField()->text().toStdString());
            offersWhatTheSearchFinds();
        }
        EXPECT_EQ(!chooser.shownKeys().isEmpty(), found) << word;
        saveScreenshot(chooser.grab().toImage(),
                       found ? "metric_chooser_search" : "metric_chooser_nothing_found");
        while (!chooser.searchField()->text().isEmpty()) {
            QTest::keyClick(chooser.searchField(), Qt::Key_Backspace);
            settle();
            SCOPED_TRACE(chooser.searchField()->text().toStdString());
            offersWhatTheSearchFinds();
        }
    }
    // The keyboard picks as "Select" does: Home reaches the first metric offered, Enter picks it.
    chooser.searchField()->setText("brak");
    QString picked;
    QObject::connect(&chooser, &SingleMetricSelectionDialog::metricChosen,
                     [&](const QString& key) { picked = key; });
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_FALSE(chooser.shownKeys().isEmpty());
    EXPECT_EQ(picked, chooser.shownKeys().front());
    EXPECT_EQ(chooser.chosenKey(), picked);
}

TEST_F(JumpComparisonDialogTest, ValuesThatReadTheSameAreNoChangeInTheCardAndTheTable) {
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    Metric* force = second->metricTable.getMetric("peak_force");
    ASSERT_TRUE(force != nullptr && force->rawValue);
    // All three read the same: "150.0" in kilograms, "1471" in newtons.
    setShown(*first->metricTable.getMetric("peak_force"), 150.0);
    // An exact tie, and changes too small to show on either side of it.
    for (const double value : {150.0, 149.97, 150.03}) {
        SCOPED_TRACE(value);
        setShown(*force, value);
        QWidget page(window_.get());
        auto* layout = new QHBoxLayout(&page);
        const Metric& before = *first->metricTable.getMetric("peak_force");
        auto* card = new CircularMetricComparisonWidget(
            QString::fromStdString(before.name), *before.convertedValue(), *force->convertedValue(),
            QString::fromStdString(before.unit()), static_cast<int>(before.decimalRepresentation()),
            Stance::DUAL, Stance::DUAL);
        auto* table = new MetricsComparisonWidget(first->metricTable, second->metricTable,
                                                  {"peak_force"}, Stance::DUAL, "Jump 1", "Jump 2");
        layout->addWidget(card);
        layout->addWidget(table, 1);
        page.setGeometry(0, 0, 800, 260);
        page.show();
        settle();
        EXPECT_EQ(card->percentText(), "+0.0%");
        EXPECT_EQ(card->percentColor(), card->jump1Color());
        auto* cell = table->findChild<QLabel*>("difference_cell");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(), "=");
        EXPECT_TRUE(cell->styleSheet().contains("#92959c")) << cell->styleSheet().toStdString();
        EXPECT_EQ(card->firstText(), card->secondText());
        if (value < 150)
            saveScreenshot(window_->grab(page.geometry()).toImage(),
                           "jump_comparison_equal_values");
    }
}

// Two nearly identical jumps, compared in the dialog with all metrics shown: values that read
// the same are "=" in the table and the tie "+0.0%" on their card, whatever digits were
// rounded away; a change from a value below 0 keeps its direction; no value reads "-0.0".
TEST_F(JumpComparisonDialogTest,
       NearlyIdenticalJumpsReadAsEqualAndChangesFromBelowZeroKeepTheirSign) {
    window_->resize(1100, 1500);
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    const auto set = [](SingleJumpResult& jump, const char* key, double value) {
        Metric* metric = jump.metricTable.getMetric(key);
        ASSERT_NE(metric, nullptr) << key;
        metric->rawValue = value;
    };
    struct Row {
        const char* key;
        double first, second;
        QString cell;
        QRgb cellColor;
        QString donut;
        bool donutInSecondColour;
    };
    const Row rows[] = {
        // Both read 0.0 %, though their hidden digits lie 1100 % of the first apart.
        {"net_impulse_symmetry_index", -0.004, 0.04, "=", 0xFF92959C, "+0.0%", false},
        // Both read 0.0 %, though 5400 % apart.
        {"braking_impulse_symmetry_index", 0.0001, 0.0055, "=", 0xFF92959C, "+0.0%", false},
        // A perfectly symmetric pair, stored as -0.
        {"propulsive_impulse_symmetry_index", -0.0, 0.0, "=", 0xFF92959C, "+0.0%", false},
        // From -10 % to -5 % is a rise, from -10 % to -15 % a fall.
        {"peak_force_symmetry_index", -10, -5, "+ 50.0%", 0xFF4CAF50, "+50.0%", true},
        {"avg_rfd_symmetry_index", -10, -15, "-50.0%", 0xFFF44336, "-50.0%", false},
    };
    QStringList grid;
    for (const Row& row : rows) {
        set(*first, row.key, row.first);
        set(*second, row.key, row.second);
        grid << row.key;
    }
    const auto dialog = openWithAllMetrics(first, second, grid);
    auto* table = dialog->findChild<MetricsComparisonWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->showsAllMetrics());
    const QList<CircularMetricComparisonWidget*> cards =
        dialog->findChildren<CircularMetricComparisonWidget*>();
    ASSERT_EQ(cards.size(), static_cast<qsizetype>(std::size(rows)));
    QList<const QLabel*> rowNames;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const ComparedMetric shown = comparedMetric(*dialog, *first, row.key);
        ASSERT_TRUE(shown.name != nullptr && shown.cell != nullptr && shown.card != nullptr);
        expectCell(*shown.cell, row.cell, row.cellColor);
        EXPECT_EQ(shown.card->percentText(), row.donut);
        EXPECT_EQ(shown.card->percentColor(),
                  row.donutInSecondColour ? shown.card->jump2Color() : shown.card->jump1Color());
        if (row.cell == "=")
            EXPECT_DOUBLE_EQ(shown.card->share().value_or(-1), 0.5);  // an even ring for a tie
        rowNames << shown.name;
    }
    // No value on the table or the cards reads as a negative zero.
    const QRegularExpression negativeZero(QStringLiteral("^-0(\\.0+)?( |$)"));
    for (const MetricComparison& compared : table->rows()) {
        EXPECT_FALSE(negativeZero.match(QString::fromStdString(compared.firstText)).hasMatch())
            << compared.metricName << ": " << compared.firstText;
        EXPECT_FALSE(negativeZero.match(QString::fromStdString(compared.secondText)).hasMatch())
            << compared.metricName << ": " << compared.secondText;
    }
    for (const auto* card : cards) {
        EXPECT_FALSE(negativeZero.match(card->firstText()).hasMatch())
            << card->firstText().toStdString();
        EXPECT_FALSE(negativeZero.match(card->secondText()).hasMatch())
            << card->secondText().toStdString();
    }
    // The picture: the cards and the table down to the last of these rows.
    saveComparisonPicture(*dialog, rowNames, "jump_comparison_nearly_identical");
}

// Values that read differently never read as equal. A change from a first value of 0, and a
// comparison with a missing value (a dual-plate jump beside a single-plate one, which has no
// symmetry indices, in either order), have no percentage: "—" in the table and on the card,
// where the missing value reads "—" and has no share of the ring. A change too small for one
// decimal keeps its direction and its colour.
TEST_F(JumpComparisonDialogTest, ValuesThatReadDifferentlyAlwaysShowHowTheyDiffer) {
    window_->resize(1100, 1500);
    const auto dual = jump("cmj");
    const auto single = jump("cmj", "", 1);
    ASSERT_TRUE(single->singlePlate);
    const std::optional<double> missing;
    // Forces read in kilograms with one decimal here.
    ASSERT_EQ(dual->metricTable.getMetric("avg_braking_force")->unit(), "Kg");
    std::vector<ComparedRow> rows = {
        // "0.00 | 0.60": no percentage from 0, the larger second in its colour, its whole ring.
        {"rsi", 0.0, 0.6, "0.00", "0.60", "—", 0xFF92959C, "—", Tint::second, true},
        // "212.9 | 213.0" and "273.0 | 272.9": less than 0.05 % apart as they read.
        {"avg_braking_force", 212.94, 212.96, "212.9", "213.0", "+ <0.1%", 0xFF4CAF50, "+<0.1%",
         Tint::second, true},
        {"peak_propulsive_force", 272.96, 272.94, "273.0", "272.9", "-<0.1%", 0xFFF44336, "-<0.1%",
         Tint::first, true},
        // The single-plate jump has no symmetry index: "8.0 % | — | —", no share of the ring.
        {"peak_force_symmetry_index", 8.0, missing, "8.0", "—", "—", 0xFF92959C, "—", Tint::grey,
         false},
    };
    expectComparedRows(dual, single, rows, "jump_comparison_values_that_differ");
    // The other way round: "— | 8.0 % | —".
    ComparedRow& symmetry = rows.back();
    std::swap(symmetry.first, symmetry.second);
    std::swap(symmetry.firstValue, symmetry.secondValue);
    expectComparedRows(single, dual, rows, "jump_comparison_missing_first_value");
}

// The size of a change in the table and on the card is the one between the two values as they
// read, never one worked out from digits rounded away: from a value that reads 0 there is no
// percentage, a change to a value that reads 0 is one of 100 %, and 0.1 of 92.9 is 0.1 %.
TEST_F(JumpComparisonDialogTest, AChangeIsSizedByTheValuesAsTheyRead) {
    window_->resize(1100, 1500);
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    const std::vector<ComparedRow> rows = {
        // "0.0 % | 0.1 %", + 479.5 % from the hidden digits.
        {"landing_rfd_0_20ms_symmetry_index", 0.02, 0.1159, "0.0", "0.1", "—", 0xFF92959C, "—",
         Tint::second, true},
        // "0.1 % | 0.0 %", -126.3 % from the hidden digits.
        {"decel_rfd_symmetry_index", 0.095, -0.024985, "0.1", "0.0", "-100.0%", 0xFFF44336,
         "-100.0%", Tint::first, true},
        // "-0.1 % | 0.0 %", + 30.0 % from the hidden digits.
        {"propulsive_rfd_symmetry_index", -0.06, -0.042, "-0.1", "0.0", "+ 100.0%", 0xFF4CAF50,
         "+100.0%", Tint::second, true},
        // "92.9 | 93.0" in kilograms, 0.02 % apart in the hidden digits.
        {"avg_braking_force", 92.94, 92.96, "92.9", "93.0", "+ 0.1%", 0xFF4CAF50, "+0.1%",
         Tint::second, true},
    };
    expectComparedRows(first, second, rows, "jump_comparison_sized_as_read");
}

// The grid edited by real input: a long press carries a card onto another, a short one moves
// nothing, the keyboard moves the focused card, and the remove button asks first.
// Until the grid's keys are read the grid is the one turning ring, then its cards.
TEST_F(JumpComparisonDialogTest, TheGridTurnsTheRingUntilItsKeysAreRead) {
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    JumpComparisonProvider provider(preferences_.preferences());
    ASSERT_FALSE(provider.isLoaded());
    auto* grid = new MetricsCirclesGrid(first->metricTable, second->metricTable, Stance::DUAL,
                                        Stance::DUAL, provider, *host_, clock_, window_.get());
    grid->setGeometry(10, 10, 780, 200);
    grid->show();
    auto* ring = grid->findChild<CircularProgress*>("grid_loading");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isTurning());
    EXPECT_TRUE(grid->cards().empty());
    EXPECT_FALSE(grid->editButton()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.isLoaded(); }, 30'000));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid->findChild<CircularProgress*>("grid_loading"), nullptr);
    EXPECT_EQ(grid->cards().size(), 4u);
}

TEST_F(JumpComparisonDialogTest, DonutCardsMoveByLongPressOrKeysAndRemoveOnlyAfterAYes) {
    window_->resize(1000, 700);
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    JumpComparisonProvider provider(preferences_.preferences());
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.isLoaded(); }, 30'000));
    const QStringList start = provider.selectedMetricKeys();
    ASSERT_EQ(start.size(), 4);
    auto* grid = new MetricsCirclesGrid(first->metricTable, second->metricTable, Stance::DUAL,
                                        Stance::DUAL, provider, *host_, clock_, window_.get());
    grid->setGeometry(10, 10, 980, 300);
    grid->show();
    grid->setEditing(true);
    settle();
    ASSERT_EQ(grid->cards().size(), 4u);
    const auto centre = [&](int card) {
        QWidget* holder = grid->cards()[static_cast<std::size_t>(card)];
        return holder->mapToGlobal(holder->rect().center());
    };
    const auto send = [](QWidget* to, QEvent::Type type, QPoint global) {
        const QPoint local = to->mapFromGlobal(global);
        QMouseEvent event(type, local, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(to, &event);
    };
    const auto keys = [&](std::initializer_list<int> order) {
        QStringList expected;
        for (const int i : order)
            expected << start[i];
        return expected;
    };

    // Held 300 ms and let go: nothing moves.
    QWidget* held = grid->cards()[0];
    send(held, QEvent::MouseButtonPress, centre(0));
    clock_.advance(std::chrono::milliseconds(300));
    EXPECT_FALSE(grid->draggedCard().has_value());
    send(held, QEvent::MouseButtonRelease, centre(0));
    clock_.advance(std::chrono::milliseconds(300));
    EXPECT_FALSE(grid->draggedCard().has_value());
    EXPECT_EQ(provider.selectedMetricKeys(), start);

    // Held 500 ms: carried (its place dimmed to 30 %, a copy at 70 %) and dropped on card 2.
    send(held, QEvent::MouseButtonPress, centre(0));
    clock_.advance(std::chrono::milliseconds(500));
    ASSERT_EQ(grid->draggedCard(), std::optional(0));
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(held->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.3);
    ASSERT_NE(grid->carriedCopy(), nullptr);
    EXPECT_DOUBLE_EQ(
        qobject_cast<QGraphicsOpacityEffect*>(grid->carriedCopy()->graphicsEffect())->opacity(),
        0.7);
    send(held, QEvent::MouseMove, centre(2));
    saveScreenshot(window_->grab().toImage(), "metric_grid_carrying");
    send(held, QEvent::MouseButtonRelease, centre(2));
    settle();
    EXPECT_EQ(provider.selectedMetricKeys(), keys({1, 2, 0, 3}));
    EXPECT_EQ(grid->carriedCopy(), nullptr);

    // Ctrl+Right moves the focused card one place on.
    ASSERT_EQ(grid->cards().size(), 4u);
    QTest::keyClick(grid->cards()[0], Qt::Key_Right, Qt::ControlModifier);
    settle();
    EXPECT_EQ(provider.selectedMetricKeys(), keys({2, 1, 0, 3}));

    // The remove button stands over the card's top-right corner, 12 beyond it.
    auto* remove = grid->cards()[0]->findChild<QPushButton*>("remove_metric");
    ASSERT_NE(remove, nullptr);
    auto* donut = grid->cards()[0]->findChild<CircularMetricComparisonWidget*>();
    EXPECT_EQ(remove->size(), QSize(28, 28));
    EXPECT_EQ(remove->geometry().right() + 1 - (donut->geometry().right() + 1), 12);
    EXPECT_EQ(donut->geometry().top() - remove->geometry().top(), 12);
    saveScreenshot(grid->grab().toImage(), "metric_grid_editing");

    // Cancel, a dismissal and a yes: only the yes removes.
    const QString target = provider.selectedMetricKeys().front();
    const auto askToRemove = [&]() -> ConfirmationDialog* {
        QTest::mouseClick(grid->cards()[0]->findChild<QPushButton*>("remove_metric"),
                          Qt::LeftButton);
        settle();
        return qobject_cast<ConfirmationDialog*>(host_->topDialog());
    };
    ConfirmationDialog* question = askToRemove();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title()->text(), "Remove Metric");
    EXPECT_EQ(question->message()->text(),
              "Are you sure you want to remove this metric from the comparison grid?");
    EXPECT_EQ(question->confirmButton()->text(), "Remove");
    saveScreenshot(window_->grab().toImage(), "metric_grid_remove_question");
    QTest::mouseClick(question->cancelLink(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(provider.selectedMetricKeys().contains(target));
    ASSERT_NE(askToRemove(), nullptr);
    host_->closeTopDialog();
    settle();
    EXPECT_TRUE(provider.selectedMetricKeys().contains(target));
    question = askToRemove();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(provider.selectedMetricKeys().contains(target));
    EXPECT_EQ(grid->cards().size(), 3u);

    // The chooser's "Select" adds its metric.
    QTest::mouseClick(grid->addCard(), Qt::LeftButton);
    auto* chooser = window_->findChild<SingleMetricSelectionDialog*>();
    ASSERT_NE(chooser, nullptr);
    const QString offered = chooser->shownKeys().front();
    settle();
    const QRect select = chooser->selectButtonRect(offered);
    ASSERT_FALSE(select.isEmpty());
    QTest::mouseClick(chooser->list()->viewport(), Qt::LeftButton, {}, select.center());
    settle();
    EXPECT_TRUE(provider.selectedMetricKeys().contains(offered));
}

TEST_F(JumpComparisonDialogTest, LoopPanelsStackBelow800Pixels) {
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    JumpComparisonGraphs graphs(test::GraphTest::services(), first, second, ForceUnit::newton,
                                JumpSyncOption::landing, {});
    graphs.resize(799, 900);
    graphs.show();
    settle();
    EXPECT_FALSE(graphs.panelsSideBySide());
    graphs.resize(800, 900);
    settle();
    EXPECT_TRUE(graphs.panelsSideBySide());
    EXPECT_FALSE(graphs.isForceVelocityExpanded());
    graphs.setExpanded(0, true);
    EXPECT_TRUE(graphs.isForceVelocityExpanded());
    EXPECT_FALSE(graphs.isForceDisplacementExpanded());
}

// The sync hint of the force–time card: caption and info icon inside the shared constrained
// tooltip, 250 wide, that explains the sync.
TEST_F(JumpComparisonDialogTest, TheSyncHintExplainsInAConstrainedTooltip) {
    JumpComparisonGraphs graphs(test::GraphTest::services(), jump("cmj"), jump("cmj"),
                                ForceUnit::newton, JumpSyncOption::takeoff, [](JumpSyncOption) {});
    auto* hint = graphs.findChild<ConstrainedTooltip*>("sync_hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->options().maxWidth, 250);
    EXPECT_TRUE(hint->message().startsWith("Synchronizes both jump curves"));
    EXPECT_EQ(hint->findChild<QLabel*>("sync_caption")->text(), "Sync curves at:");
    EXPECT_NE(hint->findChild<QLabel*>("sync_info_icon"), nullptr);
}

TEST_F(JumpComparisonDialogTest, ThePickedSyncOptionIsStoredTheFallbackIsNot) {
    const auto first = jump("cmj");
    auto second = jump("cmj");
    JumpComparisonProvider provider(preferences_.preferences());
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider.isLoaded(); }, 30'000));
    provider.setSyncOption(JumpSyncOption::landing);
    second->plotAnnotations.annotation("landing_time")->time = std::nullopt;
    JumpComparisonGraphs graphs(test::GraphTest::services(), first, second, ForceUnit::newton,
                                provider.syncOption(),
                                [&](JumpSyncOption option) { provider.setSyncOption(option); });
    EXPECT_EQ(graphs.effectiveOption(), JumpSyncOption::jumpStart);
    EXPECT_EQ(graphs.picker()->currentText(), "Jump Start");
    EXPECT_EQ(provider.syncOption(), JumpSyncOption::landing);
    graphs.picker()->setCurrentIndex(1);
    emit graphs.picker()->activated(1);
    EXPECT_EQ(provider.syncOption(), JumpSyncOption::takeoff);
}

TEST_F(JumpComparisonDialogTest, FailedOrMalformedDownloadsLeaveTheJumpWithoutCurve) {
    const auto stored = jump("cmj");
    const std::string csv = stored->rawData()->toCsvBytes();
    struct Case {
        const char* name;
        std::optional<std::string> body;  // none: the fetch fails
        bool attached;
    };
    const Case cases[] = {{"fetched", csv, true},
                          {"refused", std::nullopt, false},
                          {"empty body", std::string(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = jump("cmj");
        loaded->setRawData(nullptr);
        loaded->pathToRawCsv = "organisations/o/athletes/a/single_jumps_raw_data/x.csv";
        const std::optional<std::string> body = c.body;
        RawCsvFetcher fetch = [body](QString) -> QCoro::Task<std::string> {
            if (!body)
                throw std::runtime_error("Error fetching CSV file: status 401");
            co_return *body;
        };
        TaskResult<void> done(loadRawDataForJump(loaded, fetch));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isDone(); }, 30'000));
        EXPECT_EQ(loaded->rawData() != nullptr, c.attached);
        JumpOverlayGraph graph(test::GraphTest::services(), stored, loaded, ForceUnit::newton,
                               JumpSyncOption::takeoff);
        EXPECT_EQ(graph.chartPanel() != nullptr, c.attached);
        if (c.attached) {
            EXPECT_EQ(loaded->rawData()->totalForce().size(),
                      stored->rawData()->totalForce().size());
        }
    }
    // A jump without a path keeps its state and asks for nothing.
    auto pathless = jump("cmj");
    pathless->setRawData(nullptr);
    bool asked = false;
    TaskResult<void> done(
        loadRawDataForJump(pathless, [&asked](QString) -> QCoro::Task<std::string> {
            asked = true;
            co_return std::string();
        }));
    EXPECT_TRUE(done.isDone());
    EXPECT_FALSE(asked);
}

TEST_F(JumpComparisonDialogTest, AJumpWithoutCurveShowsNoData) {
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    second->setRawData(std::make_shared<const RawData>(RawData({}, std::nullopt, {}, 1000)));
    JumpOverlayGraph graph(test::GraphTest::services(), first, second, ForceUnit::newton,
                           JumpSyncOption::takeoff);
    EXPECT_EQ(graph.chartPanel(), nullptr);
    auto* text = graph.findChild<QLabel*>("overlay_no_data");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "No data available");
}

TEST_F(JumpComparisonDialogTest, TheWholeDialogForTwoCmjs) {
    window_->resize(1100, 1500);
    const auto first = jump("cmj");
    const auto second = jump("cmj");
    // The second jump a little stronger, its curve a little higher.
    for (Metric* metric : second->metricTable.getAllMetrics())
        if (metric->rawValue)
            *metric->rawValue *= 1.12;
    const auto& raw = *first->rawData();
    std::vector<double> higher = raw.fp1();
    for (double& force : higher)
        force *= 1.08;
    second->setRawData(std::make_shared<const RawData>(
        higher, raw.fp2(),
        [&] {
            std::vector<double> total = raw.totalForce();
            for (std::size_t i = 0; i < total.size(); ++i)
                total[i] += higher[i] - raw.fp1()[i];
            return total;
        }(),
        raw.sampleRate()));
    FavoriteMetricsProviderLocal favorites(preferences_.preferences());
    TaskResult<void> ready(favorites.ensureInitialized());
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites.isInitialized(); }, 30'000));
    auto withFavourites = services();
    withFavourites.favorites = &favorites;
    JumpComparisonDialog dialog(first, second, withFavourites, window_.get());
    dialog.setGeometry(0, 0, 900, 1500);
    dialog.show();
    waitForGraphs(dialog);
    ASSERT_NE(dialog.badge(), nullptr);
    ASSERT_NE(dialog.graphs(), nullptr);
    EXPECT_NE(dialog.badge()->valueText(), "r² unavailable");
    dialog.graphs()->setExpanded(0, true);
    dialog.graphs()->setExpanded(1, true);
    settle();
    auto* content = dialog.findChild<QWidget*>("comparison_content");
    content->resize(content->width(), content->sizeHint().height());
    settle();
    // The content is drawn on the dialog's panel colour, as in the dialog.
    QImage picture(content->size(), QImage::Format_ARGB32);
    picture.fill(QColor::fromRgba(0xFF354150));
    content->render(&picture);
    saveScreenshot(picture, "jump_comparison_dialog");
}

}  // namespace
}  // namespace vg
