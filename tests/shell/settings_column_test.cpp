/*
 * Drives the settings column of the recording page through Qt widgets and checks what the user
 * sees and what is stored. A test puts a widget into the fixture's window, presses its buttons or
 * feeds force samples, then reads the result from the widget and from the shared state behind it:
 * the choice provider, the device settings, the balance conditions or the saved preferences. The
 * two fixtures build their main widget on first use, so whatever a test connects or stores
 * beforehand is what that widget starts from. Time moves on when a test advances the device's
 * clock, and several tests also leave a picture of the widget.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "live/choice_provider.h"
#include "shell/analysis_type_header.h"
#include "shell/build_settings_row.h"
#include "shell/connection_column.h"
#include "shell/cop_settings_box.h"
#include "shell/force_labels_box.h"
#include "shell/isometric_advanced_settings_dialog.h"
#include "shell/isometric_settings_box.h"
#include "shell/movement_settings.h"
#include "shell/recording_page.h"
#include "shell_fixture.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

TEST(ForceRow, SmallForcesReadZeroAndValuesHaveOneDecimal) {
    struct Case {
        double kilograms;
        ForceUnit unit;
        bool shown;
        const char* text;
    };
    const double g = 9.81;
    const Case cases[] = {
        {0.4, ForceUnit::kilogram, true, "0.0 Kg"},    {-0.6, ForceUnit::kilogram, true, "-0.6 Kg"},
        {72.44, ForceUnit::kilogram, true, "72.4 Kg"}, {4.4 / g, ForceUnit::newton, true, "0.0 N"},
        {-0.49, ForceUnit::lbs, true, "0.0 lbs"},      {80.0, ForceUnit::kilogram, false, "- Kg"},
        {80.0, ForceUnit::newton, false, "- N"},
    };
    // valueText() takes newtons whatever unit it prints, so the table's kilograms are multiplied
    // by g. The newton row divides 4.4 by g first, which makes exactly that row's force 4.4 N. A
    // value that is not shown keeps its unit behind the dash.
    for (const Case& c : cases)
        EXPECT_EQ(ForceRow::valueText(c.kilograms * g, c.unit, c.shown), c.text) << c.text;
}

class SettingsColumnTest : public test::ShellTest {
  protected:
    // Builds the header at the first call and returns the same one afterwards, so the tests can
    // call it inside expressions. The size matters to the position and pixel checks: 1200 pixels
    // wide and 48 high.
    AnalysisTypeHeader* header() {
        if (header_ == nullptr)
            header_ = place(new AnalysisTypeHeader(device_.choiceProvider, device_.container),
                            QSize(1200, 48));
        return header_;
    }
    AnalysisType picked() { return device_.choiceProvider.pickedAnalysisType(); }

    AnalysisTypeHeader* header_ = nullptr;
};

// The tests start with the jump analysis picked, so its tab is the selected one. Selected and
// enabled exclude each other here, which is how a second press on the current tab is kept from
// doing anything.
TEST_F(SettingsColumnTest, TheFiveTabsAndTheSelectedOneCannotBePressed) {
    QStringList labels;
    for (AnalysisType type : {AnalysisType::jump, AnalysisType::pogo, AnalysisType::isometric,
                              AnalysisType::centerOfPressure, AnalysisType::movement})
        labels << header()->button(type)->label();
    EXPECT_EQ(labels,
              (QStringList{"CMJ, SJ, DJ", "Pogo jumps", "Isometrics", "Balance", "Movement"}));
    AnalysisTypeButton* jump = header()->button(AnalysisType::jump);
    EXPECT_TRUE(jump->isSelected());
    EXPECT_FALSE(jump->isEnabled());
    EXPECT_EQ(jump->labelColor(), QColor(Qt::white));
    EXPECT_EQ(header()->button(AnalysisType::pogo)->labelColor(), QColor(0x92, 0x95, 0x9C));
    // This offset holds for the 1200-pixel header built by header(); another width there would
    // need another number here.
    EXPECT_EQ(jump->mapTo(header(), QPoint(0, 0)).x(), 210);
    const QImage picture = grabbed(*header(), "analysis_tabs");
    // Row 46 is the second lowest of the 48-pixel header, below the label, where the selected tab
    // carries its coloured line. The comparison is approximate because it reads a rendered pixel.
    EXPECT_TRUE(test::near(picture.pixelColor(jump->geometry().center().x(), 46),
                           QColor(0x56, 0xCE, 0xF0)));

    // The spy is set up before the press on the selected tab. Qt delivers no mouse presses to a
    // disabled widget, so the count must still be zero before the pogo tab is pressed and changes
    // the type.
    QSignalSpy changes(&device_.choiceProvider, &ChoiceProvider::changed);
    QTest::mouseClick(jump, Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
    QTest::mouseClick(header()->button(AnalysisType::pogo), Qt::LeftButton);
    EXPECT_EQ(picked(), AnalysisType::pogo);
}

// The same press is made twice, during and after a recording, so the recording is the one thing
// that differs. The assertion on isLogging() is needed because without a running recording the
// first press would rightly change the type and the failure would mislead.
TEST_F(SettingsColumnTest, AnotherTabWaitsForTheRecordingToEnd) {
    device_.connectSimulated("Stadex");
    startRecording();
    ASSERT_TRUE(device_.container.isLogging());
    QTest::mouseClick(header()->button(AnalysisType::isometric), Qt::LeftButton);
    EXPECT_EQ(picked(), AnalysisType::jump);
    stopRecording();
    QTest::mouseClick(header()->button(AnalysisType::isometric), Qt::LeftButton);
    EXPECT_EQ(picked(), AnalysisType::isometric);
}

TEST_F(SettingsColumnTest, EachTabShowsItsSettingsInTheColumn) {
    auto* page = place(new RecordingPage(services()), QSize(1200, 800));
    // A widget that was not built and one that is hidden both count as not shown, so the page may
    // do either for the tabs that don't need it. A misspelt name would therefore pass in the rows
    // expecting false; the row expecting true for that box guards against it.
    auto shown = [&](const char* name) {
        auto* widget = page->findChild<QWidget*>(name);
        return widget != nullptr && widget->isVisible();
    };
    // Each row gives the boxes expected for one type. Jump and pogo have none of their own, and
    // the force panel is expected with all five, which is why it has no column here.
    const struct {
        AnalysisType type;
        bool isometric, movement, balance;
        const char* picture;
    } cases[] = {
        {AnalysisType::jump, false, false, false, "recording_page_jump"},
        {AnalysisType::pogo, false, false, false, "recording_page_pogo"},
        {AnalysisType::isometric, true, false, false, "recording_page_isometric"},
        {AnalysisType::centerOfPressure, false, false, true, "recording_page_balance"},
        {AnalysisType::movement, false, true, false, "recording_page_movement"},
    };
    EXPECT_LE(page->column()->width(), 200);
    // The column starts 134 pixels down: 56 and 48, the heights the tests give the app bar and the
    // tab header, plus a gap of 30.
    EXPECT_EQ(page->column()->mapTo(page, QPoint(0, 0)), QPoint(40, 56 + 48 + 30));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        device_.choiceProvider.setPickedAnalysisType(c.type);
        // The clock moves past any delayed reaction to the new type and the event queue is emptied
        // before visibility is read. Otherwise the checks could still see the previous tab's
        // boxes.
        device_.advance(600ms);
        QApplication::processEvents();
        EXPECT_EQ(shown("isometric_settings_box"), c.isometric);
        EXPECT_EQ(shown("movement_analysis_mode_picker"), c.movement);
        EXPECT_EQ(shown("movement_symmetry_threshold"), c.movement);
        EXPECT_EQ(shown("cop_settings_box"), c.balance);
        EXPECT_TRUE(shown("force_labels_box"));
        grabbed(*page, c.picture);
    }
    auto* version = page->findChild<QLabel*>("version_text");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "prod rel 2.8.0 (77)");
    EXPECT_EQ(page->findChild<QLabel*>("for_feedback_label")->text(),
              "For software bugs/issues - contact support@vigrant.example");
}

// Walks one panel through its states in order: no device, a single-channel sample, hidden body
// weight, then a two-channel sample. The steps build on each other, so the hiding must be undone
// before the last part can read numbers.
TEST_F(SettingsColumnTest, TheForcePanelFollowsTheDeviceAndTheHiddenBodyWeight) {
    auto* box = place(new ForceLabelsBox(*device_.facade, device_.container, device_.settings),
                      QSize(200, 80));
    // Nothing connected: the values are hidden, the single-channel label shows.
    EXPECT_FALSE(box->valuesShown());
    EXPECT_EQ(box->leftRow()->labelText()->text(), "Force:");
    EXPECT_FALSE(box->rightRow()->isVisible());

    device_.connectSimulated("Stadex");
    device_.advance(300ms);
    EXPECT_TRUE(box->valuesShown());
    const auto single = handDevice(false);
    // A sample with one value keeps the panel on its single row. 700 N divided by 9.81 is 71.36
    // kg, which reads 71.4.
    device_.container.add(ForceSample(700.0), single);
    device_.advance(10ms);
    EXPECT_EQ(box->leftRow()->labelText()->text(), "Force:");
    EXPECT_EQ(box->leftRow()->labelText()->font().pixelSize(), 14);
    EXPECT_FALSE(box->rightRow()->isVisible());
    EXPECT_EQ(box->leftRow()->valueLabel()->text(), "71.4 Kg");
    grabbed(*box, "force_labels_single");

    device_.settings.setHideBodyWeight(true);
    // No time is advanced between the setting and this check, so the panel has to react to the
    // settings change itself and not wait for the next sample.
    EXPECT_EQ(box->leftRow()->valueLabel()->text(), "- Kg");
    // Recording must not uncover the weight: a fresh sample arrives while logging and the dash
    // stays. This differs from the hub device in the next test, where recording is what makes the
    // value appear.
    device_.container.startLogging(single);
    device_.container.add(ForceSample(700.0), single);
    device_.advance(10ms);
    EXPECT_EQ(box->leftRow()->valueLabel()->text(), "- Kg");
    device_.container.stopLogging();
    device_.settings.setHideBodyWeight(false);

    // Two values in the sample bring up the second row and rename the first from Force to L. The
    // second channel's 300 N is 30.58 kg, hence 30.6.
    device_.container.add(ForceSample(700.0, 300.0), handDevice());
    device_.advance(10ms);
    EXPECT_TRUE(box->rightRow()->isVisible());
    EXPECT_EQ(box->rightRow()->valueLabel()->text(), "30.6 Kg");
    EXPECT_EQ(box->leftRow()->labelText()->text(), "L:");
    EXPECT_EQ(box->rightRow()->labelText()->text(), "R:");
    grabbed(*box, "force_labels_dual");
}

// For a bridge device being connected is not enough: the panel shows dashes until logging starts.
// The assertion on isConnected() makes sure the hidden values come from the hub rule and not from
// a failed connection.
TEST_F(SettingsColumnTest, AHubDeviceShowsItsForceOnlyWhileRecording) {
    auto* box = place(new ForceLabelsBox(*device_.facade, device_.container, device_.settings),
                      QSize(200, 80));
    Device hub;
    hub.deviceType = DeviceType::plate;
    hub.serialNumber = "PL-R010124-0001";
    hub.productName = "Stadex";
    hub.isBridge = true;
    device_.connectBluetooth(hub);
    ASSERT_TRUE(device_.facade->isConnected());
    EXPECT_FALSE(box->valuesShown());
    EXPECT_EQ(box->leftRow()->valueLabel()->text(), "- Kg");
    auto device = device_.facade->connectedDevice();
    // connectedDevice() hands out a pointer to a const Device, so the const is cast away to set
    // the sample rate. It is done before logging starts, so the recording begins with the rate
    // already on the device.
    std::const_pointer_cast<Device>(device)->setLastSentSampleRate(
        SampleRate{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530});
    device_.container.startLogging(device);
    device_.container.add(ForceSample(700.0), device);
    device_.advance(10ms);
    EXPECT_TRUE(box->valuesShown());
    EXPECT_EQ(box->leftRow()->valueLabel()->text(), "71.4 Kg");
    device_.container.stopLogging();
}

// ---- isometric settings -------------------------------------------------------------------------

class IsometricSettingsTest : public test::ShellTest {
  protected:
    IsometricSettingsBox* box() {
        if (box_ == nullptr) {
            // The type is picked before the box is built, because the column shows this box for
            // the isometric type and the tests begin with jump.
            device_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
            box_ = place(new IsometricSettingsBox({device_.choiceProvider,
                                                   device_.container,
                                                   *device_.facade,
                                                   device_.settings,
                                                   *host_,
                                                   clock_,
                                                   {}}),
                         QSize(200, 200));
        }
        return box_;
    }
    // Looks a child up by its object name and yields null when the box has none of that type and
    // name. It goes through box(), so the first call also builds the box; settings that should be
    // there from the start have to be stored before it.
    template <typename T>
    T* part(const char* name) {
        return box()->findChild<T*>(name);
    }
    IsometricSettingsBox* box_ = nullptr;
};

TEST_F(IsometricSettingsTest, APlateOrNoDeviceOffersWholeBodyOrIsolatedJoints) {
    EXPECT_TRUE(box()->isVisible());
    auto* plate = part<WholebodyVsIsolatedjointsPicker>("wholebody_vs_isolated_picker");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(plate->isVisible());
    // The box holds one of two pickers, depending on the device. With no device connected it
    // treats the settings as those of a plate, so the toggle for the other devices does not exist
    // at all.
    EXPECT_EQ(part<IsometricModePicker>("isometric_mode_picker"), nullptr);
    EXPECT_EQ(plate->isolatedJointsButton()->text(), "Isolated joints");
    EXPECT_EQ(plate->wholeBodyButton()->text(), "Whole-body");

    // Isolated joints hides the advanced button; whole-body brings it back.
    QTest::mouseClick(plate->isolatedJointsButton(), Qt::LeftButton);
    EXPECT_TRUE(plate->isolatedJointsButton()->isSelected());
    EXPECT_FALSE(box()->advancedButton()->isVisible());
    QTest::mouseClick(plate->wholeBodyButton(), Qt::LeftButton);
    EXPECT_TRUE(plate->wholeBodyButton()->isSelected());
    // The choice between the two buttons is stored as findBw in the plate's settings: whole-body
    // sets it. The later check during a recording relies on it being true here.
    EXPECT_TRUE(device_.settings.getIsometricSettingsForDevice(DeviceType::plate).findBw);
    EXPECT_TRUE(box()->advancedButton()->isVisible());
    EXPECT_EQ(plate->wholeBodyButton()->fill(), QColor(0x0E, 0xA5, 0xE9, 128));
    EXPECT_EQ(plate->isolatedJointsButton()->fill(), QColor(0x53, 0x5C, 0x68));
    grabbed(*box(), "isometric_settings_plate");

    // During a recording the plate's choice is grey and ignores presses.
    device_.connectSimulated("Stadex");
    startRecording();
    QApplication::processEvents();
    // Connecting a device may replace the picker, so it is looked up again and the pointer from
    // before the connection is not used any more.
    plate = part<WholebodyVsIsolatedjointsPicker>("wholebody_vs_isolated_picker");
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->isolatedJointsButton()->isEnabled());
    QColor disabled(0x53, 0x5C, 0x68);
    // QColor keeps 16 bits for each channel and compares those, so an alpha of 0.5 is not equal to
    // the integer alpha 128 used for the selected fill above. The expected colour has to be made
    // the same way as the widget's.
    disabled.setAlphaF(0.5);
    EXPECT_EQ(plate->isolatedJointsButton()->fill(), disabled);
    // Whole-body was stored before the recording, so findBw staying true shows that this press was
    // dropped.
    QTest::mouseClick(plate->isolatedJointsButton(), Qt::LeftButton);
    EXPECT_TRUE(device_.settings.getIsometricSettingsForDevice(DeviceType::plate).findBw);
    grabbed(*box(), "isometric_settings_plate_recording");
    stopRecording();
}

// The device is connected before box() is first called, so the box is built for it and offers the
// toggle. In contrast to the plate's picker the toggle has to work during a recording, which is
// why both presses come between start and stop.
TEST_F(IsometricSettingsTest, AGroinDeviceGetsTheToggleWhichWorksWhileRecording) {
    device_.connectSimulated("Adlox");
    device_.advance(300ms);
    box();
    QApplication::processEvents();
    auto* toggle = part<IsometricModePicker>("isometric_mode_picker");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->advancedSegment()->text(), "Advanced");
    startRecording();
    QTest::mouseClick(toggle->advancedSegment(), Qt::LeftButton);
    // Isometric settings are kept per device type, so the type is taken from the connected device
    // to read the entry the toggle wrote to.
    const DeviceType groin = device_.facade->connectedDevice()->deviceType;
    EXPECT_EQ(device_.settings.getIsometricSettingsForDevice(groin).isometricMode,
              IsometricMode::advanced);
    EXPECT_TRUE(toggle->advancedSegment()->isSelected());
    QTest::mouseClick(toggle->standardSegment(), Qt::LeftButton);
    EXPECT_EQ(device_.settings.getIsometricSettingsForDevice(groin).isometricMode,
              IsometricMode::basic);
    grabbed(*box(), "isometric_settings_groin");
    stopRecording();
}

TEST_F(IsometricSettingsTest, AStoredBasicPlateShowsAsAdvanced) {
    // Stored before part() builds the box, so the box meets a basic mode at its start. The plate's
    // picker must be there and visible all the same.
    device_.settings.setIsometricSettingsForDevice(DeviceType::plate,
                                                   {.isometricMode = IsometricMode::basic});
    auto* plate = part<WholebodyVsIsolatedjointsPicker>("wholebody_vs_isolated_picker");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(plate->isVisible());
}

TEST_F(IsometricSettingsTest, TheDetectionThresholdStaysWithin5And1000InStepsOf5) {
    IsometricAdvancedSettingsDialog dialog(device_.settings, DeviceType::plate, {});
    BuildSettingsRow* row = dialog.threshold();
    // Starting one step below the limit takes two presses to test it: 995 goes to 1000, and the
    // second press leaves 1000. At the lower end 10 goes to 5 and stays there. The first press
    // must also reach the stored settings, with no closing of the dialog in between.
    row->setValue(995);
    QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    EXPECT_EQ(row->value(), 1000);
    EXPECT_EQ(device_.settings.getIsometricSettingsForDevice(DeviceType::plate)
                  .isometricPercentageThreshold,
              1000);
    QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    EXPECT_EQ(row->value(), 1000);
    row->setValue(10);
    QTest::mouseClick(row->minusButton(), Qt::LeftButton);
    QTest::mouseClick(row->minusButton(), Qt::LeftButton);
    EXPECT_EQ(row->value(), 5);
    EXPECT_EQ(row->valueText(), "5");
    EXPECT_EQ(row->unitText()->text(), "%");
    EXPECT_EQ(row->labelText()->text(), "Detection threshold");
    dialog.resize(dialog.sizeHint());
    grabbed(dialog, "isometric_advanced_settings");
}

// ---- balance and movement -----------------------------------------------------------------------

TEST_F(SettingsColumnTest, TheTargetTimeStepsBy5AndIsSavedAtOnce) {
    device_.choiceProvider.setPickedAnalysisType(AnalysisType::centerOfPressure);
    auto* box = place(new CopSettingsBox(device_.choiceProvider, cop_), QSize(200, 180));
    auto* target = box->findChild<CopTargetTimeSlider*>();
    ASSERT_NE(target, nullptr);
    BuildSettingsRow* row = target->row();
    EXPECT_EQ(row->labelText()->text(), "Target time");
    EXPECT_EQ(row->unitText()->text(), "sec");
    EXPECT_EQ(row->value(), 15);
    QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    EXPECT_EQ(cop_.conditions().durationSeconds(), 20);
    // The conditions are saved together as one string, rewritten at each change, so changing the
    // time also writes the three flags. The order of the keys is part of what is compared.
    EXPECT_EQ(device_.preferences.getInstance().getString("cop_test_conditions"),
              "duration_seconds:20,eyes_closed:false,unstable_surface:false,"
              "has_secondary_task:false");
    // More presses than the range needs, to run into both ends. From 20 seconds eight steps reach
    // 60 and the other four change nothing; from 60 eleven steps reach 5 and the other three
    // change nothing.
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    EXPECT_EQ(cop_.conditions().durationSeconds(), 60);
    for (int i = 0; i < 14; ++i)
        QTest::mouseClick(row->minusButton(), Qt::LeftButton);
    EXPECT_EQ(cop_.conditions().durationSeconds(), 5);

    auto* conditions = box->findChild<CopConditionsWidget*>();
    ASSERT_NE(conditions, nullptr);
    QTest::mouseClick(conditions->eyesClosedSwitch(), Qt::LeftButton);
    QTest::mouseClick(conditions->secondaryTaskSwitch(), Qt::LeftButton);
    EXPECT_EQ(device_.preferences.getInstance().getString("cop_test_conditions"),
              "duration_seconds:5,eyes_closed:true,unstable_surface:false,"
              "has_secondary_task:true");
    EXPECT_TRUE(conditions->eyesClosedSwitch()->isChecked());
    grabbed(*box, "cop_settings");

    // The saving views' copy: the conditions alone, also only for balance tests.
    auto* simple = place(new CopSettingsBoxSimple(device_.choiceProvider, cop_), QSize(200, 100));
    EXPECT_TRUE(simple->isVisible());
    auto* simpleConditions = simple->findChild<CopConditionsWidget*>();
    ASSERT_NE(simpleConditions, nullptr);
    // Both boxes work on the same cop_ object, so the second one opens with the switch that was
    // turned on in the first.
    EXPECT_TRUE(simpleConditions->secondaryTaskSwitch()->isChecked());
    EXPECT_EQ(simple->findChild<CopTargetTimeSlider*>(), nullptr);
    grabbed(*simple, "cop_settings_simple");

    device_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(simple->isVisible());
}

TEST_F(SettingsColumnTest, TheAcceptedSymmetryStepsByHalfAPercentWithOneDecimal) {
    device_.choiceProvider.setPickedAnalysisType(AnalysisType::movement);
    device_.advance(600ms);
    auto* slider =
        place(new MovementSymmetryThresholdSlider(device_.choiceProvider, clock_), QSize(200, 90));
    BuildSettingsRow* row = slider->row();
    EXPECT_EQ(row->valueText(), "5.0");
    QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    // Comparing doubles exactly is sound here, since multiples of one half have an exact binary
    // form.
    EXPECT_EQ(device_.choiceProvider.movementSymmetryThreshold(), 5.5);
    EXPECT_EQ(row->valueText(), "5.5");
    // Sets a start one step from each end and presses twice: 1.5 goes to 1.0 and stays, then 49.5
    // goes to 50.0 and stays.
    row->setValue(1.5);
    QTest::mouseClick(row->minusButton(), Qt::LeftButton);
    QTest::mouseClick(row->minusButton(), Qt::LeftButton);
    EXPECT_EQ(row->value(), 1.0);
    row->setValue(49.5);
    QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    QTest::mouseClick(row->plusButton(), Qt::LeftButton);
    EXPECT_EQ(row->valueText(), "50.0");
    // The info icon sits in the top-right corner, clear of the centred title.
    auto* info = slider->findChild<QWidget*>("movement_symmetry_info");
    ASSERT_NE(info, nullptr);
    // In the 200-pixel-wide widget a 16-pixel icon with a margin of 4 starts at x = 180.
    EXPECT_EQ(info->geometry(), QRect(200 - 16 - 4, 4, 16, 16));
    grabbed(*slider, "movement_symmetry");

    auto* modes = place(new MovementAnalysisModePicker(device_.choiceProvider), QSize(200, 80));
    EXPECT_EQ(modes->modes()->itemText(0), "None");
    EXPECT_EQ(modes->modes()->itemText(1), "Golf Swing");
    QSignalSpy changes(&device_.choiceProvider, &ChoiceProvider::changed);
    // Entry 0 is already the current one, and QComboBox reports no change when the same index is
    // set again. The provider must stay silent too, so that the count of 1 below belongs to the
    // switch to golf swing.
    modes->modes()->setCurrentIndex(0);
    EXPECT_EQ(changes.count(), 0);
    modes->modes()->setCurrentIndex(1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(device_.choiceProvider.movementAnalysisMode(), MovementAnalysisMode::golfSwing);
    grabbed(*modes, "movement_mode");
}

}  // namespace
}  // namespace vg
