#include "saving/saving_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QHoverEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <cmath>

#include "export/excel_saver.h"
#include "saving/csv_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_flow.h"
#include "saving/saving_rig.h"
#include "support/save_file_dialog_driver.h"
#include "support/task_result.h"
#include "support/windows_shown.h"
#include "widgets/clock_animation.h"
#include "widgets/dialog_barrier.h"
#include "widgets/tab_bar_style.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class SavingDialogTest : public testing::Test {
  protected:
    SavingDialogTest() { test::logPlateSamples(rig.container, test::savingPlate(), 20, false); }
    test::SavingRig rig;
};

TEST_F(SavingDialogTest, OpensOnTheCloudTabThenOnTheTabOfTheLastSave) {
    {
        SavingDialog dialog(rig.services());
        EXPECT_EQ(dialog.currentTabIndex(), 0);
        EXPECT_EQ(dialog.tabBar()->count(), 3);
        EXPECT_EQ(dialog.tabBar()->tabText(0), "Cloud");
        EXPECT_EQ(dialog.tabBar()->tabText(1), "Excel");
        EXPECT_EQ(dialog.tabBar()->tabText(2), "CSV");
        dialog.resize(720, 560);
        test::SavingRig::saveScreenshot(dialog, "saving_dialog_cloud");
        dialog.tabBar()->setCurrentIndex(2);
        EXPECT_EQ(dialog.currentTabIndex(), 2);
        // A CSV export leaves the next opening as it was.
        rig.host.respondToSaveFile(rig.folder.filePath("x.csv"));
        test::TaskResult<void> csv(dialog.csvTab()->exportRawCsv());
        ASSERT_TRUE(csv.isDone());
    }
    EXPECT_EQ(SavingDialog(rig.services()).currentTabIndex(), 0);

    // A workbook export: the next opening shows the workbook tab.
    rig.results.jumps = test::twoJumpsToSave();
    {
        SavingDialog dialog(rig.services());
        rig.host.respondToSaveFile(rig.folder.filePath("x.xlsx"));
        test::TaskResult<void> excel(dialog.excelTab()->saveBtnClicked());
        ASSERT_TRUE(excel.isDone());
    }
    SavingDialog next(rig.services());
    EXPECT_EQ(next.currentTabIndex(), 1);
    next.resize(720, 560);
    test::SavingRig::saveScreenshot(next, "saving_dialog_excel");
}

// A tab change cross-fades: the outgoing view fades out while the new one fades in over
// 200 ms; then only the new view is shown, drawn without an effect.
TEST_F(SavingDialogTest, ATabChangeCrossFadesTheViews) {
    SavingDialog dialog(rig.services());
    dialog.resize(720, 560);
    dialog.show();
    const auto opacity = [](QWidget* view) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    ASSERT_EQ(dialog.currentTabIndex(), 0);
    dialog.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(dialog.currentTabIndex(), 1);
    EXPECT_TRUE(dialog.fade().isRunning());
    EXPECT_EQ(dialog.fade().duration(), 200ms);
    EXPECT_TRUE(dialog.tabView(0)->isVisible());
    EXPECT_TRUE(dialog.tabView(1)->isVisible());
    EXPECT_DOUBLE_EQ(opacity(dialog.tabView(1)), 0.0);
    EXPECT_DOUBLE_EQ(opacity(dialog.tabView(0)), 1.0);

    rig.clock.advance(100ms);
    EXPECT_NEAR(opacity(dialog.tabView(1)), 0.5, 0.1);
    EXPECT_NEAR(opacity(dialog.tabView(0)), 0.5, 0.1);
    test::SavingRig::saveScreenshot(dialog, "saving_dialog_cross_fade");

    rig.clock.advance(100ms + ClockAnimation::frame);
    EXPECT_FALSE(dialog.fade().isRunning());
    EXPECT_FALSE(dialog.tabView(0)->isVisible());
    EXPECT_TRUE(dialog.tabView(1)->isVisible());
    EXPECT_FALSE(dialog.tabView(2)->isVisible());
    EXPECT_EQ(dialog.tabView(1)->graphicsEffect(), nullptr);
    test::SavingRig::saveScreenshot(dialog, "saving_dialog_after_fade");

    // A change during a fade ends it: the view fading out goes at once.
    dialog.tabBar()->setCurrentIndex(2);
    rig.clock.advance(50ms);
    dialog.tabBar()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.tabView(1)->isVisible());
    rig.clock.advance(200ms + ClockAnimation::frame);
    EXPECT_TRUE(dialog.tabView(0)->isVisible());
    EXPECT_FALSE(dialog.tabView(1)->isVisible());
    EXPECT_FALSE(dialog.tabView(2)->isVisible());
}

