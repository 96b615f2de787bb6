// The awaitable completion, the clocks and the recording dialog host that service tests use.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/dialog_host.h"
#include "platform/event_wait.h"
#include "platform/periodic_timer.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_dialog_host.h"
#include "support/task_result.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::ManualClock;
using test::RecordingDialogHost;
using test::TaskResult;

// The completion is taken by value, so the coroutine's frame holds its own copy. The copies share
// one state: completing the test's object resumes a wait on this one.
QCoro::Task<int> awaitCompletion(Completion<int> completion) {
    co_return co_await completion;
}

TEST(CompletionTest, ResumesTheWaiterOnceWithTheFirstValue) {
    Completion<int> completion;
    TaskResult<int> result(awaitCompletion(completion));
    EXPECT_FALSE(result.isDone());
    // The waiter resumes inside this call. No event loop runs between here and the check that the
    // result is done.
    completion.complete(7);
    ASSERT_TRUE(result.isDone());
    EXPECT_EQ(result.value(), 7);
    // A second value is dropped: neither the waiter that already finished nor one that starts
    // later sees the 8.
    completion.complete(8);
    EXPECT_EQ(result.value(), 7);

    // Completed before anyone waits: the wait returns at once.
    TaskResult<int> late(awaitCompletion(completion));
    ASSERT_TRUE(late.isDone());
    EXPECT_EQ(late.value(), 7);
}

TEST(ManualClockTest, RunsDueActionsInTimeOrderAtTheirOwnTime) {
    ManualClock clock;
    std::vector<std::pair<std::string, long>> ran;
    // Each action copies its name, because the parameter is gone by the time the action runs. It
    // notes the time the clock shows during the action, which tells whether the clock steps to
    // each due time or jumps straight to the end of an advance.
    const auto record = [&](std::string name) {
        return [&ran, &clock, name] { ran.emplace_back(name, long(clock.steadyTime().count())); };
    };
    // Scheduled first but due last, so the expected order can only come from sorting by due time.
    // The two actions due at 100 ms keep the order in which they were scheduled.
    clock.callAfter(300ms, nullptr, record("c"));
    clock.callAfter(100ms, nullptr, record("a"));
    clock.callAfter(100ms, nullptr, [&] {
        record("b")();
        // Scheduled while the clock stands at 100 ms, so it is due at 150 ms. That lies inside the
        // advance already under way, which has to pick it up before "c" at 300 ms.
        clock.callAfter(50ms, nullptr, record("nested"));
    });
    clock.advance(99ms);
    EXPECT_TRUE(ran.empty());
    // 99 ms + 201 ms = 300 ms: an action due exactly at the end of an advance still runs in it.
    clock.advance(201ms);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, long>>{
                       {"a", 100}, {"b", 100}, {"nested", 150}, {"c", 300}}));
    EXPECT_EQ(clock.steadyTime(), 300ms);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(ManualClockTest, DropsActionsOfDestroyedContexts) {
    ManualClock clock;
    bool ran = false;
    {
        // The context dies at the end of this block, before the 10 ms are over, and takes its
        // scheduled action with it.
        QObject context;
        clock.callAfter(10ms, &context, [&] { ran = true; });
    }
    clock.advance(1s);
    EXPECT_FALSE(ran);
}

// A sleep bound to an owner ends with the owner, so that the sleeping coroutine's frame is
// finished and freed even when the clock never reaches the end of the sleep.
TEST(ClockTest, AnOwnedSleepEndsAtItsTimeOrWithItsOwner) {
    ManualClock clock;
    auto owner = std::make_unique<QObject>();
    TaskResult<void> untilTime(clock.sleepFor(100ms, *owner));
    // Both sleeps share one owner, and only this one is still pending when the owner goes.
    TaskResult<void> untilOwnerGoes(clock.sleepFor(1h, *owner));
    clock.advance(99ms);
    EXPECT_FALSE(untilTime.isDone());
    clock.advance(1ms);
    EXPECT_TRUE(untilTime.isDone());
    EXPECT_FALSE(untilOwnerGoes.isDone());
    // The sleep ends during the owner's destruction, with the clock still at 100 ms of the hour.
    owner.reset();
    EXPECT_TRUE(untilOwnerGoes.isDone());
    clock.advance(2h);  // the dropped wake-up does not resume the finished coroutine again
}

