/*
 * Follows a result graph from its inline card through the fullscreen dialog to the saved picture.
 * A card opens its dialog on host_, where the tests fetch it, inspect the separate copy of the
 * graph it holds and press its buttons. A ChartKey ties a dialog to the panel its graph has built,
 * and the export finds the chart through that key. The export tests either queue an answer in
 * saveFiles_ or work the window's own file dialog, then read the picture, the log and the
 * snackbar. Events are settled between showing or resizing a widget and reading its pixels.
 */
#include <QChart>
#include <QChartView>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <QVariantAnimation>

#include "core/debug_log.h"
#include "graph_test_fixture.h"
#include "jump_graph_fixtures.h"
#include "l10n/cloud_models_localizations_en.h"
#include "results/chart_export.h"
#include "results/empty_graph.h"
#include "results/graph_fullscreen_dialog.h"
#include "results/jump_phases_picker.h"
#include "results/phase_selection_scope.h"
#include "results/single_jump_graph.h"
#include "support/save_file_dialog_driver.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/info_icon_button.h"
#include "widgets/overlay_snackbar.h"

namespace vg {
namespace {

using test::TaskResult;

// A graph with a title and header content of its own, over a plain line.
class TitledGraph : public BaseGraphWidget {
  public:
    TitledGraph(GraphServices services, std::shared_ptr<const ResultTrial> trial,
                GraphOptions options = {}, bool withHeader = true)
        : BaseGraphWidget(services, std::move(trial), std::move(options)), withHeader_(withHeader) {
        // Overrides such as buildChart can be reached only after the base class is constructed, so
        // the build is started from this body.
        rebuild();
    }

    QWidget* buildChart(const ChartKey& key) override {
        auto* panel = new ChartPanel;
        panel->addLine("Force", {{0, 0}, {1, 1000}, {2, 500}}, {.color = Qt::green});
        panel->fitAxesToData();
        // The trackball and zoom come from the options, so the same code serves a plain inline
        // chart and an interactive fullscreen one.
        panel->setTrackball(options().trackball);
        panel->setZoomPan(options().zoomPan);
        // A key without a panel gives the export nothing to draw, and it then ends without asking
        // for a file.
        key.attach(panel);
        return panel;
    }
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override {
        // The dialog gets a new widget over the same trial, not this one, and withHeader_ is
        // handed on so that the copy answers the header question the same way.
        return new TitledGraph(services(), trial(), std::move(options), withHeader_);
    }
    QWidget* buildDialogHeaderContent(PhaseSelectionScope*, bool) const override {
        // Null means there is no header content, and the dialog then shows the title instead.
        if (!withHeader_)
            return nullptr;
        auto* content = new QLabel("Header content");
        content->setObjectName("titled_graph_header");
        return content;
    }
    // The title is there with and without header content, so a dialog that leaves it out has done
    // so because of the header.
    std::optional<QString> getDialogTitle() const override { return QString("A title"); }

  private:
    bool withHeader_;
};

std::shared_ptr<const SingleJumpResult> cmj() {
    // The jump is analysed once and shared by the tests that ask for it. It is const, so a test
    // that needs a changed jump has to make its own.
    static const auto jump = std::make_shared<const SingleJumpResult>(test::analysedJump("cmj"));
    return jump;
}

class GraphCardTest : public test::GraphTest {
  protected:
    // The inline card of the CMJ, 420 × 240, in the window.
    SingleJumpGraph* inlineCard(std::shared_ptr<const SingleJumpResult> jump = cmj()) {
        auto* card = new SingleJumpGraph(services(), std::move(jump), false, ForceUnit::newton, {},
                                         window_.get());
        card->setGeometry(20, 20, 420, 240);
        card->show();
        settle();
        return card;
    }