// Opened in a window, the dialog eases in over 100 ms and is at most 90 % as high as the
// window, whatever the screen, following the window's resizes.
TEST_F(SavingDialogTest, ItIsAtMostNinetyPercentOfTheWindowHigh) {
    QWidget window;
    window.resize(900, 600);
    window.show();
    WidgetDialogHost host(&window, rig.clock);
    SavingDialog::registerDialog(host, rig.services());
    test::TaskResult<QVariant> opened(host.openDialog(SavingFlow::dialogName));
    auto* dialog = qobject_cast<SavingDialog*>(host.topDialog());
    ASSERT_TRUE(dialog);
    auto* barrier = qobject_cast<DialogBarrier*>(dialog->parentWidget());
    ASSERT_TRUE(barrier);
    EXPECT_TRUE(barrier->inset().isRunning());
    EXPECT_EQ(barrier->inset().duration(), 100ms);
    EXPECT_EQ(barrier->inset().curve().type(), QEasingCurve::OutCubic);
    EXPECT_FALSE(barrier->fade().isRunning());
    for (const auto& [windowHeight, limit] :
         {std::pair{600, 540}, std::pair{800, 720}, std::pair{1200, 1080}}) {
        SCOPED_TRACE(windowHeight);
        window.resize(900, windowHeight);
        EXPECT_EQ(dialog->maximumHeight(), limit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_LE(dialog->height(), limit);
    }
    // A window too low for a tab's rows: they scroll, none is squeezed below its size.
    window.resize(900, 360);
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("saving_tab_scroll"));
    ASSERT_NE(scroll, nullptr);
    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        dialog->tabBar()->setCurrentIndex(tab);
        rig.clock.advance(SavingDialog::fadeDuration + ClockAnimation::frame);
        test::SavingRig::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QWidget* views = scroll->widget();
        EXPECT_GE(views->height(), views->minimumSizeHint().height());
        if (views->minimumSizeHint().height() > scroll->viewport()->height())
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    }
    dialog->tabBar()->setCurrentIndex(0);
    rig.clock.advance(SavingDialog::fadeDuration + ClockAnimation::frame);
    window.resize(900, 600);
    rig.clock.advance(200ms);
    test::SavingRig::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    test::SavingRig::saveScreenshot(window, "saving_dialog_in_window");
    host.closeAllDialogs();
    EXPECT_TRUE(opened.isDone());
}

// The colour a tab shows beside its label, under the pointer or while pressed, as drawn on
// the bar's window.
QColor tabFill(QTabBar& bar, int index, bool press) {
    const QPoint inside = bar.tabRect(index).topLeft() + QPoint(4, 4);
    const QPoint centre = bar.tabRect(index).center();
    QHoverEvent enter(QEvent::HoverEnter, centre, QPoint(-1, -1), bar.mapToGlobal(centre));
    QCoreApplication::sendEvent(&bar, &enter);
    QHoverEvent move(QEvent::HoverMove, centre, centre, bar.mapToGlobal(centre));
    QCoreApplication::sendEvent(&bar, &move);
    if (press)
        QTest::mousePress(&bar, Qt::LeftButton, {}, centre);
    QWidget& canvas = *bar.window();
    const QColor fill = canvas.grab().toImage().pixelColor(bar.mapTo(&canvas, inside));
    if (press)
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, centre);
    return fill;
}

// The accent answers a press on a tab; the pointer alone leaves the tab plain.
TEST_F(SavingDialogTest, TheTabsShowTheAccentOnPressNotOnHover) {
    SavingDialog dialog(rig.services());
    dialog.resize(720, 560);
    dialog.show();
    test::SavingRig::settle();
    QTabBar& bar = *dialog.tabBar();
    const QColor plain = QColor::fromRgba(SavingDialog::background);
    const QColor accent = QColor::fromRgba(SavingDialog::indicator);
    // A fifth of the accent over the panel.
    const auto tinted = [&](const QColor& c) {
        return std::abs(c.blue() - (plain.blue() * 4 + accent.blue()) / 5) <= 3 &&
               std::abs(c.green() - (plain.green() * 4 + accent.green()) / 5) <= 3;
    };

    EXPECT_EQ(tabFill(bar, 2, false).rgb(), plain.rgb());
    const QColor pressed = tabFill(bar, 1, true);
    EXPECT_TRUE(tinted(pressed)) << pressed.name().toStdString();
    // The press chose the tab; released under the pointer it is plain again.
    EXPECT_EQ(dialog.currentTabIndex(), 1);
    EXPECT_EQ(tabFill(bar, 1, false).rgb(), plain.rgb());

    // The same pointer over the application's shared tab bar does tint: the hover is seen.
    QWidget panel;
    panel.setStyleSheet(QStringLiteral("background: %1;").arg(plain.name()));
    auto* shared = new QTabBar(&panel);
    shared->addTab(QStringLiteral("One"));
    shared->addTab(QStringLiteral("Two"));
    shared->setStyleSheet(tabBarStyle(SavingDialog::indicator));
    panel.resize(400, 60);
    panel.show();
    shared->resize(shared->sizeHint());
    EXPECT_TRUE(tinted(tabFill(*shared, 1, false)));
}