TEST(PeriodicTimerTest, TicksEveryIntervalUntilStoppedRestartedOrGone) {
    ManualClock clock;
    auto timer = std::make_unique<PeriodicTimer>(clock, 10ms);
    std::vector<std::int64_t> ticks;
    timer->start([&] { ticks.push_back(clock.steadyTime().count()); });
    // Ticks fall at 10, 20 and 30 ms; the next would be due at 40 ms.
    clock.advance(35ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{10, 20, 30}));

    // A restart begins a new interval; the earlier run's tick never comes.
    clock.advance(3ms);
    // Restarted at 38 ms, so the first tick of this run is due at 48 ms. The minus sign tells its
    // ticks from those of the first run.
    timer->start([&] { ticks.push_back(-clock.steadyTime().count()); });
    // Moves the clock to 50 ms, past the old run's 40 ms and short of this run's second tick at 58
    // ms. One new tick makes four in all; a leftover from the old run would make five.
    clock.advance(12ms);
    EXPECT_EQ(ticks.back(), -48);
    EXPECT_EQ(ticks.size(), 4u);

    // An action that stops its own timer runs once more, then never.
    timer->start([&] {
        ticks.push_back(0);
        timer->stop();
    });
    // Time for five intervals, yet only the first tick is added, since that one stops the timer
    // from within its own action.
    clock.advance(50ms);
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_FALSE(timer->isActive());

    // Ticks still scheduled when the timer goes are dropped.
    timer->start([&] { ticks.push_back(1); });
    timer.reset();
    clock.advance(50ms);
    EXPECT_EQ(ticks.size(), 5u);
}