    GraphFullscreenDialog* openedDialog() {
        // Null when no dialog is open and also when the top one is of another kind, so callers
        // assert on it before use.
        return qobject_cast<GraphFullscreenDialog*>(host_->topDialog());
    }
};

TEST_F(GraphCardTest, WithoutRawDataTheCardIsOnlyTheNoDataText) {
    // A jump of its own, because the next line changes it and the one from cmj() is shared.
    auto stored = std::make_shared<SingleJumpResult>(test::analysedJump("cmj"));
    stored->setRawData(nullptr);
    for (const bool fullscreen : {false, true}) {
        GraphOptions options;
        options.isFullscreen = fullscreen;
        SingleJumpGraph graph(services(), stored, false, ForceUnit::newton, options);
        // The label takes the place of the whole content, and chartPanel() is null in this state,
        // inline and fullscreen alike.
        auto* text = qobject_cast<QLabel*>(graph.content());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "No graph data to show");
        EXPECT_EQ(graph.chartPanel(), nullptr);
    }
}

TEST_F(GraphCardTest, HoverFadesTheCueInOverAHundredAndFiftyMilliseconds) {
    SingleJumpGraph* card = inlineCard();
    const QImage plain = card->grab().toImage();
    saveScreenshot(plain, "graph_card_cmj");
    EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(card->isHovered());
    // The event is sent by hand, so the result does not depend on where the pointer really is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(30, 30));
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    auto* animation = card->findChild<QVariantAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 150);
    // Setting the time moves the animation straight to its end, so nothing has to wait for the
    // clock.
    animation->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(card->hoverProgress(), 1.0);
    const QImage hovered = card->grab().toImage();
    saveScreenshot(hovered, "graph_card_cmj_hovered");
    // The border: white at 24 % over the page colour.
    const QColor border = hovered.pixelColor(0, hovered.height() / 2);
    // 0x25 is 37, and white at 24 % over it gives about 37 + 0.24 × 218 = 89. The limit of 67
    // leaves room for rounding but fails if no border is drawn.
    EXPECT_GT(border.red(), 0x25 + 30);
    // The large icon's dark circle at the centre, at 55 %.
    const QPoint centre(hovered.width() / 2 - 24, hovered.height() / 2);
    // The same pixel of the plain card is the yardstick, so the chart's own colour at that point
    // need not be known.
    EXPECT_LT(hovered.pixelColor(centre).lightness(), plain.pixelColor(centre).lightness() - 5);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->isHovered());
    // The fade-out counts upwards as well: progress reaches 0 at 150 ms, not at 0 ms. Merely
    // running the same animation backwards would not pass here.
    animation->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(card->hoverProgress(), 0.0);
}

TEST_F(GraphCardTest, AWindowSixHundredWideIsCompact) {
    SingleJumpGraph* card = inlineCard();
    // The window's width decides, not the card's 420. The limit belongs to the compact side: 601
    // is still wide and 600 is compact.
    window_->resize(601, 600);
    EXPECT_FALSE(card->isCompact());
    window_->resize(600, 600);
    EXPECT_TRUE(card->isCompact());
    settle();
    const QImage compact = card->grab().toImage();
    saveScreenshot(compact, "graph_card_cmj_compact");
    // The faint corner icon.
    bool drawn = false;
    // Searches the 16 × 16 square that lies 6 pixels from the top and right edges and stops at the
    // first light pixel, so the exact strokes of the icon do not matter.
    for (int x = compact.width() - 22; x < compact.width() - 6 && !drawn; ++x)
        for (int y = 6; y < 22 && !drawn; ++y)
            drawn = compact.pixelColor(x, y).lightness() > 80;
    EXPECT_TRUE(drawn);
}

