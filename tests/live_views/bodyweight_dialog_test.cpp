// The bodyweight dialog over a measurement fed by the test: its texts and looks by state, the
// auto-confirm countdown on the confirm button, confirming early and cancelling.
#include "live_views/bodyweight_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "live_view_test.h"
#include "support/task_result.h"
#include "widgets/dialog_barrier.h"

namespace vg::test {
namespace {

using namespace std::chrono_literals;

// Opens the bodyweight dialog on a dialog host and drives it with a clock that moves on request,
// so states and countdown seconds come at known moments. The dialog reads the force through a
// callback on force_, and the value it accepts lands in stored_. A test sets force_, advances the
// clock and then checks the texts, the dialog's result and stored_.
const QString kBwDialogName = QStringLiteral("test_bodyweight");

class BodyweightDialogTest : public LiveViewTest {
  protected:
    BodyweightDialogTest() {
        viewDialogs_ = host_.get();
        host_->registerDialog(
            kBwDialogName,
            DialogRegistration{.build = [this](const QVariantMap&) -> QWidget* {
                                   return new BodyweightMeasurementDialogContent(
                                       *host_, [this] { return force_; }, rig_.clock, rig_.settings,
                                       [this](std::optional<double> n) { stored_.push_back(n); });
                               },
                               .barrierDismissible = false});
    }

    BodyweightMeasurementDialogContent* dialog() {
        return qobject_cast<BodyweightMeasurementDialogContent*>(host_->topDialog());
    }

    // Stands on the device until the measurement is complete.
    void measure(double newtons) {
        // 5200 ms is the time the first test takes in steps from stepping on to completion: 100 +
        // 150 + 150 + 2700 + 2100. The countdown has then barely begun, so a test can still
        // confirm early or cancel.
        force_ = {true, newtons};
        rig_.clock.advance(5200ms);
        settle();
    }

    ForceStability force_{};
    // One entry for each call of the dialog's store callback, so a double confirmation shows up as
    // a second entry.
    std::vector<std::optional<double>> stored_;
};

TEST_F(BodyweightDialogTest, ShowsEachStateAndConfirmsByItselfAfterTheCountdown) {
    rig_.settings.updateSelectedUnit(ForceUnit::newton);
    TaskResult<QVariant> result(host_->openDialog(kBwDialogName));
    auto* content = dialog();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->width(), 400);
    rig_.clock.advance(100ms);
    EXPECT_EQ(content->statusLabel()->text(), "Step on the device and stand still");
    EXPECT_EQ(content->forceLabel()->text(), "0 N");
    EXPECT_FALSE(content->confirmButton()->isVisible());
    EXPECT_EQ(content->cancelButton()->text(), "Cancel");
    saveScreenshot(grabWindow(), "bodyweight_dialog_below_threshold");

    force_ = {true, 801.0};
    rig_.clock.advance(100ms);
    EXPECT_EQ(content->statusLabel()->text(), "Stand still to begin measurement");
    // The number moves to the new force over 300 ms.
    rig_.clock.advance(150ms);
    // Cuts off the " N" so that the rest parses as a number. A text that does not parse gives 0
    // and fails the lower bound.
    const int halfway = content->forceLabel()->text().chopped(2).toInt();
    EXPECT_GT(halfway, 400);
    EXPECT_LT(halfway, 801);
    rig_.clock.advance(150ms);
    EXPECT_EQ(content->forceLabel()->text(), "801 N");
    EXPECT_TRUE(content->progressBar()->isVisible());
    EXPECT_EQ(content->progressBar()->maximum(), 0) << "indeterminate while waiting";
    rig_.clock.advance(2700ms);
    EXPECT_EQ(content->statusLabel()->text(), "Stand still - measuring...");
    EXPECT_GT(content->progressBar()->value(), 0);
    saveScreenshot(grabWindow(), "bodyweight_dialog_measuring");

    // Brings the time since stepping on to 5200 ms; at 3100 ms the dialog was still measuring.
    rig_.clock.advance(2100ms);
    ASSERT_EQ(content->measurement().state(), BodyweightMeasurementState::complete);
    EXPECT_EQ(content->statusLabel()->text(), "Measurement complete");
    EXPECT_TRUE(content->averageLabel()->isVisible());
    EXPECT_EQ(content->averageLabel()->text(), "Average bodyweight:");
    EXPECT_EQ(content->confirmButton()->text(), "Confirm (3s)");
    saveScreenshot(grabWindow(), "bodyweight_dialog_complete");
    rig_.clock.advance(1000ms);
    EXPECT_EQ(content->confirmButton()->text(), "Confirm (2s)");
    rig_.clock.advance(1000ms);
    EXPECT_EQ(content->confirmButton()->text(), "Confirm (1s)");
    // At "1s" the dialog must still be open; the third full second is what closes it.
    EXPECT_FALSE(result.isDone());
    rig_.clock.advance(1000ms);
    ASSERT_TRUE(result.isDone());
    EXPECT_TRUE(result.value().toBool());
    ASSERT_EQ(stored_.size(), 1u);
    EXPECT_DOUBLE_EQ(stored_[0].value_or(0), 801.0);
}

TEST_F(BodyweightDialogTest, ConfirmMidCountdownConfirmsAtOnceInTheDisplayUnit) {
    rig_.settings.updateSelectedUnit(ForceUnit::kilogram);
    TaskResult<QVariant> result(host_->openDialog(kBwDialogName));
    measure(784.5);
    auto* content = dialog();
    ASSERT_NE(content, nullptr);
    // 784.5 N / 9.80665 is 79.997, shown as 80.0, while the stored value below stays the unrounded
    // 784.5 N.
    EXPECT_EQ(content->forceLabel()->text(), "80.0 Kg");
    rig_.clock.advance(1000ms);
    QTest::mouseClick(content->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(result.isDone());
    EXPECT_TRUE(result.value().toBool());
    ASSERT_EQ(stored_.size(), 1u);
    EXPECT_DOUBLE_EQ(stored_[0].value_or(0), 784.5);
    // The countdown of the closed dialog confirms nothing more.
    rig_.clock.advance(5s);
    EXPECT_EQ(stored_.size(), 1u);
}

TEST_F(BodyweightDialogTest, CancelAndClicksOutside) {
    TaskResult<QVariant> result(host_->openDialog(kBwDialogName));
    measure(700.0);
    auto* barrier = qobject_cast<DialogBarrier*>(dialog()->parentWidget());
    ASSERT_NE(barrier, nullptr);
    // The barrier is the dialog's parent and fills the space around it; the point near its corner
    // misses the dialog.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(result.isDone()) << "a click outside does not close it";
    QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(result.isDone());
    // Compared with a QVariant holding false, because toBool() would also give false for an empty
    // result.
    EXPECT_EQ(result.value(), QVariant(false));
    EXPECT_TRUE(stored_.empty());
    // The measurement was complete, so the countdown was running when Cancel was pressed; 5 s
    // outlasts its three seconds.
    rig_.clock.advance(5s);
    EXPECT_TRUE(stored_.empty());
}

}  // namespace
}  // namespace vg::test
