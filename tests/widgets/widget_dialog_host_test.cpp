/*
 * Exercises the dialog host of a window: stacked dialogs, titled snackbars that take turns, and
 * the file dialogs for opening and saving. Opening something starts a task, which TaskResult
 * holds, so a test can ask whether it is done while the dialog is still on screen. A dialog's
 * content sits in a DialogBarrier that covers the window and takes the clicks beside it. Entrances
 * and snackbars run on the fixture's clock_, which the tests advance instead of waiting. Saving
 * can go round in a loop: the name gets its ending, the host asks before a file is replaced, and
 * "No" leads back to the file dialog.
 */
#include "widgets/widget_dialog_host.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include "core/debug_log.h"
#include "support/native_save_dialog_host.h"
#include "support/save_file_dialog_driver.h"
#include "support/task_result.h"
#include "widget_test_fixture.h"
#include "widgets/clock_animation.h"
#include "widgets/dialog_barrier.h"
#include "widgets/overlay_snackbar.h"
#include "widgets/titled_snackbar_view.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::TaskResult;

// A small dialog with two fields, as the views will build them.
DialogRequest formDialog(const QString& name, bool dismissible = true) {
    // The builder captures the name by value, because it runs later, when the host opens the
    // dialog, and the reference parameter may be gone by then. The name is also the content's
    // object name, so a test can recognise the dialog through openDialogs() and through
    // topDialog().
    return {name,
            [name] {
                auto* form = new QWidget;
                form->setObjectName(name);
                // A fixed size makes the place of the panel known: centred in the 800 x 600 window
                // it spans 250 to 550 across and 220 to 380 down. The points (5, 5) and (100, 100)
                // used by the tests therefore lie beside it.
                form->setFixedSize(300, 160);
                auto* layout = new QVBoxLayout(form);
                // Two fields give Tab somewhere to go and let a test put the focus on a field that
                // is not the first.
                layout->addWidget(new QLineEdit);
                layout->addWidget(new QLineEdit);
                return form;
            },
            dismissible};
}

class WidgetDialogHostTest : public test::WidgetTest {
  protected:
    // The content's direct parent is its barrier. Gives null when no dialog is open, so tests
    // check the result before they read from it.
    DialogBarrier* topBarrier() const {
        QWidget* dialog = host_->topDialog();
        return dialog ? qobject_cast<DialogBarrier*>(dialog->parentWidget()) : nullptr;
    }
};

TEST_F(WidgetDialogHostTest, OpenDialogCompletesWithTheResultItWasClosedWith) {
    TaskResult<QVariant> first(host_->openWidgetDialog(formDialog("first")));
    TaskResult<QVariant> second(host_->openWidgetDialog(formDialog("second")));
    // The names run from the bottom of the stack to the top.
    EXPECT_EQ(host_->openDialogs(), (QStringList{"first", "second"}));
    EXPECT_EQ(host_->topDialog()->objectName(), "second");
    // The dialog lies centred over the whole window.
    DialogBarrier* barrier = topBarrier();
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->geometry(), window_->rect());
    EXPECT_EQ(host_->topDialog()->geometry().center(), barrier->rect().center());
    // The barrier and the centring have to follow the window while the dialogs are open, not just
    // when they are opened.
    window_->resize(1024, 700);
    EXPECT_EQ(barrier->geometry(), window_->rect());
    EXPECT_EQ(host_->topDialog()->geometry().center(), barrier->rect().center());

    // Only the top dialog ends and takes the value; the first one stays pending and becomes the
    // top one.
    host_->closeTopDialog(QStringLiteral("chosen"));
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(second.value(), QVariant(QStringLiteral("chosen")));
    EXPECT_FALSE(first.isDone());
    EXPECT_EQ(host_->topDialog()->objectName(), "first");
    host_->closeTopDialog();
    ASSERT_TRUE(first.isDone());
    // Closed without a result, the task completes with an invalid QVariant. That is how a caller
    // tells a dismissal from an answer.
    EXPECT_FALSE(first.value().isValid());
    host_->closeTopDialog();  // none open: nothing happens
}