TEST_F(GraphCardTest, ATapOpensTheJumpDialogAndTheGenericOneHasTheDefaultPhasesAndAZoomableCopy) {
    SingleJumpGraph* card = inlineCard();
    // Wherever the pointer is over the card, the card takes the tap, not a part of its chart.
    for (const QPoint at : {QPoint(200, 120), QPoint(210, 8), QPoint(30, 200)})
        EXPECT_EQ(window_->childAt(card->mapTo(window_.get(), at)), card);
    // A single-jump graph opens the jump's own dialog; the generic one stays for other graphs.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 120));
    ASSERT_EQ(host_->openDialogs(), QStringList{"jump_fullscreen"});
    // Closed first, so that the next list of open dialogs holds the generic one alone.
    host_->closeAllDialogs();
    card->openGenericFullscreen();
    ASSERT_EQ(host_->openDialogs(), QStringList{"graph_fullscreen"});
    GraphFullscreenDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    // 32 from the window's edges, on the dialog colour.
    EXPECT_EQ(dialog->geometry(), QRect(32, 32, 800 - 64, 600 - 64));
    EXPECT_FALSE(dialog->isCompact());
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor::fromRgba(0xFF1E293B));
    // The scope exists because this jump offers phases, and it starts with all five listed here
    // selected. A graph without phases gets a null scope.
    ASSERT_NE(dialog->phaseScope(), nullptr);
    EXPECT_EQ(dialog->phaseScope()->selection(),
              PhaseKeySet({"unweighting", "braking", "propulsive", "flight", "landing"}));

    auto* copy = qobject_cast<SingleJumpGraph*>(dialog->graph());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isFullscreen());
    // The copy starts without selected annotations, although the scope beside it already has a
    // default selection of phases.
    EXPECT_TRUE(copy->options().selectedAnnotationKeys.empty());
    // The dialog has its own key, which leads to the copy's panel, while the card's key leads to
    // another. Reset and export in the dialog therefore act on the copy.
    EXPECT_EQ(dialog->chartKey().panel(), copy->chartPanel());
    EXPECT_NE(card->effectiveChartKey().panel(), copy->chartPanel());
    EXPECT_TRUE(copy->chartPanel()->trackball());
    // Zooming is along the time axis only.
    EXPECT_EQ(copy->chartPanel()->zoomPan()->mode, ZoomMode::x);

    auto* reset = dialog->findChild<QPushButton*>("graph_reset_zoom");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), "Reset zoom");
    EXPECT_EQ(dialog->findChild<QToolButton*>("graph_export")->toolTip(), "Export as Image");
    // The zoom hint: the shared info button, 300 wide after half a second.
    auto* zoomHint = dialog->findChild<InfoIconButton*>("graph_zoom_info");
    ASSERT_NE(zoomHint, nullptr);
    EXPECT_EQ(zoomHint->tooltip()->message(), "Click & hold 2 sec to select zoom area");
    EXPECT_EQ(zoomHint->tooltip()->options().maxWidth, 300);
    EXPECT_EQ(zoomHint->tooltip()->options().waitDuration, std::chrono::milliseconds(500));
    // The single-jump graph's header: "OVERLAYS" and the phases picker, no title.
    EXPECT_NE(dialog->findChild<JumpPhasesPicker*>(), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>("graph_fullscreen_title"), nullptr);
    saveScreenshot(window_->grab().toImage(), "graph_fullscreen_cmj_generic");

    // Zoom in and show the trackball; reset brings back the whole chart without the line.
    ChartPanel* panel = copy->chartPanel();
    // The view is narrowed to the data between 0.5 and 1.0. The point used below, 0.7 and 500,
    // lies inside it, so the pointer lands on the visible plot.
    panel->zoomTo({0.5, 0}, {1.0, 1000});
    ASSERT_TRUE(panel->isZoomed());
    // Worked out after the zoom, because the same data point has a different place in the unzoomed
    // chart.
    const QPointF inside = panel->panelPosition({0.7, 500});
    // A graphics view receives its mouse events on the viewport, so the position is converted from
    // panel to viewport coordinates.
    QTest::mouseMove(panel->chartView()->viewport(),
                     panel->chartView()->viewport()->mapFrom(panel, inside.toPoint()));
    EXPECT_TRUE(panel->isTrackballShown());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_FALSE(panel->isZoomed());
    EXPECT_FALSE(panel->isTrackballShown());

    QTest::mouseClick(dialog->findChild<QToolButton*>("graph_close"), Qt::LeftButton);
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