TEST(SystemClockTest, CallsBackThroughTheEventLoop) {
    test::qtApplication();
    Clock& clock = Clock::system();
    const auto start = clock.steadyTime();
    bool ran = false;
    QObject context;
    // Even with no delay the action is not run inside the call; it needs a turn of the event loop.
    clock.callAfter(0ms, &context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    QTimer guard;
    guard.setSingleShot(true);
    // Bounds the wait to 5 s of real time, so a callback that never comes fails the test instead
    // of hanging it.
    guard.start(5s);
    while (!ran && guard.isActive()) {
        processEventsOrWait(100ms);
    }
    EXPECT_TRUE(ran);
    EXPECT_GE(clock.steadyTime(), start);
}

TEST(RecordingDialogHostTest, DialogsWaitForTheTestToAnswer) {
    RecordingDialogHost host;
    // The false is what later shows up as barrierDismissible. "first" is opened without being
    // registered and is recorded as dismissible.
    host.registerDialog("second", {{}, false});
    TaskResult<QVariant> first(host.openDialog("first", {{"serial", "PL-1"}}));
    TaskResult<QVariant> second(host.openDialog("second"));
    EXPECT_EQ(host.openDialogs(), (QStringList{"first", "second"}));
    EXPECT_TRUE(host.dialogs()[0].barrierDismissible);
    EXPECT_EQ(host.dialogs()[0].arguments.value("serial"), "PL-1");
    EXPECT_FALSE(host.dialogs()[1].barrierDismissible);

    // Closes the dialog opened last and hands 42 to its waiter; the one below stays open.
    host.closeTopDialog(42);
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(second.value(), QVariant(42));
    EXPECT_FALSE(first.isDone());
    // Closing all gives no answer, so the waiter gets an invalid QVariant.
    host.closeAllDialogs();
    ASSERT_TRUE(first.isDone());
    EXPECT_FALSE(first.value().isValid());
}

TEST(RecordingDialogHostTest, ScriptedAnswersCloseAtOnce) {
    RecordingDialogHost host;
    // Set before the dialog is opened: the answer is then there at once and the dialog never stays
    // in the open list.
    host.respondTo("restart_warning", true);
    TaskResult<QVariant> answer(host.openDialog("restart_warning"));
    ASSERT_TRUE(answer.isDone());
    EXPECT_EQ(answer.value(), QVariant(true));
    EXPECT_TRUE(host.openDialogs().isEmpty());
}

TEST(RecordingDialogHostTest, ClosesANamedDialogWhereverItStands) {
    RecordingDialogHost host;
    TaskResult<QVariant> connect(host.openDialog("connect_device"));
    TaskResult<QVariant> zero(host.openDialog("zero_device"));
    // "zero_device" was opened later and lies on top, so this closes by name and not by position.
    host.closeDialog("connect_device");
    EXPECT_TRUE(connect.isDone());
    EXPECT_FALSE(zero.isDone());
    host.closeDialog("connect_device");  // no longer open: nothing happens
    EXPECT_EQ(host.openDialogs(), QStringList{"zero_device"});
}

TEST(RecordingDialogHostTest, RecordsMessagesAndSnackbarsInOrder) {
    RecordingDialogHost host;
    // Message dialogs close at once by default, so the task is done without an answer from the
    // test.
    TaskResult<void> error(host.showErrorDialog("Failed to connect to device x"));
    EXPECT_TRUE(error.isDone());
    showSuccessSnackbar(host, "Saved");
    showInfoSnackbar(host, "Note");
    showErrorSnackbar(host, "Oops");
    // A snackbar passed to the host directly lands in snackbars(), while the three helpers above
    // land in overlayMessages(). The history holds both kinds, and the error dialog, in one
    // sequence.
    host.showSnackbar({"Error", "No firmware option selected", snackbar_colors::red,
                       SnackbarPosition::bottom, 3s, std::nullopt});
    EXPECT_EQ(host.errorDialogs(), QStringList{"Failed to connect to device x"});
    EXPECT_EQ(host.overlayMessages(),
              (std::vector<RecordingDialogHost::OverlayMessage>{{"Saved", SnackbarType::success},
                                                                {"Note", SnackbarType::info},
                                                                {"Oops", SnackbarType::error}}));
    ASSERT_EQ(host.snackbars().size(), 1u);
    EXPECT_EQ(host.snackbars()[0].message, "No firmware option selected");
    EXPECT_EQ(host.history(),
              (QStringList{"error dialog: Failed to connect to device x", "success message: Saved",
                           "info message: Note", "error message: Oops",
                           "snackbar: Error / No firmware option selected"}));
}

TEST(RecordingDialogHostTest, ViewsRegisterAndServicesOpenByName) {
    RecordingDialogHost host;
    // One host seen through two interfaces: what is registered or opened through either ends up in
    // the same lists.
    ViewDialogHost& views = host;
    DialogHost& services = host;
    views.registerDialog("zero_device", {[](const QVariantMap&) { return nullptr; }, true});
    views.registerDialog("zero_device", {{}, true});  // replaced, listed once
    EXPECT_TRUE(views.isRegistered("zero_device"));
    EXPECT_FALSE(views.isRegistered("firmware_update"));
    EXPECT_EQ(host.registeredDialogs(), QStringList{"zero_device"});

    TaskResult<QVariant> zero(services.openDialog("zero_device", {{"plate", true}}));
    // "chart" was never registered; a widget dialog brings its own description and is listed under
    // the name in it.
    TaskResult<QVariant> chart(views.openWidgetDialog({"chart", {}, true}));
    EXPECT_EQ(host.openDialogs(), (QStringList{"zero_device", "chart"}));
    services.closeAllDialogs();
    EXPECT_TRUE(zero.isDone());
    EXPECT_TRUE(chart.isDone());
}

TEST(RecordingDialogHostTest, SaveFileDialogsAnswerWithTheScriptedPath) {
    RecordingDialogHost host;
    const SaveFileRequest request{"Save CSV file", "/data", "force_data_export.csv", {"csv"}};
    // With no path scripted, the answer is an empty optional, which stands for a cancelled dialog.
    // The request is recorded all the same, so two are expected below.
    TaskResult<std::optional<QString>> cancelled(host.chooseSaveFile(request));
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_FALSE(cancelled.value());
    host.respondToSaveFile("/data/jumps.csv");
    TaskResult<std::optional<QString>> chosen(host.chooseSaveFile(request));
    ASSERT_TRUE(chosen.isDone());
    EXPECT_EQ(chosen.value(), "/data/jumps.csv");
    EXPECT_EQ(host.saveFileRequests(), (std::vector<SaveFileRequest>{request, request}));
    EXPECT_TRUE(host.openDialogs().isEmpty());
}

TEST(RecordingDialogHostTest, MessageDialogsCanBeKeptOpen) {
    RecordingDialogHost host;
    // Turns off the closing at once, so the task stays pending and the dialog is listed under a
    // fixed name until the test closes it.
    host.setCloseMessageDialogsAtOnce(false);
    TaskResult<void> success(host.showSuccessDialog("Done"));
    EXPECT_FALSE(success.isDone());
    EXPECT_EQ(host.openDialogs(), QStringList{"success_dialog"});
    host.closeTopDialog();
    EXPECT_TRUE(success.isDone());
}

TEST(RecordingDialogHostTest, DestroyingTheHostReleasesWaiters) {
    auto host = std::make_unique<RecordingDialogHost>();
    TaskResult<QVariant> pending(host->openWidgetDialog({"firmware_update", {}, false}));
    // The waiter is released during the host's destruction, so no coroutine is left suspended on a
    // dialog that can no longer be answered.
    host.reset();
    EXPECT_TRUE(pending.isDone());
}

}  // namespace
}  // namespace vg