// The pictures of the workbook and CSV tabs, idle and while their save dialog is open, in
// English and German (the cloud tab's are its own tests').
TEST_F(SavingDialogTest, TheTabsIdleAndBusyInEnglishAndGerman) {
    rig.results.jumps = test::twoJumpsToSave();
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        rig.scope.load(Locale(language));
        SavingDialog dialog(rig.services());
        dialog.resize(720, 560);
        dialog.show();
        for (const auto& [index, name] : {std::pair{1, "excel"}, std::pair{2, "csv"}}) {
            dialog.tabBar()->setCurrentIndex(index);
            rig.clock.advance(SavingDialog::fadeDuration + ClockAnimation::frame);
            test::SavingRig::settle();
            const QString picture =
                QStringLiteral("saving_dialog_%1_%2").arg(name, QString::fromLatin1(language));
            test::SavingRig::saveScreenshot(dialog, picture + "_idle");
            QPushButton* button =
                index == 1 ? dialog.excelTab()->saveButton() : dialog.csvTab()->exportButton();
            rig.host.holdSaveFile();
            button->click();
            test::SavingRig::settle();
            test::expectSaveRing(*button, true);
            test::SavingRig::saveScreenshot(dialog, picture + "_busy");
            rig.host.answerHeldSaveFile(std::nullopt);
            test::SavingRig::settle();
            test::expectSaveRing(*button, false);
        }
    }
}

// Nothing of the dialog opens as a window of its own while the dialog is built (a label shown
// before its tab's column takes it would, for a moment): the application's window stays active.
TEST_F(SavingDialogTest, OpeningItLeavesTheWindowActive) {
    rig.results.jumps = test::twoJumpsToSave();
    QWidget window;
    window.resize(900, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    test::SavingRig::settle();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    WidgetDialogHost host(&window, rig.clock);
    SavingDialog::registerDialog(host, rig.services());
    test::WindowsShown windows(window);
    test::TaskResult<QVariant> opened(host.openDialog(SavingFlow::dialogName));
    ASSERT_TRUE(qobject_cast<SavingDialog*>(host.topDialog()));
    test::SavingRig::settle();
    EXPECT_EQ(windows.windows().join(", ").toStdString(), "");
    EXPECT_EQ(QApplication::activeWindow(), &window);
    host.closeAllDialogs();
}

// A workbook that cannot be written (its folder is gone) is reported over the saving dialog;
// the file dialog closed before it, so the application was not active when the message came.
// Dismissed with OK, the saving dialog has the keyboard again and takes the clicks.
TEST_F(SavingDialogTest, AfterAFailedWorkbookWriteTheDialogHasTheKeyboardAgain) {
    rig.results.jumps = test::twoJumpsToSave();
    QWidget window;
    window.resize(900, 700);
    window.show();
    WidgetDialogHost host(&window, rig.clock);
    ExcelSaver workbooks(host);
    SavingDialog::registerDialog(host, rig.services(host, workbooks));
    test::TaskResult<QVariant> opened(host.openDialog(SavingFlow::dialogName));
    auto* dialog = qobject_cast<SavingDialog*>(host.topDialog());
    ASSERT_TRUE(dialog);
    dialog->tabBar()->setCurrentIndex(1);
    rig.clock.advance(SavingDialog::fadeDuration + ClockAnimation::frame);
    test::SavingRig::settle();
    QApplication::setActiveWindow(&window);
    QPushButton& save = *dialog->excelTab()->saveButton();

    test::clickInWindow(save);
    // The button pressed keeps the window's focus while the file dialog is in front.
    const QWidget* focused = window.focusWidget();
    EXPECT_EQ(focused, &save);
    QFileDialog* files = test::shownSaveFileDialog(window);
    ASSERT_NE(files, nullptr);
    test::saveAs(*files, rig.folder.filePath(QStringLiteral("gone/squad")));
    test::SavingRig::settle();
    ASSERT_NO_FATAL_FAILURE(test::dismissErrorThenEscape(host, save, focused));
    EXPECT_TRUE(opened.isDone());
}

TEST_F(SavingDialogTest, IsRegisteredWithTheDialogHost) {
    SavingDialog::registerDialog(rig.host, rig.services());
    EXPECT_TRUE(rig.host.isRegistered(SavingFlow::dialogName));
    EXPECT_TRUE(rig.host.isRegistered("cloud_save_success"));
}

}  // namespace
}  // namespace vg