TEST_F(GraphCardTest, ACompactWindowGetsTheCompactDialog) {
    // The window is narrowed before the card and dialog are made, and 600 is the widest that still
    // counts as compact.
    window_->resize(600, 700);
    SingleJumpGraph* card = inlineCard();
    card->openGenericFullscreen();
    GraphFullscreenDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    EXPECT_TRUE(dialog->isCompact());
    EXPECT_EQ(dialog->geometry().left(), 8);
    // A margin of 8 on each side leaves 584 of the 600 pixels.
    EXPECT_EQ(dialog->width(), 600 - 16);
    EXPECT_LE(dialog->height(), 700 - 16);
    // Together with the next line this keeps the graph between 380 and 400 high, without fixing
    // one exact height.
    EXPECT_LE(dialog->graph()->height(), 400);
    EXPECT_GE(dialog->graph()->height(), 380);
    saveScreenshot(window_->grab().toImage(), "graph_fullscreen_cmj_compact");
    host_->closeAllDialogs();
}

TEST_F(GraphCardTest, HeaderContentWinsOverTheTitleAndGraphsWithoutPhasesGetNoScope) {
    auto trial = cmj();
    TitledGraph withHeader(services(), trial);
    withHeader.openGenericFullscreen();
    GraphFullscreenDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    // Both a header and a title are available here, and only the header is shown.
    EXPECT_NE(dialog->findChild<QLabel*>("titled_graph_header"), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>("graph_fullscreen_title"), nullptr);
    EXPECT_EQ(dialog->phaseScope(), nullptr);
    // The graph lives on the stack, and its dialog is closed before the next graph opens one, so
    // openedDialog() cannot return the old one.
    host_->closeAllDialogs();

    // The same class without header content, so the title is the only thing that can fill the
    // header.
    TitledGraph titleOnly(services(), trial, {}, false);
    titleOnly.openGenericFullscreen();
    settle();
    ASSERT_NE(openedDialog(), nullptr);
    EXPECT_NE(openedDialog()->findChild<QWidget*>("graph_fullscreen_title"), nullptr);
    host_->closeAllDialogs();

    // A CMRJ offers no phases: no scope, and the picker in its header shows nothing.
    SingleJumpGraph rebound(services(),
                            std::make_shared<const SingleJumpResult>(test::analysedJump("cmrj")),
                            false, ForceUnit::newton);
    rebound.openGenericFullscreen();
    ASSERT_NE(openedDialog(), nullptr);
    EXPECT_EQ(openedDialog()->phaseScope(), nullptr);
    auto* picker = openedDialog()->findChild<JumpPhasesPicker*>();
    ASSERT_NE(picker, nullptr);
    // The picker widget is still created, so finding it does not mean that there are phases to
    // pick. It has no group picker and takes up no room.
    EXPECT_EQ(picker->groupPicker(), nullptr);
    EXPECT_EQ(picker->size(), QSize(0, 0));
    host_->closeAllDialogs();
}

class ChartExportTest : public test::GraphTest {
  protected:
    ChartExportTest() {
        panel_ = new ChartPanel(window_.get());
        panel_->addLine("Force", {{0, 0}, {1, 1000}}, {.color = Qt::green, .width = 2});
        panel_->fitAxesToData();
        // The size matters to the tests below: a picture three times as large as 400 × 300 is 1200
        // × 900.
        panel_->setGeometry(0, 0, 400, 300);
        panel_->show();
        settle();
        key_.attach(panel_);
    }

    // Created with the window as its parent and never deleted by the fixture.
    ChartPanel* panel_;
    ChartKey key_;
    QTemporaryDir folder_;
};

