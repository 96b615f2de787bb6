// The take-position dialog before a balance test: who stands where, the 2-second hold on the
// manual clock, the countdown and the answer, with samples fed to the container.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <cmath>

#include "live_view_test.h"
#include "live_views/take_cop_position_dialog.h"
#include "platform/recording_dialog_names.h"
#include "support/task_outcome.h"
#include "support/test_plates.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The force in newtons that reads as `kg` kilograms, never a hair above it.
double newtonsOf(double kg) {
    // Division and multiplication both round, so kg / k * k can come back slightly above kg. The
    // loop lowers the force one representable double at a time until it converts back to at most
    // kg. The tests of exact limits depend on this: a reading a hair over 10 or 30 kg would count
    // as above the threshold.
    double newtons = kg / TakeCopPositionDialogState::kilogramsPerNewton;
    while (newtons * TakeCopPositionDialogState::kilogramsPerNewton > kg)
        newtons = std::nextafter(newtons, 0.0);
    return newtons;
}

// Tests open the dialog with open(), then feed it with stand() in kilograms or standNewtons() in
// newtons, and read the outcome from result_. Time moves only when rig_ is advanced, so each
// duration below is exact.
class TakeCopPositionDialogTest : public test::LiveViewTest {
  protected:
    TakeCopPositionDialogTest() {
        plate_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220);
        // The last argument is what sets this plate apart from plate_. It goes with samples that
        // carry no right-hand force.
        single_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220, false);
    }

    // Opens the dialog through the dialog host, as the device link does, and shows its content.
    TakeCopPositionDialog* open() {
        // The request is started first and stays pending. result_ receives its value once the
        // dialog is closed, so a test can check that no answer came too early.
        result_ = tasks_.start(
            rig_.dialogs.openDialog(QString::fromLatin1(recording_dialogs::takeCopPosition)));
        auto* frame =
            show(takeCopPositionDialog(rig_.dialogs, rig_.container, rig_.clock, assets_));
        // The frame takes its preferred size so that the pixel sizes checked in the tests are
        // those of the layout's own choice.
        frame->resize(frame->sizeHint());
        return frame->findChild<TakeCopPositionDialog*>();
    }

    // One sample of the plates, delivered, then `step` of clock time.
    void stand(std::optional<double> leftKg, std::optional<double> rightKg,
               std::chrono::milliseconds duration, bool singlePlate = false) {
        const double left = leftKg ? newtonsOf(*leftKg) : 0.0;
        // An empty right value and 0.0 are different inputs. With two plates an unloaded right
        // side sends 0 N, while a single plate sends no right value at all.
        std::optional<double> right;
        if (!singlePlate)
            right = rightKg ? newtonsOf(*rightKg) : 0.0;
        standNewtons(left, right, duration, singlePlate);
    }

    // Delivers one sample every 100 ms, each before the clock moves. A duration of 1000 ms
    // therefore gives ten samples at 0 to 900 ms and leaves the clock at 1000 ms. To have a sample
    // 2000 ms after the first, a test must ask for 2100 ms.
    void standNewtons(double left, std::optional<double> right, std::chrono::milliseconds duration,
                      bool singlePlate = false) {
        for (auto passed = 0ms; passed < duration; passed += 100ms) {
            rig_.container.add(ForceSample(left, right), singlePlate ? single_ : plate_);
            settle();
            rig_.advance(100ms);
            settle();
        }
    }

    // Gives an empty map while there is no value yet, and also for an invalid QVariant. Tests that
    // must tell these apart look at result_ directly.
    QVariantMap answer() const { return result_->value ? result_->value->toMap() : QVariantMap(); }

    AssetLocator assets_{QString::fromUtf8(VG_ASSET_DIR)};
    std::shared_ptr<Device> plate_;
    std::shared_ptr<Device> single_;
    test::StartedTasks tasks_;
    std::shared_ptr<test::TaskOutcome<QVariant>> result_;
};

TEST_F(TakeCopPositionDialogTest, BothFeetHeldTwoSecondsCountDownAndAnswerBothPlates) {
    TakeCopPositionDialog* dialog = open();
    EXPECT_EQ(dialog->width(), 450);
    EXPECT_EQ(dialog->leftIndicator()->size(), QSize(105, 150));
    EXPECT_EQ(dialog->holdBar()->size(), QSize(250, 6));
    EXPECT_EQ(dialog->state().phase(), DialogPhase::detection);
    saveScreenshot(dialog->window()->grab(), QStringLiteral("take_cop_position_empty"));

    // The hold starts with the first sample and ends at the sample 2000 ms later.
    stand(25, 25, 1000ms);
    EXPECT_TRUE(dialog->state().leftPlateActive() && dialog->state().rightPlateActive());
    EXPECT_EQ(dialog->state().phase(), DialogPhase::detection);
    // The bar counts in thousandths of the hold: 900 of 2000 ms is 0.45, hence 450.
    EXPECT_NEAR(dialog->holdBar()->value(), 450, 1);  // at the last sample, 900 ms in
    saveScreenshot(dialog->window()->grab(), QStringLiteral("take_cop_position_holding"));
    // These samples fall at 1000 to 2000 ms. The last one completes the hold, and the clock then
    // moves on to 2100 ms, so the countdown is already 100 ms old at the next check.
    stand(25, 25, 1100ms);
    ASSERT_EQ(dialog->state().phase(), DialogPhase::countdown);
    EXPECT_EQ(dialog->countdownLabel()->text(), QStringLiteral("4"));
    const auto plates =
        dialog->miniPlates()->findChildren<QWidget*>(QStringLiteral("cop_left_mini_plate"));
    ASSERT_EQ(plates.size(), 1);
    EXPECT_EQ(plates.front()->size(), QSize(35, 50));
    saveScreenshot(dialog->window()->grab(), QStringLiteral("take_cop_position_countdown"));

    // Stepping off during the countdown changes nothing.
    rig_.advance(1000ms);
    stand(std::nullopt, std::nullopt, 200ms);
    EXPECT_EQ(dialog->countdownLabel()->text(), QStringLiteral("3"));
    // The countdown has now run 100 + 1000 + 200 + 2700 = 4000 ms, exactly its four seconds.
    rig_.advance(2700ms);
    settle();
    EXPECT_EQ(dialog->state().phase(), DialogPhase::complete);
    saveScreenshot(dialog->window()->grab(), QStringLiteral("take_cop_position_complete"));
    // The complete phase stays up for 100 ms before the answer is given. The checks at 99 ms and
    // 100 ms pin both sides of that limit.
    rig_.advance(99ms);
    settle();
    EXPECT_FALSE(result_->finished);
    rig_.advance(1ms);
    settle();
    ASSERT_TRUE(result_->finished);
    EXPECT_EQ(answer(), QVariantMap({{QStringLiteral("leftPlateActive"), true},
                                     {QStringLiteral("rightPlateActive"), true}}));
}