// What a service sees: a name and plain arguments; the view registered how to build it.
// The entrance runs on the host's clock: the barrier fades from clear to its colour with the
// given duration, the panel rises into its centred place on a decelerating curve.
TEST_F(WidgetDialogHostTest, ADialogEntersAsItsEntranceSays) {
    struct Case {
        const char* what;
        DialogEntrance entrance;
    };
    for (const Case& c : {Case{"at once", {}}, Case{"faded barrier", {200ms, 0ms}},
                          Case{"rising panel", {0ms, 100ms}}, Case{"both", {200ms, 100ms}}}) {
        SCOPED_TRACE(c.what);
        DialogRequest request = formDialog("entering");
        request.entrance = c.entrance;
        TaskResult<QVariant> open(host_->openWidgetDialog(std::move(request)));
        DialogBarrier* barrier = topBarrier();
        ASSERT_NE(barrier, nullptr);
        QWidget* panel = barrier->content();
        const QColor settledColour = QColor::fromRgba(DialogBarrier::barrierColor);
        const QPoint place = barrier->rect().center();
        // A part whose duration is zero does not run: the barrier then has its full colour, or the
        // panel its final place, from the start. The checks below branch on these two flags, so
        // one body serves all four cases.
        const bool fades = c.entrance.barrierFade.count() > 0;
        const bool rises = c.entrance.inset.count() > 0;
        EXPECT_EQ(barrier->fade().isRunning(), fades);
        EXPECT_EQ(barrier->inset().isRunning(), rises);
        if (fades) {
            EXPECT_EQ(barrier->fade().duration(), c.entrance.barrierFade);
            EXPECT_EQ(barrier->fade().curve().type(), QEasingCurve::InOutQuad);
        }
        if (rises) {
            EXPECT_EQ(barrier->inset().duration(), c.entrance.inset);
            EXPECT_EQ(barrier->inset().curve().type(), QEasingCurve::OutCubic);
        }
        EXPECT_EQ(barrier->currentColor().alpha(), fades ? 0 : settledColour.alpha());
        EXPECT_EQ(barrier->currentRise(), rises ? DialogBarrier::insetRise : 0);
        // Qt posts layout requests instead of handling them at once. Delivering them here brings
        // the panel's geometry up to date with the current rise before it is read; other kinds of
        // queued events stay where they are.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The rise is an offset downwards that shrinks to zero, so it is added to the y of the
        // final centre.
        EXPECT_EQ(panel->geometry().center().y(), place.y() + barrier->currentRise());

        // Half way through the fade the panel has nearly arrived: the curve decelerates.
        clock_.advance(50ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // After 50 ms a fade of 200 ms has used a quarter of its time, where InOutQuad gives 2 ×
        // 0.25² = 0.125 of the full colour. The alpha must therefore lie strictly between the two
        // ends.
        if (fades) {
            EXPECT_GT(barrier->currentColor().alpha(), 0);
            EXPECT_LT(barrier->currentColor().alpha(), settledColour.alpha());
        }
        // The same 50 ms are half of the 100 ms rise. OutCubic has by then covered 1 − 0.5³ =
        // 0.875 of the way, so about an eighth of insetRise is left, well below the half allowed
        // here.
        if (rises) {
            EXPECT_GT(barrier->currentRise(), 0);
            EXPECT_LT(barrier->currentRise(), DialogBarrier::insetRise / 2);
            EXPECT_EQ(panel->geometry().center().y(), place.y() + barrier->currentRise());
            saveScreenshot(window_->grab(), QStringLiteral("dialog_entrance_midway"));
        }

        // Now 250 ms have passed in all, more than either duration, so the end values can be
        // compared exactly.
        clock_.advance(200ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_FALSE(barrier->fade().isRunning());
        EXPECT_FALSE(barrier->inset().isRunning());
        EXPECT_EQ(barrier->currentColor().rgba(), settledColour.rgba());
        EXPECT_EQ(barrier->currentRise(), 0);
        EXPECT_EQ(panel->geometry().center(), place);
        // The window's slate under black at 54 %.
        EXPECT_TRUE(
            test::near(window_->grab().toImage().pixelColor(4, 4), QColor(0x0C, 0x10, 0x14)));
        // Ends this round's dialog, so that topBarrier() finds the new one in the next round.
        host_->closeTopDialog();
        ASSERT_TRUE(open.isDone());
    }
}

TEST_F(WidgetDialogHostTest, ServicesOpenTheDialogsViewsRegisteredByName) {
    // The builder receives the arguments given at opening time as a map, so one registration
    // serves different texts. The false at the end makes the dialog one that the user cannot
    // dismiss.
    host_->registerDialog("zero_device", {[](const QVariantMap& arguments) {
                                              auto* content =
                                                  new QLabel(arguments.value("title").toString());
                                              content->setObjectName("zero_device");
                                              return content;
                                          },
                                          false});
    EXPECT_TRUE(host_->isRegistered("zero_device"));
    EXPECT_TRUE(host_->isRegistered("error_dialog"));  // the shared ones come with the host
    // Opened through the base type, as a service does it: a name and plain values go in, and no
    // widget type is involved.
    DialogHost& services = *host_;
    TaskResult<QVariant> zero(services.openDialog("zero_device", {{"title", "Step off"}}));
    // topDialog() gives the very widget the builder returned, not a wrapper around it, so the cast
    // to QLabel works.
    auto* label = qobject_cast<QLabel*>(host_->topDialog());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Step off");
    // Registered as not dismissible: a click beside it does nothing.
    QTest::mouseClick(topBarrier(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(zero.isDone());
    services.closeTopDialog(true);
    ASSERT_TRUE(zero.isDone());
    EXPECT_EQ(zero.value(), QVariant(true));
}

TEST_F(WidgetDialogHostTest, AClickBesideADismissibleDialogClosesIt) {
    TaskResult<QVariant> dialog(host_->openWidgetDialog(formDialog("zero_device")));
    QTest::mouseClick(topBarrier(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(dialog.isDone());
    // The user dismissed the dialog without answering, so the value is invalid, just as after
    // closeTopDialog() without an argument.
    EXPECT_FALSE(dialog.value().isValid());
}

TEST_F(WidgetDialogHostTest, AClickOnTheDialogItselfKeepsItOpen) {
    TaskResult<QVariant> dialog(host_->openWidgetDialog(formDialog("zero_device")));
    // The click is delivered to the barrier itself, at a point that lies over the panel. The
    // barrier has to compare the position with the panel's place; it cannot count on the panel
    // having taken the click.
    QTest::mouseClick(topBarrier(), Qt::LeftButton, {}, host_->topDialog()->geometry().center());
    EXPECT_FALSE(dialog.isDone());
    host_->closeAllDialogs();
}

TEST_F(WidgetDialogHostTest, ANonDismissibleDialogIgnoresClicksBesideItAndEscape) {
    TaskResult<QVariant> dialog(host_->openWidgetDialog(formDialog("firmware_update", false)));
    QTest::mouseClick(topBarrier(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(topBarrier(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isDone());
    EXPECT_EQ(host_->openDialogs(), QStringList{"firmware_update"});
    // Not being dismissible shuts out only the user's clicks and Escape. Code can still close the
    // dialog.
    host_->closeTopDialog();
    EXPECT_TRUE(dialog.isDone());
}

TEST_F(WidgetDialogHostTest, EscapeFromInsideADismissibleDialogClosesIt) {
    TaskResult<QVariant> dialog(host_->openWidgetDialog(formDialog("tags")));
    QWidget* field = host_->topDialog()->findChild<QLineEdit*>();
    // The key goes to the field and not to the barrier, so Escape has to travel up from the child
    // that has the focus.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isDone());
}

// Closing the dialog on top gives the keyboard back to the dialog beneath, whatever happened
// while it was open: to the field that had it, or else to that dialog itself, so that Escape
// reaches it rather than nothing or the window beneath. Keys go where the window sends them.
TEST_F(WidgetDialogHostTest, ClosingTheTopDialogGivesTheKeyboardBackToTheDialogBeneath) {
    // What happens to the field, or around it, between the opening and the closing of the top
    // dialog. appInactive and middle take effect before the top dialog opens, the three field
    // cases after it.
    enum class Meanwhile { nothing, appInactive, fieldHidden, fieldDisabled, fieldDeleted, middle };
    const struct {
        Meanwhile meanwhile;
        const char* what;
        bool backToField;
    } cases[] = {
        {Meanwhile::nothing, "nothing", true},
        // A file dialog or another application was in front when the top dialog opened.
        {Meanwhile::appInactive, "the application was not active", true},
        {Meanwhile::fieldHidden, "the field was hidden", false},
        {Meanwhile::fieldDisabled, "the field was disabled", false},
        {Meanwhile::fieldDeleted, "the field was deleted", false},
        // A dialog between the two, opened from the field, closed before the top one.
        {Meanwhile::middle, "the dialog between closed first", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with the window active. Without an active window setFocus() only notes
        // the field for later and gives it no keyboard.
        QApplication::setActiveWindow(window_.get());
        TaskResult<QVariant> beneath(host_->openWidgetDialog(formDialog("beneath")));
        DialogBarrier* beneathBarrier = topBarrier();
        // The second field is used, so that simply focusing the first one on return would not
        // pass. A QPointer is needed because one case deletes the field: it turns null instead of
        // dangling.
        QPointer<QLineEdit> field = host_->topDialog()->findChildren<QLineEdit*>().at(1);
        field->setFocus();
        // Only one case opens this dialog, but its task has to live until the end of the round,
        // beyond the if that starts it.
        std::optional<TaskResult<QVariant>> middle;
        if (c.meanwhile == Meanwhile::middle)
            middle.emplace(host_->openWidgetDialog(formDialog("middle")));
        // While no window is active, QApplication::focusWidget() is null, so the field to go back
        // to cannot be learned from there when the top dialog opens.
        if (c.meanwhile == Meanwhile::appInactive)
            QApplication::setActiveWindow(nullptr);
        TaskResult<QVariant> top(host_->openWidgetDialog(formDialog("top")));
        switch (c.meanwhile) {
            case Meanwhile::fieldHidden:
                field->hide();
                break;
            case Meanwhile::fieldDisabled:
                field->setEnabled(false);
                break;
            case Meanwhile::fieldDeleted:
                delete field.data();
                break;
            case Meanwhile::middle:
                // The top dialog was opened over the middle one, so the place the keyboard came
                // from is gone. It has to go back one dialog further down, to the field.
                host_->closeDialog("middle");
                break;
            default:
                break;
        }
        QApplication::setActiveWindow(window_.get());

        QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(top.isDone());
        ASSERT_EQ(host_->openDialogs(), QStringList{"beneath"});
        // A hidden, disabled or deleted field cannot hold the keyboard. The barrier of the dialog
        // beneath takes it instead, which keeps Escape working there.
        if (c.backToField)
            EXPECT_EQ(window_->focusWidget(), field.data());
        else
            EXPECT_EQ(window_->focusWidget(), beneathBarrier);
        // There is no click and no setFocus() in between, so this Escape reaches the dialog
        // beneath only through the focus that was just checked.
        QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(beneath.isDone());
        EXPECT_TRUE(host_->openDialogs().isEmpty());
        // The EXPECT checks above do not stop the round when they fail. Closing whatever is left
        // keeps one case from disturbing the next.
        host_->closeAllDialogs();
    }
}

TEST_F(WidgetDialogHostTest, TabStaysInsideTheDialog) {
    // A field of the window under the dialog. It could take the focus too, so it shows whether Tab
    // leaves the dialog and where the keyboard goes in the end.
    auto* below = new QLineEdit(window_.get());
    below->show();
    below->setFocus();
    TaskResult<QVariant> dialog(host_->openWidgetDialog(formDialog("tags")));
    const QList<QLineEdit*> fields = host_->topDialog()->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    // Four steps over two fields go round twice, so the step from the last field back to the first
    // is covered as well.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(fields.contains(qobject_cast<QLineEdit*>(QApplication::focusWidget())));
    }
    host_->closeTopDialog();
    EXPECT_EQ(QApplication::focusWidget(), below);
}

TEST_F(WidgetDialogHostTest, ClosesANamedDialogWhereverItStands) {
    TaskResult<QVariant> connect(host_->openWidgetDialog(formDialog("connect_device")));
    TaskResult<QVariant> zero(host_->openWidgetDialog(formDialog("zero_device")));
    host_->closeDialog("connect_device");
    EXPECT_TRUE(connect.isDone());
    EXPECT_FALSE(zero.isDone());
    EXPECT_EQ(host_->openDialogs(), QStringList{"zero_device"});
    // The name is no longer open, so this does nothing; above all it must not fall back to closing
    // the top dialog.
    host_->closeDialog("connect_device");
    EXPECT_EQ(host_->openDialogs(), QStringList{"zero_device"});
    host_->closeAllDialogs();
    EXPECT_TRUE(zero.isDone());
    EXPECT_EQ(host_->topDialog(), nullptr);
}

TEST_F(WidgetDialogHostTest, ClosesTheOneDialogShowingAContentWhateverItsName) {
    TaskResult<QVariant> first(host_->openWidgetDialog(formDialog("same")));
    // Kept as an identity and not as a widget to use: it is passed in again after its dialog has
    // closed, when the host may compare the pointer but not follow it.
    QWidget* firstContent = host_->topDialog();
    TaskResult<QVariant> second(host_->openWidgetDialog(formDialog("same")));
    TaskResult<QVariant> above(host_->openWidgetDialog(formDialog("above")));
    EXPECT_TRUE(host_->closeDialogShowing(firstContent));
    EXPECT_TRUE(first.isDone());
    EXPECT_FALSE(first.value().isValid());
    // The list looks the same whichever of the two equal names went. That it was the lower one
    // shows in the task called first.
    EXPECT_EQ(host_->openDialogs(), (QStringList{"same", "above"}));
    // Closed already, or never shown: nothing else closes.
    EXPECT_FALSE(host_->closeDialogShowing(firstContent));
    EXPECT_FALSE(host_->closeDialogShowing(window_.get()));
    EXPECT_FALSE(host_->closeDialogShowing(nullptr));
    EXPECT_EQ(host_->openDialogs(), (QStringList{"same", "above"}));
    host_->closeAllDialogs();
}

// The list is read at the moment the wait ends. A host that completed its tasks before clearing
// its stack would give itself away by returning names here.
QCoro::Task<QStringList> closeAllThenReport(WidgetDialogHost* host) {
    DialogRequest outer = formDialog("outer");
    co_await host->openWidgetDialog(std::move(outer));
    // The code that waited runs on with the host already settled.
    co_return host->openDialogs();
}

TEST_F(WidgetDialogHostTest, WaitersResumeAfterTheHostIsSettled) {
    TaskResult<QStringList> outer(closeAllThenReport(host_.get()));
    TaskResult<QVariant> inner(host_->openWidgetDialog(formDialog("inner")));
    host_->closeAllDialogs();
    ASSERT_TRUE(outer.isDone());
    // An empty list means that the inner dialog, too, had left the stack before the first waiter
    // ran on.
    EXPECT_TRUE(outer.value().isEmpty());
    EXPECT_TRUE(inner.isDone());
}

TEST_F(WidgetDialogHostTest, DialogsThatCannotBeBuiltCompleteAtOnce) {
    DebugLog::Capture log;
    // An empty builder, a builder that throws and a name nobody registered all end the same way:
    // the task is done at once with nothing opened. Otherwise a caller would wait for a dialog
    // that never appears.
    TaskResult<QVariant> empty(host_->openWidgetDialog({"nothing", {}, true}));
    EXPECT_TRUE(empty.isDone());
    // The exception does not reach the caller. The host catches it and logs its text behind the
    // name of the dialog.
    TaskResult<QVariant> failing(host_->openWidgetDialog(
        {"broken", []() -> QWidget* { throw std::runtime_error("no data"); }, true}));
    EXPECT_TRUE(failing.isDone());
    EXPECT_TRUE(log.contains("[DialogHost] Failed to build the dialog broken: no data"));
    TaskResult<QVariant> unknown(host_->openDialog("firmware_update"));
    EXPECT_TRUE(unknown.isDone());
    EXPECT_FALSE(unknown.value().isValid());
    EXPECT_TRUE(log.contains("[DialogHost] No dialog registered as firmware_update"));
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

TEST_F(WidgetDialogHostTest, DestroyingTheHostReleasesWaiters) {
    // The user cannot dismiss this one, so the end of the host is what completes the task.
    TaskResult<QVariant> pending(host_->openWidgetDialog(formDialog("firmware_update", false)));
    host_.reset();
    EXPECT_TRUE(pending.isDone());
    // The barriers are children of the window, which lives on, so the host has to remove them
    // itself when it goes.
    EXPECT_TRUE(window_->findChildren<DialogBarrier*>().isEmpty());
}

TEST_F(WidgetDialogHostTest, OverlayMessagesFloatAboveDialogsOpenedLater) {
    showInfoSnackbar(*host_, "Connected");
    TaskResult<QVariant> dialog(host_->openWidgetDialog(formDialog("tags")));
    // For sibling widgets Qt keeps the list of children in stacking order, with later entries on
    // top. A higher index than the barrier's therefore means that the message is drawn above the
    // dialog, although it was shown first.
    const QObjectList& stacking = window_->children();
    auto* message = window_->findChild<OverlaySnackbar*>();
    EXPECT_GT(stacking.indexOf(message), stacking.indexOf(topBarrier()));
    host_->closeTopDialog();
}

TEST_F(WidgetDialogHostTest, TitledSnackbarsShowOneAfterAnother) {
    // Both are handed over at once, but the second has to wait for its turn. Its last member, 400,
    // gives it a width of its own; std::nullopt lets the first fill the window.
    host_->showSnackbar({"Error", "No firmware option selected", snackbar_colors::red,
                         SnackbarPosition::bottom, 3s, std::nullopt});
    host_->showSnackbar({"Error", "Firmware update failed: Unknown error", snackbar_colors::red,
                         SnackbarPosition::bottom, 5s, 400});
    TitledSnackbarView* current = host_->currentSnackbar();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->snackbar().message, "No firmware option selected");
    // QRect::bottom() is top + height − 1, so the + 1 gives the real lower edge. It lies one
    // margin above the end of the 600 high window.
    EXPECT_EQ(current->geometry().bottom() + 1, 600 - TitledSnackbarView::kMargin);
    EXPECT_EQ(current->width(), 800 - 2 * TitledSnackbarView::kMargin);
    test::WidgetTest::saveScreenshot(window_->grab(), "titled_snackbar");

    // One millisecond short of the 3 s the first message still stands; the next one ends it, and
    // the second message takes its place in the same step.
    clock_.advance(2999ms);
    EXPECT_EQ(host_->currentSnackbar(), current);
    clock_.advance(1ms);
    current = host_->currentSnackbar();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->snackbar().message, "Firmware update failed: Unknown error");
    EXPECT_EQ(current->width(), 400);
    // The narrower bar is centred: (800 − 400) / 2 puts its left edge at 200.
    EXPECT_EQ(current->geometry().left(), (800 - 400) / 2);
    clock_.advance(5s);
    EXPECT_EQ(host_->currentSnackbar(), nullptr);
}

TEST_F(WidgetDialogHostTest, TitledSnackbarAtTheTop) {
    host_->showSnackbar({"Success", "Firmware update completed successfully",
                         snackbar_colors::green, SnackbarPosition::top, 3s, std::nullopt});
    TitledSnackbarView* current = host_->currentSnackbar();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->geometry().top(), TitledSnackbarView::kMargin);
    const QImage picture = current->grab().toImage();
    // The sample is taken 5 pixels from the right edge at half height, where the bar shows its
    // plain colour.
    EXPECT_TRUE(test::near(picture.pixelColor(current->width() - 5, current->height() / 2),
                           QColor::fromRgba(snackbar_colors::green)));
    // A bar that is already on screen follows the window: at 600 wide, it is again the window less
    // a margin on each side.
    window_->resize(600, 400);
    EXPECT_EQ(current->width(), 600 - 2 * TitledSnackbarView::kMargin);
}

TEST_F(WidgetDialogHostTest, ASnackbarWithAButtonTakesClicksOnlyThere) {
    int presses = 0;
    TitledSnackbar bar;
    bar.title = QStringLiteral("Update available");
    bar.message = QStringLiteral("A new version is available (2.9.0)");
    bar.color = 0xFF37474F;
    bar.duration = 10s;
    bar.icon = QStringLiteral("info_outline");
    // The callback refers to a local of this test, so the bar must be gone before the test
    // returns. Advancing the clock by the full 10 s further down sees to that.
    bar.action = SnackbarAction{QStringLiteral("Update now"), [&presses] { ++presses; }};
    host_->showSnackbar(bar);
    TitledSnackbarView* current = host_->currentSnackbar();
    ASSERT_NE(current, nullptr);
    // With this attribute set Qt would keep mouse events from the bar and from its children too,
    // so the button could not be pressed.
    EXPECT_FALSE(current->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(current->findChild<QLabel*>(QStringLiteral("snackbar_icon")), nullptr);
    auto* button = current->findChild<QPushButton*>(QStringLiteral("snackbar_action"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Update now");
    // The button sits inside the bar, right of the texts.
    EXPECT_TRUE(current->rect().contains(button->geometry()));
    EXPECT_GT(button->geometry().left(), current->width() / 2);
    test::WidgetTest::saveScreenshot(window_->grab(), "titled_snackbar_with_button");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    clock_.advance(10s);
    EXPECT_EQ(host_->currentSnackbar(), nullptr);

    // Without a button clicks pass through.
    host_->showSnackbar({"Error", "No firmware option selected", snackbar_colors::red,
                         SnackbarPosition::bottom, 3s, std::nullopt});
    EXPECT_TRUE(host_->currentSnackbar()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Saves go into a temporary folder that is removed together with the fixture. The helpers look up
// what is on screen at the moment and read files back, so a test can show that choosing a path
// leaves the file untouched.
class SaveFileDialogTest : public WidgetDialogHostTest {
  protected:
    // Looked up anew at each call, since a "No" brings up the dialog again and a pointer from
    // before need not be the one on screen.
    QFileDialog* fileDialog() const { return test::shownSaveFileDialog(*window_); }

    // A file of the folder with the given contents.
    void writeFile(const QString& name, const QByteArray& contents) {
        QFile file(folder_.filePath(name));
        // A failed ASSERT leaves only this helper, not the test that called it. The data reaches
        // the disk when the QFile is destroyed at the end of the function, before the test goes
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // A missing file and an empty one both give an empty array. The tests compare with text they
    // wrote themselves, so a lost file still shows.
    QByteArray contents(const QString& name) const {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The path a save gave back, with Qt's separators.
    static QString given(const TaskResult<std::optional<QString>>& chosen) {
        // "(none)" covers two states: the save is still pending, or it ended without a path. Where
        // the difference matters, a test checks isDone() first.
        return chosen.isDone() && chosen.value() ? QDir::fromNativeSeparators(*chosen.value())
                                                 : QStringLiteral("(none)");
    }

    QMessageBox* shownQuestion() const { return test::shownReplaceQuestion(*window_); }

    // Declared before request_, whose initialiser reads the path. Members are initialised in the
    // order of their declaration, so swapping the two would use the folder before it exists.
    QTemporaryDir folder_;
    SaveFileRequest request_{"Save CSV file", folder_.path(), "force_data_export.csv", {"csv"}};
};

TEST_F(SaveFileDialogTest, OffersTheSuggestedNameInTheStartFolderAndGivesTheChosenPath) {
    TaskResult<std::optional<QString>> chosen(host_->chooseSaveFile(request_));
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save CSV file");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link and so have two spellings.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder_.path()).canonicalPath());
    EXPECT_EQ(dialog->nameFilters(), QStringList{"*.csv"});
    EXPECT_EQ(dialog->defaultSuffix(), "csv");
    // Offscreen Qt shows its own widget dialog, as no desktop dialog is offered; that one asks
    // nothing itself either, whichever it is (see TheHostAsksOnceThroughTheDesktopsOwnDialog).
    EXPECT_NE(dialog->findChild<QLineEdit*>("fileNameEdit"), nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_TRUE(dialog->selectedFiles().front().endsWith("/force_data_export.csv"));
    // A window-modal dialog: no named dialog of the host, and the test goes on while it is open.
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    EXPECT_FALSE(chosen.isDone());

    // Chosen without an ending; the dialog's default suffix csv turns it into jumps.csv.
    dialog->selectFile(folder_.filePath("jumps"));
    // The call is virtual, so QFileDialog's own accept() still runs although it is called through
    // the base type.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    ASSERT_TRUE(chosen.isDone());
    ASSERT_TRUE(chosen.value());
    // As it will be written: with the extension offered.
    EXPECT_EQ(QDir::fromNativeSeparators(*chosen.value()), folder_.filePath("jumps.csv"));
}

// A name typed without its ending gets it from the dialog; the dialog closes without a word and
// the host asks once about the file that would be replaced. "No" brings the dialog back with
// the completed name and leaves the file as it was, "Yes" gives the path.
TEST_F(SaveFileDialogTest, TheHostAsksBeforeANameWithoutItsEndingReplacesAFile) {
    writeFile("squad.csv", "old squad");
    TaskResult<std::optional<QString>> chosen(host_->chooseSaveFile(request_));
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);

    // saveAs() gives back the questions that came up while saving, so a list of one also proves
    // that nobody asked twice.
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::No),
              QStringList{"squad.csv already exists.\nDo you want to replace it?"});
    // A "No" is settled between the host and the user. The caller's task stays pending and learns
    // nothing of it.
    EXPECT_FALSE(chosen.isDone());
    QFileDialog* again = fileDialog();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(again->selectedFiles().front()).fileName(), "squad.csv");
    EXPECT_EQ(contents("squad.csv"), "old squad");

    // Typed whole, the name is asked about once too.
    EXPECT_EQ(test::saveAs(*again, "squad.csv", QMessageBox::Yes),
              QStringList{"squad.csv already exists.\nDo you want to replace it?"});
    EXPECT_EQ(given(chosen), folder_.filePath("squad.csv"));
    EXPECT_EQ(fileDialog(), nullptr);
    EXPECT_EQ(contents("squad.csv"), "old squad");  // the caller writes, not the dialog
}

// The desktop's own dialog (GTK's: it asks about "squad", which does not exist, and Qt adds the
// ending after it closed) asks nothing, so the host asks once about the completed name, however
// it was typed: "No" gives the dialog back (here the user then cancels), "Yes" the path.
TEST_F(SaveFileDialogTest, TheHostAsksOnceThroughTheDesktopsOwnDialog) {
    writeFile("squad.csv", "old squad");
    // The column given is what the caller receives. After a "No" it is "(none)", because the
    // dialog that comes back is then cancelled.
    const struct {
        QString typed;
        QMessageBox::StandardButton answer;
        QString given;
    } cases[] = {
        {"squad", QMessageBox::No, "(none)"},
        {"squad", QMessageBox::Yes, folder_.filePath("squad.csv")},
        {"squad.csv", QMessageBox::No, "(none)"},
        {"squad.csv", QMessageBox::Yes, folder_.filePath("squad.csv")},
        {"squad.", QMessageBox::Yes, folder_.filePath("squad.csv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.answer == QMessageBox::Yes ? " yes" : " no"));
        // A new host in each round, so that the count of dialogs and the queued names start from
        // nothing.
        test::NativeSaveDialogHost native(window_.get(), clock_);
        native.typeNext(c.typed);
        // The answer for a second dialog, where no name means cancel. It is used up only when a
        // "No" brings the dialog back; after a "Yes" it stays in the queue.
        native.typeNext(std::nullopt);
        TaskResult<std::optional<QString>> chosen(native.chooseSaveFile(request_));
        EXPECT_EQ(fileDialog(), nullptr);  // no Qt dialog on screen
        QMessageBox* question = shownQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), "squad.csv already exists.\nDo you want to replace it?");
        EXPECT_FALSE(chosen.isDone());
        question->button(c.answer)->click();
        ASSERT_TRUE(chosen.isDone());
        EXPECT_EQ(given(chosen), c.given);
        EXPECT_EQ(shownQuestion(), nullptr);
        EXPECT_TRUE(native.desktopQuestions().isEmpty());
        // A "No" costs a second dialog, the one that is cancelled, while a "Yes" is finished after
        // the first.
        EXPECT_EQ(native.dialogsShown(), c.answer == QMessageBox::No ? 2 : 1);
        EXPECT_EQ(contents("squad.csv"), "old squad");
    }
    // A name that names no existing file is given without a question.
    test::NativeSaveDialogHost native(window_.get(), clock_);
    native.typeNext("team");
    TaskResult<std::optional<QString>> chosen(native.chooseSaveFile(request_));
    EXPECT_EQ(shownQuestion(), nullptr);
    EXPECT_EQ(given(chosen), folder_.filePath("team.csv"));
}

// A name with another ending ("squad.v2") or a trailing dot is no name the dialog completes:
// the host adds the first ending offered and, when that file exists, asks itself, without a
// nested event loop. "No" brings the dialog back where the user was, with the typed name.
TEST_F(SaveFileDialogTest, TheHostAsksBeforeANameItCompletedReplacesAFile) {
    writeFile("squad.v2.csv", "old squad v2");
    TaskResult<std::optional<QString>> chosen(host_->chooseSaveFile(request_));
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);
    // The name is typed here step by step, because test::saveAs() also answers the question and
    // would leave nothing to look at in between.
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    field->setText("squad.v2");
    QTest::keyClick(field, Qt::Key_Return);
    // The dialog closed without a question: "squad.v2" does not exist.
    EXPECT_EQ(fileDialog(), nullptr);
    auto* question = window_->findChild<QMessageBox*>("replace_file_question");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->windowTitle(), "Save CSV file");
    EXPECT_EQ(question->text(), "squad.v2.csv already exists.\nDo you want to replace it?");
    // "No" is the default button, so pressing Return once too often does not replace the file.
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
    EXPECT_FALSE(chosen.isDone());
    test::WidgetTest::saveScreenshot(question->grab(), "replace_file_question");

    question->button(QMessageBox::No)->click();
    EXPECT_FALSE(chosen.isDone());
    EXPECT_EQ(contents("squad.v2.csv"), "old squad v2");
    QFileDialog* again = fileDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(QDir(again->directory()).canonicalPath(), QDir(folder_.path()).canonicalPath());
    ASSERT_EQ(again->selectedFiles().size(), 1);
    // The name comes back as it was typed. In the case of "squad" it came back as squad.csv, since
    // there the dialog had added the ending itself; here the host added it after the dialog had
    // closed.
    EXPECT_EQ(QFileInfo(again->selectedFiles().front()).fileName(), "squad.v2");

    // A trailing dot is no ending either; "Yes" gives the completed path.
    writeFile("squad.csv", "old squad");
    // The returned dialog works like the first, and its answer completes the task that has been
    // pending since the start.
    EXPECT_EQ(test::saveAs(*again, "squad.", QMessageBox::Yes),
              QStringList{"squad.csv already exists.\nDo you want to replace it?"});
    EXPECT_EQ(given(chosen), folder_.filePath("squad.csv"));
    EXPECT_EQ(contents("squad.csv"), "old squad");
}

// Without an existing file nothing is asked; the path names the file with one of the offered
// endings, in any case, else with the first. Without extensions the name stays as typed.
TEST_F(SaveFileDialogTest, ThePathEndsInAnOfferedExtension) {
    // Some traced cases: "book.v2" ends in neither xlsx nor xls, so the first of them is added and
    // gives book.v2.xlsx. "book." keeps a single dot and becomes book.xlsx. "Book.XLSX" matches
    // regardless of case and keeps its capitals.
    struct Case {
        QStringList extensions;
        QString typed;
        QString written;
    };
    const Case cases[] = {
        {{"xlsx", "xls"}, "book", "book.xlsx"},
        {{"xlsx", "xls"}, "book.xls", "book.xls"},
        {{"xlsx", "xls"}, "Book.XLSX", "Book.XLSX"},
        {{"xlsx", "xls"}, "book.", "book.xlsx"},
        {{"xlsx", "xls"}, "book.v2", "book.v2.xlsx"},
        {{"png"}, "chart.jpg", "chart.jpg.png"},
        {{}, "notes", "notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TaskResult<std::optional<QString>> chosen(
            host_->chooseSaveFile({"Save", folder_.path(), {}, c.extensions}));
        QFileDialog* dialog = fileDialog();
        ASSERT_NE(dialog, nullptr);
        // value(0) gives an empty string for an empty list, where at(0) would be out of range, so
        // the case without extensions needs no branch of its own.
        EXPECT_EQ(dialog->defaultSuffix(), c.extensions.value(0));
        EXPECT_TRUE(test::saveAs(*dialog, c.typed).isEmpty());
        EXPECT_EQ(given(chosen), folder_.filePath(c.written));
    }
    // After all the rounds the folder is still empty: choosing a path creates no file.
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

// The host's question ends with its window: the save gives none.
TEST_F(SaveFileDialogTest, AQuestionClosedWithTheWindowGivesNone) {
    writeFile("squad.v2.csv", "old");
    TaskResult<std::optional<QString>> chosen(host_->chooseSaveFile(request_));
    ASSERT_NE(fileDialog(), nullptr);
    fileDialog()->findChild<QLineEdit*>("fileNameEdit")->setText("squad.v2");
    QTest::keyClick(fileDialog()->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    ASSERT_NE(window_->findChild<QMessageBox*>("replace_file_question"), nullptr);
    // The host goes before the window on which the question hangs, so what happens when the window
    // is destroyed must not reach back into the host. The caller's task still has to complete,
    // without a path.
    host_.reset();
    window_.reset();
    ASSERT_TRUE(chosen.isDone());
    EXPECT_FALSE(chosen.value());
    EXPECT_EQ(contents("squad.v2.csv"), "old");
}

TEST_F(SaveFileDialogTest, ACancelledOrVanishedDialogGivesNone) {
    TaskResult<std::optional<QString>> cancelled(host_->chooseSaveFile(request_));
    ASSERT_NE(fileDialog(), nullptr);
    static_cast<QDialog*>(fileDialog())->reject();
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_FALSE(cancelled.value());

    // The same host takes a second request, so a cancelled save leaves nothing behind that blocks
    // the next one.
    TaskResult<std::optional<QString>> vanished(host_->chooseSaveFile(request_));
    host_.reset();
    window_.reset();  // takes the open file dialog with it
    ASSERT_TRUE(vanished.isDone());
    EXPECT_FALSE(vanished.value());
}

class OpenFileDialogTest : public WidgetDialogHostTest {
  protected:
    // The one on screen: a closed dialog lingers until its deferred deletion.
    QFileDialog* fileDialog() const {
        // The search goes by object name, so a save dialog in the same window is not mistaken for
        // an open one.
        for (QFileDialog* dialog : window_->findChildren<QFileDialog*>("open_file_dialog"))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    QTemporaryDir folder_;
};

TEST_F(OpenFileDialogTest, OpensAnExistingFileInTheStartFolderWithTheFilter) {
    // The file must really exist: in the ExistingFile mode the dialog does not accept a name that
    // is not there.
    QFile sheet(folder_.filePath("info_sheet.xlsx"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.close();
    TaskResult<std::optional<QString>> chosen(host_->chooseOpenFile(
        {"Choose info sheet", folder_.path(), "info_sheet.xlsx", {"xlsx", "xls"}}));
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Choose info sheet");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder_.path()).canonicalPath());
    // Both extensions share a single filter, so the user sees both kinds of file without
    // switching.
    EXPECT_EQ(dialog->nameFilters(), QStringList{"*.xlsx *.xls"});
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    EXPECT_FALSE(chosen.isDone());

    dialog->selectFile(folder_.filePath("info_sheet.xlsx"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    ASSERT_TRUE(chosen.isDone());
    ASSERT_TRUE(chosen.value());
    EXPECT_EQ(QDir::fromNativeSeparators(*chosen.value()), folder_.filePath("info_sheet.xlsx"));

    // A request with neither folder, name nor extensions still opens a dialog, and cancelling it
    // gives no path.
    TaskResult<std::optional<QString>> cancelled(host_->chooseOpenFile({"Choose", {}, {}, {}}));
    ASSERT_NE(fileDialog(), nullptr);
    static_cast<QDialog*>(fileDialog())->reject();
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_FALSE(cancelled.value());
}

// A file dialog whose caller names no folder starts in the user's documents (or home)
// folder, never in the working directory the program happened to start in; a named folder
// still wins, and the extensions become the filter.
TEST_F(WidgetDialogHostTest, FileDialogsWithoutAFolderStartInTheUsersFolderNotTheWorkingOne) {
    QTemporaryDir workingFolder;
    QTemporaryDir named;
    // The working directory belongs to the whole process, so it is remembered here and set back at
    // the end for the tests that follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder counts only if the platform names one and it exists; otherwise the home
    // folder is expected. Working this out here lets the test run on machines without a documents
    // folder.
    const QString expectedDefault = !documents.isEmpty() && QDir(documents).exists()
                                        ? QDir(documents).canonicalPath()
                                        : QDir(QDir::homePath()).canonicalPath();
    struct Case {
        bool save;
        QString folder;
        QStringList extensions;
        QString expectedFolder;
        QStringList expectedFilters;
    };
    const Case cases[] = {
        {true, {}, {"csv"}, expectedDefault, {"*.csv"}},
        {true, {}, {}, expectedDefault, {}},
        {false, {}, {"xlsx"}, expectedDefault, {"*.xlsx"}},
        {true, named.path(), {"pdf"}, QDir(named.path()).canonicalPath(), {"*.pdf"}},
        {false, named.path(), {}, QDir(named.path()).canonicalPath(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.save ? "save " : "open ") + c.folder.toStdString());
        const char* name = c.save ? "save_file_dialog" : "open_file_dialog";
        TaskResult<std::optional<QString>> chosen(
            c.save ? host_->chooseSaveFile({"Save", c.folder, {}, c.extensions})
                   : host_->chooseOpenFile({"Open", c.folder, {}, c.extensions}));
        // Dialogs from earlier rounds may still be children of the window until their deferred
        // deletion, so the visible one is picked and not just the first found.
        QFileDialog* dialog = nullptr;
        for (QFileDialog* candidate : window_->findChildren<QFileDialog*>(name))
            if (candidate->isVisible())
                dialog = candidate;
        ASSERT_NE(dialog, nullptr);
        const QString start = QDir(dialog->directory()).canonicalPath();
        EXPECT_EQ(start, c.expectedFolder);
        // Checked apart from the expected folder, so a dialog that starts in the working directory
        // is reported as exactly that.
        EXPECT_NE(start, QDir(workingFolder.path()).canonicalPath());
        // An empty expectedFilters means that the filters are not compared, not that the dialog
        // must have none.
        if (!c.expectedFilters.isEmpty()) {
            EXPECT_EQ(dialog->nameFilters(), c.expectedFilters);
        }
        // Closing the dialog completes the task and leaves no visible dialog for the next round to
        // find.
        static_cast<QDialog*>(dialog)->reject();
        ASSERT_TRUE(chosen.isDone());
    }
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace vg