TEST_F(ChartExportTest, FileNamesCarryTheLocalTimeToTheSecond) {
    EXPECT_EQ(ChartExport::fileName(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))),
              "chart_2026-03-05T14-07-09.png");
    // Two exports within one second propose the same name.
    EXPECT_EQ(ChartExport::fileName(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 20))),
              ChartExport::fileName(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 980))));
}

TEST_F(ChartExportTest, APngThreeTimesTheChartOnTheDarkCanvasWhereTheUserChose) {
    const QString path = folder_.filePath("picked.png");
    // The answer is queued before the export starts, so the request is met at once and the task is
    // already done when it is checked.
    saveFiles_.respondToSaveFile(path);
    DebugLog::Capture log;
    // The first saveFiles_ is asked for the path and the second receives the snackbar messages.
    // One recorder plays both parts here.
    TaskResult<void> exported(ChartExport::exportChart(key_, saveFiles_, saveFiles_, clock_));
    ASSERT_TRUE(exported.isDone());
    ASSERT_EQ(saveFiles_.saveFileRequests().size(), 1u);
    const SaveFileRequest& request = saveFiles_.saveFileRequests().front();
    EXPECT_EQ(request.title, "Save chart image");
    // The name is stamped from clock_ and not from the system time, so it can be compared exactly.
    EXPECT_EQ(request.suggestedName, "chart_2026-03-05T14-07-09.png");
    EXPECT_TRUE(request.startFolder.isEmpty());
    EXPECT_EQ(request.extensions, QStringList{"png"});

    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1200, 900));
    // Two opposite corners, each 2 pixels in from the edges, must hold the opaque canvas colour. A
    // transparent or only partly filled background would fail.
    EXPECT_EQ(image.pixel(2, 2), 0xFF252F39u);
    EXPECT_EQ(image.pixel(1197, 897), 0xFF252F39u);
    EXPECT_TRUE(log.contains("Saved: " + path.toStdString() + " ("));
    EXPECT_TRUE(log.contains(" KB)"));
    saveScreenshot(image, "chart_export");
}

TEST_F(ChartExportTest, ACancelledDialogWritesNothingAndNoChartAsksNothing) {
    DebugLog::Capture log;
    // No path has been queued, so the save dialog counts as cancelled.
    TaskResult<void> cancelled(ChartExport::exportChart(key_, saveFiles_, saveFiles_, clock_));
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_EQ(saveFiles_.saveFileRequests().size(), 1u);
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
    // A cancel is the user's choice and not an error, so there is neither a log line nor a
    // snackbar.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(saveFiles_.overlayMessages().empty());

    TaskResult<void> none(ChartExport::exportChart(ChartKey(), saveFiles_, saveFiles_, clock_));
    ASSERT_TRUE(none.isDone());
    // The count is still the one from the cancelled export above, so an empty key ends the export
    // before the dialog is asked for.
    EXPECT_EQ(saveFiles_.saveFileRequests().size(), 1u);
}