TEST_F(TakeCopPositionDialogTest, OneFootOnTheLeftAnswersTheRightPlateUnused) {
    TakeCopPositionDialog* dialog = open();
    stand(60, std::nullopt, 2100ms);
    ASSERT_EQ(dialog->state().phase(), DialogPhase::countdown);
    EXPECT_TRUE(dialog->miniPlates()
                    ->findChildren<QWidget*>(QStringLiteral("cop_right_mini_plate"))
                    .isEmpty());
    // The countdown is 100 ms old here, so this passes the 4000 ms countdown and the 100 ms
    // complete phase with 100 ms to spare.
    rig_.advance(4100ms);
    settle();
    ASSERT_TRUE(result_->finished);
    EXPECT_EQ(answer().value(QStringLiteral("leftPlateActive")), true);
    EXPECT_EQ(answer().value(QStringLiteral("rightPlateActive")), false);
}

TEST_F(TakeCopPositionDialogTest, AFootAddedDuringTheHoldRestartsIt) {
    TakeCopPositionDialog* dialog = open();
    // Samples at 0 to 1400 ms, all with the left foot alone. The right foot first appears in the
    // sample at 1500 ms.
    stand(60, std::nullopt, 1500ms);
    EXPECT_TRUE(dialog->state().holdRunning());
    // The right foot arrives 1.5 s into the hold: the 2000 ms start again.
    stand(40, 25, 1900ms);
    EXPECT_EQ(dialog->state().phase(), DialogPhase::detection);
    // The previous call ended with the sample at 3300 ms, only 1800 ms into the new hold though
    // well past 2000 ms from the first one. These two samples reach 1900 and 2000 ms, and the
    // second ends the hold.
    stand(40, 25, 200ms);
    EXPECT_EQ(dialog->state().phase(), DialogPhase::countdown);
    EXPECT_TRUE(dialog->state().rightPlateActive());
}

TEST_F(TakeCopPositionDialogTest, TheThresholdsAreStrict) {
    TakeCopPositionDialog* dialog = open();
    // Exactly 30 kg in all never starts a hold.
    const double right = newtonsOf(10);
    // Each force is rounded by itself, so the sum could still read above 30 kg. The loop lowers
    // the left force, about 20 kg, until the total converts to no more than 30.
    double left = newtonsOf(30) - right;
    while ((left + right) * TakeCopPositionDialogState::kilogramsPerNewton > 30)
        left = std::nextafter(left, 0.0);
    // 3000 ms is longer than a whole hold, so a hold started by mistake would have reached the
    // countdown.
    standNewtons(left, right, 3000ms);
    EXPECT_FALSE(dialog->state().holdRunning());
    EXPECT_EQ(dialog->state().phase(), DialogPhase::detection);
    EXPECT_EQ(dialog->holdBar()->value(), 0);
    // Exactly 10 kg on a plate is not a foot on it.
    EXPECT_TRUE(dialog->state().leftPlateActive());
    EXPECT_FALSE(dialog->state().rightPlateActive());
    // The total of 60 kg is clearly enough for a hold, which leaves the right plate's exact 10 kg
    // as the only limit under test.
    stand(50, 10, 2100ms);
    EXPECT_EQ(dialog->state().phase(), DialogPhase::countdown);
    EXPECT_FALSE(dialog->state().rightPlateActive());
}

TEST_F(TakeCopPositionDialogTest, ASinglePlateNeverHasItsRightPlateInUse) {
    TakeCopPositionDialog* dialog = open();
    stand(70, std::nullopt, 2100ms, true);
    EXPECT_EQ(dialog->state().phase(), DialogPhase::countdown);
    EXPECT_TRUE(dialog->state().leftPlateActive());
    EXPECT_FALSE(dialog->state().rightPlateActive());
}

TEST_F(TakeCopPositionDialogTest, CancelClosesWithoutAnAnswer) {
    TakeCopPositionDialog* dialog = open();
    stand(25, 25, 500ms);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(result_->finished);
    // The request did finish with a value, but that value is an invalid QVariant. This is how the
    // caller tells a cancel from an answer with both plates false.
    EXPECT_FALSE(result_->value->isValid());
    EXPECT_TRUE(rig_.dialogs.openDialogs().isEmpty());
}

}  // namespace
}  // namespace vg
