/*
 * Drives the phase picker through real clicks and checks that three things stay in step: the
 * shared selection scope, the trigger's count badge and the rows of the popup. A tap on a row
 * assigns a new selection to the scope, which trigger and rows must then show; assigning to the
 * scope from outside must reach the badge too. The switch in the popup is separate: it changes a
 * setting kept by jump type and leaves the selection alone.
 */
#include "results/jump_phases_picker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>

#include "graph_test_fixture.h"
#include "results/phase_selection_scope.h"

namespace vg {
namespace {

class JumpPhasesPickerTest : public test::GraphTest {
  protected:
    // The picker of the type over the scope, shown in the window.
    JumpPhasesPicker* picker(JumpType type, PhaseSelectionScope* scope, bool compact = false) {
        // The window owns the picker; the scope stays the test's own and may be null. No layout
        // holds the picker, so it is sized by adjustSize().
        auto* picker = new JumpPhasesPicker(type, compact, scope, settings_.get(), window_.get());
        picker->move(20, 20);
        picker->adjustSize();
        picker->show();
        settle();
        return picker;
    }

    // Three of a CMJ's five phases, which is where 3/5 comes from.
    PhaseSelectionScope scope_{{"unweighting", "braking", "propulsive"}};
};

TEST_F(JumpPhasesPickerTest, TheTriggerCountsTheSelectedMainPhases) {
    JumpPhasesPicker* cmj = picker(JumpType::cmj, &scope_);
    ASSERT_NE(cmj->groupPicker(), nullptr);
    GroupTrigger* trigger = cmj->groupPicker()->trigger();
    EXPECT_EQ(trigger->badgeText(), "3/5");
    EXPECT_TRUE(trigger->isActive());
    EXPECT_EQ(trigger->title(), "Jump phases");
    EXPECT_EQ(cmj->groupPicker()->toolTip(), "Jump phases");
    saveScreenshot(cmj->grab().toImage(), "jump_phases_trigger_active");
    // Keys of other pickers (overlays) in the selection do not count.
    scope_.assign({"braking", "p1", "avg_rfd"});
    // Of the three keys just "braking" is a phase here, so the count is 1 and not 3.
    EXPECT_EQ(cmj->groupPicker()->trigger()->badgeText(), "1/5");

    // Nothing selected: 0/5, inactive.
    scope_.assign({});
    trigger = cmj->groupPicker()->trigger();
    EXPECT_EQ(trigger->badgeText(), "0/5");
    EXPECT_FALSE(trigger->isActive());
    saveScreenshot(cmj->grab().toImage(), "jump_phases_trigger_inactive");

    PhaseSelectionScope all({"braking", "propulsive", "flight", "landing"});
    EXPECT_EQ(picker(JumpType::dj, &all)->groupPicker()->trigger()->badgeText(), "4/4");
    // An SJ has three phases, so one of the four selected keys is left out and the badge is not
    // 4/3.
    EXPECT_EQ(picker(JumpType::sj, &all)->groupPicker()->trigger()->badgeText(), "3/3");
}

TEST_F(JumpPhasesPickerTest, ACmrjOrNoScopeShowsNothing) {
    for (JumpPhasesPicker* empty :
         {picker(JumpType::cmrj, &scope_), picker(JumpType::cmj, nullptr)}) {
        // groupPicker() is null for such a picker, and its size of 0 × 0 leaves no gap where it
        // stands.
        EXPECT_EQ(empty->groupPicker(), nullptr);
        EXPECT_EQ(empty->size(), QSize(0, 0));
    }
}

TEST_F(JumpPhasesPickerTest, RowsToggleByAssigningANewSelection) {
    JumpPhasesPicker* cmj = picker(JumpType::cmj, &scope_);
    QTest::mouseClick(cmj->groupPicker(), Qt::LeftButton);
    PopupContent* popup = cmj->groupPicker()->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->width(), 260);
    const std::vector<PhaseRow*> rows = popup->rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->objectName(), "phase_row_unweighting");
    EXPECT_EQ(rows[0]->swatchColor(), QColor::fromRgba(0xFFA3903C));
    EXPECT_TRUE(rows[0]->isTicked());
    EXPECT_FALSE(rows[3]->isTicked());  // flight
    EXPECT_FALSE(rows[0]->isDimmed());
    EXPECT_TRUE(popup->showPhasesSwitch()->isChecked());
    saveScreenshot(popup->window()->grab().toImage(), "jump_phases_popup");

    // Spying starts with the popup already open, so the count covers the two taps below alone.
    QSignalSpy changes(&scope_, &PhaseSelectionScope::selectionChanged);
    // A tap anywhere on the flight row ticks it.
    QTest::mouseClick(rows[3], Qt::LeftButton, {}, QPoint(40, rows[3]->height() / 2));
    EXPECT_EQ(scope_.selection(), PhaseKeySet({"unweighting", "braking", "propulsive", "flight"}));
    EXPECT_EQ(cmj->groupPicker()->trigger()->badgeText(), "4/5");
    // Its checkbox unticks braking; the rows are rebuilt from the new set.
    PhaseRow* braking = popup->rows()[1];
    QTest::mouseClick(braking->checkBox(), Qt::LeftButton);
    EXPECT_EQ(scope_.selection(), PhaseKeySet({"unweighting", "propulsive", "flight"}));
    EXPECT_FALSE(popup->rows()[1]->isTicked());
    EXPECT_TRUE(popup->rows()[1]->isVisible());
    EXPECT_TRUE(cmj->groupPicker()->trigger()->isVisible());
    // One change per tap. Were the checkbox click handled by the row as well, braking would be
    // ticked again and the count would be 3.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(JumpPhasesPickerTest, WithTheSwitchOffTheRowsDimButStillToggle) {
    JumpPhasesPicker* cmj = picker(JumpType::cmj, &scope_);
    PopupContent* popup = cmj->groupPicker()->openPopup();
    QTest::mouseClick(popup->showPhasesSwitch(), Qt::LeftButton);
    EXPECT_FALSE(settings_->getShowPhases(JumpType::cmj));
    EXPECT_FALSE(settings_->getShowPhases(JumpType::cmrj));  // CMRJ shares the CMJ entry
    EXPECT_TRUE(settings_->getShowPhases(JumpType::sj));
    // Inactive although three phases are selected.
    EXPECT_FALSE(cmj->groupPicker()->trigger()->isActive());
    // Active takes both the switch on and something selected; the badge counts the selection
    // whatever the switch says.
    EXPECT_EQ(cmj->groupPicker()->trigger()->badgeText(), "3/5");
    PhaseRow* landing = popup->rows()[4];
    EXPECT_TRUE(landing->isDimmed());
    auto* faint = qobject_cast<QGraphicsOpacityEffect*>(landing->graphicsEffect());
    ASSERT_NE(faint, nullptr);
    EXPECT_DOUBLE_EQ(faint->opacity(), 0.45);
    saveScreenshot(popup->window()->grab().toImage(), "jump_phases_popup_switched_off");
    QTest::mouseClick(landing, Qt::LeftButton, {}, QPoint(40, landing->height() / 2));
    // Dimming is a drawing effect at 0.45 opacity; the row still takes clicks.
    EXPECT_TRUE(scope_.selection().contains("landing"));
}

}  // namespace
}  // namespace vg