// Every save says how it went: a written file, where the dialog said, with a success snackbar,
// a file that cannot be written with an error snackbar naming the cause.
TEST_F(ChartExportTest, TheUserHearsWhetherTheImageWasSaved) {
    using Message = test::RecordingDialogHost::OverlayMessage;
    struct Case {
        const char* what;
        QString typed;                   // the path the save dialog answers
        // Also selects the checks in the loop: with a path the file's bytes are compared, without
        // one a failure is expected.
        std::optional<QString> written;  // the file expected, none: nothing written
        SnackbarType type;
    };
    const Case cases[] = {
        {"with the extension", folder_.filePath("a.png"), folder_.filePath("a.png"),
         SnackbarType::success},
        {"in capitals", folder_.filePath("b.PNG"), folder_.filePath("b.PNG"),
         SnackbarType::success},
        {"into a missing folder", folder_.filePath("missing/folder/chart.png"), std::nullopt,
         SnackbarType::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so the single message counted below belongs to this save.
        test::RecordingDialogHost messages;
        saveFiles_.respondToSaveFile(c.typed);
        DebugLog::Capture log;
        // downloadFile takes finished bytes, so writing and reporting are checked here without
        // drawing a chart.
        TaskResult<void> saved(
            ChartExport::downloadFile(saveFiles_, messages, "bytes", "chart.png"));
        ASSERT_TRUE(saved.isDone());
        ASSERT_EQ(messages.overlayMessages().size(), 1u);
        const Message& message = messages.overlayMessages().front();
        EXPECT_EQ(message.type, c.type);
        if (c.written) {
            QFile file(*c.written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("bytes"));
            EXPECT_EQ(message.message, "Saved successfully");
            EXPECT_TRUE(log.contains("Saved: " + c.written->toStdString()));
        } else {
            // Only the start is compared, as the rest is the cause of the failure, which is left
            // open.
            EXPECT_TRUE(message.message.startsWith("Failed to save ("));
            EXPECT_TRUE(log.contains("Error saving file: "));
        }
    }
}

// Through the window's own save-file dialog: "squad" typed in a folder that holds squad.png is
// asked about once, before anything is written. "No" leaves the old image byte for byte (and the
// cancel after it writes nothing); "Yes" replaces it with the chart.
TEST_F(ChartExportTest, AnExistingImageIsReplacedOnlyWhenTheUserSaysSo) {
    const QString existing = folder_.filePath("squad.png");
    // This is not a complete picture, so an image that loads from this path later must be the new
    // chart.
    const QByteArray old("\x89PNG the chart kept from last week");
    ASSERT_TRUE(test::writeFileBytes(existing, old));

    // The window's dialog waits for input, so the export stays pending while the test works the
    // dialog.
    TaskResult<void> refused(ChartExport::exportChart(key_, *host_, *host_, clock_));
    QFileDialog* dialog = test::shownSaveFileDialog(*window_);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"*.png"});
    dialog->setDirectory(folder_.path());  // where the user goes
    // "squad" is typed but the question names squad.png: the extension is added before the check
    // for an existing file. Checked the other way round, the old picture would be overwritten
    // without a question.
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::No),
              QStringList{"squad.png already exists.\nDo you want to replace it?"});
    EXPECT_EQ(test::fileBytes(existing), old);
    // "No" refuses this name only. The export goes on until the dialog itself is accepted or
    // rejected.
    EXPECT_FALSE(refused.isDone());
    dialog = test::shownSaveFileDialog(*window_);  // back, for another name
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(refused.isDone());
    EXPECT_EQ(test::fileBytes(existing), old);
    // Listing the folder also shows that no partly written or temporary file was left beside the
    // old one.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"squad.png"});
    EXPECT_EQ(window_->findChild<OverlaySnackbar*>(), nullptr);

    TaskResult<void> replaced(ChartExport::exportChart(key_, *host_, *host_, clock_));
    dialog = test::shownSaveFileDialog(*window_);
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder_.path());
    // One question in all, so the replacement is not asked about a second time when the file is
    // written.
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::Yes).size(), 1);
    ASSERT_TRUE(replaced.isDone());
    // Three times the 400 × 300 panel, which shows that the old bytes are gone.
    EXPECT_EQ(QImage(existing).size(), QSize(1200, 900));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"squad.png"});
    auto* snackbar = window_->findChild<OverlaySnackbar*>();
    ASSERT_NE(snackbar, nullptr);
    EXPECT_EQ(snackbar->message(), "Saved successfully");
}

TEST_F(ChartExportTest, TheDialogsExportButtonSavesTheFullscreenChart) {
    const QString path = folder_.filePath("from_dialog.png");
    // Queued before the click, because the button starts the export and the path is asked for
    // during it.
    saveFiles_.respondToSaveFile(path);
    SingleJumpGraph card(services(), cmj(), false, ForceUnit::newton);
    card.openGenericFullscreen();
    auto* dialog = qobject_cast<GraphFullscreenDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    QTest::mouseClick(dialog->findChild<QToolButton*>("graph_export"), Qt::LeftButton);
    settle();
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The expected size comes from the panel in the dialog, not from the card, so a picture of the
    // inline chart would not match.
    EXPECT_EQ(image.size(), dialog->chartKey().panel()->size() * 3);
    saveScreenshot(image, "chart_export_cmj_fullscreen");
    // The window's snackbar says so.
    auto* snackbar = window_->findChild<OverlaySnackbar*>();
    ASSERT_NE(snackbar, nullptr);
    EXPECT_EQ(snackbar->type(), SnackbarType::success);
    EXPECT_EQ(snackbar->message(), "Saved successfully");
    saveScreenshot(window_->grab().toImage(), "chart_export_saved_snackbar");
    // The dialog is closed while card, which lives on the stack, still exists.
    host_->closeAllDialogs();
}

// A chart that cannot be drawn (squeezed to nothing) ends no export in silence: no save dialog
// opens, and the window's error snackbar says why, as it does for a failed write.
TEST_F(ChartExportTest, TheDialogsExportButtonSaysWhenTheChartCannotBeDrawn) {
    DebugLog::Capture log;
    SingleJumpGraph card(services(), cmj(), false, ForceUnit::newton);
    card.openGenericFullscreen();
    auto* dialog = qobject_cast<GraphFullscreenDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    ChartPanel* chart = dialog->chartKey().panel();
    ASSERT_NE(chart, nullptr);
    // A fixed size sets both the minimum and the maximum, so the dialog's layout cannot stretch
    // the chart again when events are settled.
    chart->setFixedSize(0, 0);
    settle();
    QTest::mouseClick(dialog->findChild<QToolButton*>("graph_export"), Qt::LeftButton);
    settle();
    // The drawing comes before the question, so the user is not asked for a name when there is
    // nothing to save.
    EXPECT_TRUE(saveFiles_.saveFileRequests().empty());
    auto* snackbar = window_->findChild<OverlaySnackbar*>();
    ASSERT_NE(snackbar, nullptr);
    EXPECT_EQ(snackbar->type(), SnackbarType::error);
    // The user reads a plain reason, while the log line checked below also gives the size, 0 x 0
    // px.
    EXPECT_EQ(snackbar->message(), "Failed to save (the graph could not be turned into an image)");
    EXPECT_TRUE(
        log.contains("\u274C Error exporting chart: the chart could not be drawn (0 x 0 px)"));
    saveScreenshot(window_->grab().toImage(), "chart_export_not_drawn_snackbar");
    host_->closeAllDialogs();
}

TEST_F(GraphCardTest, EmptyGraphShowsFaintAxesUnderTheMessage) {
    const CloudModelsLocalizationsEn texts;
    EmptyGraph empty(ForceUnit::newton, "No isometric raw data to show", texts, window_.get());
    empty.setGeometry(0, 0, 480, 280);
    empty.show();
    settle();
    EXPECT_EQ(empty.message(), "No isometric raw data to show");
    EXPECT_EQ(empty.chart()->xAxis()->titleText(), "Seconds");
    EXPECT_EQ(empty.chart()->yAxis()->titleText(), "Newton");
    // With no series there is nothing to fit to, so the axes need a range of their own to show any
    // scale.
    EXPECT_EQ(empty.chart()->yAxis()->max(), 1000);
    EXPECT_EQ(empty.chart()->xAxis()->labelFormat(), "%.3f");
    // The axes stand alone: not even an empty series is added to the chart.
    EXPECT_EQ(empty.chart()->chart()->series().size(), 0);
    saveScreenshot(empty.grab().toImage(), "empty_graph");
}

}  // namespace
}  // namespace vg
