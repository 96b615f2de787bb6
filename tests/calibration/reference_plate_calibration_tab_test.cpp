// The reference-plate calibration screen, offscreen, through every phase of the controller
// with two simulated plates.
#include "calibration/reference_plate_calibration_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "calibration/live_force_values_card.h"
#include "calibration_view_test.h"
#include "mfg_services/reference_plate_calibration_controller.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;
using Phase = ReferencePlateCalibrationPhase;

// The expected error texts spell out /dev/ttyUSB0, so a change to the DUT's port name has to be
// made there too.
constexpr const char* kDutPort = "/dev/ttyUSB0";
constexpr const char* kRefPort = "/dev/ttyUSB1";

// Drives the real screen and controller against two simulated plates. The peers, the port list,
// the service and the controller are built on the base fixture's members, which exist before those
// of this class, and advancing the base's clock is what moves the controller from phase to phase.
// A test attaches plates, shows the screen, clicks widgets by object name and runs the clock until
// a phase is reached.
class ReferencePlateCalibrationTabTest : public test::CalibrationViewTest {
  protected:
    ReferencePlateCalibrationTabTest() {
        // Cell 1 of the DUT reports 0.8 of its load, so 5 kg on it shows as 4.000 and the
        // preview's factor for it is 1 / 0.8 = 1.250. Cell 2 has 1.0 and needs no correction. The
        // checks in the phase test depend on these numbers.
        dut->setSensitivity({0.8, 1.0, 1.25, 0.9});
        // Exact counts: the live values are checked to the gram.
        dut->setNoiseCounts(0);
        ref->setNoiseCounts(0);
    }

    // The two entries differ in port and serial number alone, and the one with REF in its serial
    // ends up in the reference list. The peers are shared with the port list, so a test can go on
    // steering them after they are attached.
    void attachPlates() {
        simulated.addPort({kDutPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0007"}, dut);
        simulated.addPort({kRefPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-REF-0001"},
                          ref);
    }

    // Detection runs before the tab is built, so plates attached beforehand are listed as soon as
    // it opens. Plates attached later need a click on the detect button. The base's show() gives
    // the tab to the window, which then owns it.
    void showScreen() {
        controller->detectDevices();
        screen = new ReferencePlateCalibrationTab(*controller, clock);
        show(screen);
    }

    // Both plates plugged in, the screen shown, both connected and tared.
    void connectAndTareBoth() {
        // The plates have to be attached first, because showScreen() runs the detection that fills
        // both lists, and "Connect both" stays disabled until each list has a choice.
        attachPlates();
        showScreen();
        click("connect_both_button");
        runUntil(Phase::ready);
        click("tare_both_button");
        runUntil(Phase::tared);
    }

    // Loads the four reference cells unequally, with factors 1, 1.1, 0.9 and 1, so that a mix-up
    // of cells shows in the values. The factors add up to 4, which makes the total four times the
    // argument.
    void load(double newtonsPerCell) {
        const std::array<double, 4> cells{newtonsPerCell, newtonsPerCell * 1.1,
                                          newtonsPerCell * 0.9, newtonsPerCell};
        ref->setChannelLoads(cells);
        // The DUT receives the same forces in reverse cell order: its cell 1 carries what
        // reference cell 4 carries, and its cell 3 what reference cell 2 carries. The screen has
        // to pair the cells in the same way.
        dut->setChannelLoads({cells[3], cells[2], cells[1], cells[0]});
    }

    // The lookup matches both the object name and the widget class, so a tool button asked for as
    // QPushButton gives null. A failed lookup is recorded with EXPECT because the ASSERT macros
    // cannot be used in a function that returns a value.
    template <typename T>
    T* find(const char* name) const {
        T* widget = screen->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Visibility is judged relative to the screen, so a widget inside a hidden or collapsed parent
    // counts as not shown. So does a widget that does not exist, which lets a card be either
    // hidden or not built at all.
    bool shown(const char* name) const {
        QWidget* widget = screen->findChild<QWidget*>(QString::fromLatin1(name));
        return widget != nullptr && widget->isVisibleTo(screen);
    }

    // Works for QPushButton alone. The detect button and the gains toggle are QToolButtons, so the
    // tests click those through QTest directly. Qt ignores mouse clicks on a disabled widget, so
    // the button must be enabled for the click to have an effect.
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // Runs the clock until the controller reaches the phase (or gives up after a minute).
    void runUntil(Phase phase) {
        // Steps of 1 ms stop the clock at the first moment the phase is seen, and 60'000 of them
        // make the minute, with no real waiting. If the controller is already in the wanted phase
        // the clock does not move, so the action before the call must have left that phase.
        for (int i = 0; i < 60'000 && controller->phase() != phase; ++i)
            clock.advance(1ms);
        // On failure this leaves runUntil() alone, and the calling test continues. The
        // controller's error message is printed to show why the phase was missed.
        ASSERT_EQ(controller->phase(), phase) << controller->errorMessage().value_or("");
        QApplication::processEvents();
    }

    // Which of the cards under card 1 are shown, in screen order.
    std::vector<std::string> cardsShown() const {
        // The order of the result comes from this fixed list and not from the layout, so
        // comparisons tell which cards are visible but not where they stand. A new card has to be
        // added here to be noticed by the tests.
        std::vector<std::string> cards;
        for (const char* name : {"live_force_values", "current_gains", "tare_card", "capture_card",
                                 "preview_card", "error_card"})
            if (shown(name))
                cards.emplace_back(name);
        return cards;
    }

    // Shared ownership lets the test keep a handle on the device while the port list holds it too:
    // the tests load it, unplug it and change its replies in the middle of a connection.
    std::shared_ptr<SimulatedDevicePeer> dut =
        std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    std::shared_ptr<SimulatedDevicePeer> ref =
        std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    // The controller opens its ports through the tracked port list, which is how a test can ask
    // with openNow() whether a port was released.
    std::unique_ptr<ReferencePlateCalibrationController> controller =
        std::make_unique<ReferencePlateCalibrationController>(ports, service, clock);
    // Null until showScreen() runs. The lookup helpers dereference it, so they can be used only
    // after that.
    ReferencePlateCalibrationTab* screen = nullptr;
};

TEST_F(ReferencePlateCalibrationTabTest, WithoutPlatesTheListsShowTheirHints) {
    showScreen();
    auto* refList = find<QComboBox>("reference_port_list");
    auto* dutList = find<QComboBox>("dut_port_list");
    EXPECT_EQ(refList->placeholderText(), "No reference plate detected");
    EXPECT_EQ(dutList->placeholderText(), "No DUT Stadex detected");
    EXPECT_FALSE(refList->isEnabled());
    EXPECT_FALSE(dutList->isEnabled());
    EXPECT_FALSE(find<QPushButton>("connect_both_button")->isEnabled());
    EXPECT_EQ(find<QToolButton>("detect_plates_button")->toolTip(), "Detect devices");
    EXPECT_EQ(find<QLabel>("selector_title")->text(), "1. Select the two Stadex ports");
    EXPECT_TRUE(cardsShown().empty());
    // With both choices missing, the tooltip joins the two hints, the reference plate's first.
    EXPECT_EQ(find<QPushButton>("connect_both_button")->toolTip(),
              "No reference plate detected. No DUT Stadex detected");
    screenshot("reference_plate_no_plates");

    // Plates appear: a search finds them and chooses both.
    attachPlates();
    QTest::mouseClick(find<QToolButton>("detect_plates_button"), Qt::LeftButton);
    // The lists show serial numbers, not port names. A list with a single candidate chooses it by
    // itself, which is enough to enable "Connect both".
    EXPECT_EQ(refList->currentText(), "PL-R010124-REF-0001");
    EXPECT_EQ(dutList->currentText(), "PL-R010124-0007");
    EXPECT_TRUE(find<QPushButton>("connect_both_button")->isEnabled());
}

// Two plates under calibration and none chosen: the list asks for the choice instead of
// claiming that there is none, and "Connect both" waits for it and says so.
TEST_F(ReferencePlateCalibrationTabTest, AListWithoutAChoiceAsksForOne) {
    attachPlates();
    auto second = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    simulated.addPort({"/dev/ttyUSB2", "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0008"},
                      second);
    showScreen();
    auto* dutList = find<QComboBox>("dut_port_list");
    auto* connectBoth = find<QPushButton>("connect_both_button");
    EXPECT_EQ(dutList->count(), 2);
    // Two candidates leave the choice open: -1 is QComboBox's index for no selection, and the
    // placeholder is painted in that state. The single reference plate is still chosen
    // automatically.
    EXPECT_EQ(dutList->currentIndex(), -1);
    EXPECT_EQ(dutList->placeholderText(), "Select the plate under calibration");
    EXPECT_TRUE(dutList->isEnabled());
    EXPECT_EQ(find<QComboBox>("reference_port_list")->currentText(), "PL-R010124-REF-0001");
    EXPECT_FALSE(connectBoth->isEnabled());
    EXPECT_EQ(connectBoth->toolTip(), "Select the plate under calibration");
    screenshot("reference_plate_dut_not_chosen");

    // Emits the signal that a user's pick would send. Emitting it does not move the combo box's
    // own index, so the new current text shows that the screen handled the signal and stored the
    // choice.
    dutList->activated(1);
    EXPECT_EQ(dutList->currentText(), "PL-R010124-0008");
    EXPECT_TRUE(connectBoth->isEnabled());
    EXPECT_TRUE(connectBoth->toolTip().isEmpty());
}

// A plate pulled out while connected: the cards of the working plates go, the error card says
// which plate went, and "Connect both" is offered again.
TEST_F(ReferencePlateCalibrationTabTest, APlatePulledOutShowsWhichAndOffersToConnectAgain) {
    connectAndTareBoth();

    // The device and its entry in the port list are separate objects, so pulling a plate out takes
    // both calls.
    dut->unplug();
    simulated.removePort(kDutPort);
    runUntil(Phase::error);
    EXPECT_EQ(cardsShown(), std::vector<std::string>{"error_card"});
    EXPECT_EQ(find<QLabel>("error_text")->text(),
              "The DUT plate was disconnected (/dev/ttyUSB0 is gone). Plug it in and connect both "
              "plates again.");
    EXPECT_FALSE(shown("disconnect_both_button"));
    EXPECT_TRUE(shown("connect_both_button"));
    EXPECT_TRUE(shown("selector_title"));
    // Losing one plate also closes the port of the other, so that "Connect both" can open it
    // afresh.
    EXPECT_EQ(ports.openNow(kRefPort), 0);
    screenshot("reference_plate_dut_unplugged");
}

// Another plate under calibration plugged in at the port of the one listed, which the system
// names as before: "Connect both" is refused and the error card says why and asks for a
// detection; the plates listed connect again without one, and the new one after one.
TEST_F(ReferencePlateCalibrationTabTest, APlateSwappedAtItsPortConnectsOnlyAfterADetection) {
    attachPlates();
    showScreen();
    click("connect_both_button");
    runUntil(Phase::ready);
    // Disconnecting takes effect within the click, without any clock step, which is why the next
    // connection can be started right after it.
    click("disconnect_both_button");
    click("connect_both_button");  // the same plates, without a detection
    runUntil(Phase::ready);
    EXPECT_EQ(controller->dutSerial(), "PL-R010124-0007");
    click("disconnect_both_button");

    dut->unplug();
    simulated.removePort(kDutPort);
    // The newcomer has the same port name and USB identity as the old plate, and only its serial
    // number differs. That number is what has to give the swap away.
    auto swapped = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    simulated.addPort({kDutPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0009"}, swapped);
    click("connect_both_button");
    runUntil(Phase::error);
    EXPECT_EQ(cardsShown(), std::vector<std::string>{"error_card"});
    EXPECT_EQ(find<QLabel>("error_text")->text(),
              "The device at /dev/ttyUSB0 is not the DUT listed. Detect the plates again, then "
              "connect both plates.");
    EXPECT_EQ(find<QComboBox>("dut_port_list")->currentText(), "PL-R010124-0007");
    EXPECT_TRUE(find<QToolButton>("detect_plates_button")->isEnabled());
    EXPECT_TRUE(shown("connect_both_button"));
    // No command bytes reached the other plate, so it was turned away before anything was sent to
    // it. The ports are closed again, and the list keeps the old serial because the refusal does
    // not trigger a detection.
    EXPECT_TRUE(swapped->commandBytes().empty());
    EXPECT_EQ(ports.openNow(kDutPort), 0);
    EXPECT_EQ(ports.openNow(kRefPort), 0);
    screenshot("reference_plate_other_dut_at_port");

    QTest::mouseClick(find<QToolButton>("detect_plates_button"), Qt::LeftButton);
    EXPECT_EQ(find<QComboBox>("dut_port_list")->currentText(), "PL-R010124-0009");
    click("connect_both_button");
    runUntil(Phase::ready);
    EXPECT_EQ(controller->dutSerial(), "PL-R010124-0009");
}

// Walks through one whole session: opening, ready, tared, capturing, captured, applying, done,
// tared again and disconnected. Each step starts from the state the previous one left, so the
// order cannot be changed. The passing phases are caught by advancing 100 ms, which is shorter
// than they last, before runUntil() finishes them.
TEST_F(ReferencePlateCalibrationTabTest, EachPhaseShowsItsCardsAndButtons) {
    attachPlates();
    showScreen();
    auto* connectBoth = find<QPushButton>("connect_both_button");
    EXPECT_EQ(connectBoth->text(), "Connect both");
    EXPECT_TRUE(connectBoth->isEnabled());
    EXPECT_TRUE(cardsShown().empty());
    screenshot("reference_plate_selecting_ports");

    click("connect_both_button");
    clock.advance(100ms);
    EXPECT_EQ(controller->phase(), Phase::opening);
    EXPECT_EQ(connectBoth->text(), "Opening...");
    EXPECT_FALSE(connectBoth->isEnabled());
    EXPECT_FALSE(find<QComboBox>("dut_port_list")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("detect_plates_button")->isEnabled());
    EXPECT_TRUE(cardsShown().empty());
    screenshot("reference_plate_opening");

    runUntil(Phase::ready);
    const std::vector<std::string> working = {"live_force_values", "current_gains", "tare_card",
                                              "capture_card"};
    EXPECT_EQ(cardsShown(), working);
    EXPECT_TRUE(shown("disconnect_both_button"));
    EXPECT_FALSE(shown("connect_both_button"));
    EXPECT_FALSE(shown("selector_title"));
    EXPECT_TRUE(find<QPushButton>("tare_both_button")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("reset_gains_button")->isEnabled());
    // A capture needs a tare first, so the button and the weight field stay disabled until the
    // tared phase, although the card itself is already visible.
    EXPECT_FALSE(find<QPushButton>("capture_button")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("known_weight_field")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("known_weight_field")->text(), "20");
    EXPECT_EQ(find<QPushButton>("capture_button")->text(), "Capture (1 s)");
    EXPECT_FALSE(shown("tare_captured"));
    EXPECT_EQ(find<QLabel>("tare_state_label")->text(), "— untared");
    EXPECT_EQ(find<QLabel>("current_gains_subtitle")->text(), "32768 · 32768 · 32768 · 32768");
    EXPECT_FALSE(shown("reread_gains_button"));  // collapsed
    QTest::mouseClick(find<QToolButton>("current_gains_toggle"), Qt::LeftButton);
    EXPECT_TRUE(shown("reread_gains_button"));
    EXPECT_EQ(find<QPushButton>("reread_gains_button")->text(), "Re-read from device");
    EXPECT_EQ(find<QLabel>("gain_cell_3")->text(), "32768");
    clock.advance(500ms);
    screenshot("reference_plate_ready");

    click("tare_both_button");
    runUntil(Phase::tared);
    EXPECT_TRUE(shown("tare_captured"));
    EXPECT_TRUE(find<QPushButton>("capture_button")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("known_weight_field")->isEnabled());
    EXPECT_EQ(find<QLabel>("tare_state_label")->text(), "— tared");

    // 5 × 9.80665 = 49.03325 N is the weight of 5 kg. The reference cells then carry 5, 5.5, 4.5
    // and 5 kg, 20 kg in all, and the DUT's cells 5, 4.5, 5.5 and 5 kg before their sensitivity
    // applies.
    load(5 * 9.80665);
    clock.advance(8s);  // the display's own smoothing settles
    // The live values: the DUT's cells read low and high, the reference's true, column by
    // column in pairs.
    EXPECT_EQ(find<QLabel>("dut_kg_1")->text(), "4.000");  // 0.8 × 5 kg
    EXPECT_EQ(find<QLabel>("ref_kg_1")->text(), "5.000");  // reference cell 4
    EXPECT_EQ(find<QLabel>("ref_kg_3")->text(), "5.500");  // reference cell 2
    EXPECT_EQ(find<QLabel>("ref_kg_sum")->text(), "20.000");
    screenshot("reference_plate_tared");

    click("capture_button");
    // The capture lasts the 1 s named on its button, so 100 ms falls well inside it.
    clock.advance(100ms);
    EXPECT_EQ(controller->phase(), Phase::capturing);
    EXPECT_EQ(find<QPushButton>("capture_button")->text(), "Capturing...");
    EXPECT_FALSE(find<QPushButton>("capture_button")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("known_weight_field")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("tare_both_button")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("reset_gains_button")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("reread_gains_button")->isEnabled());
    EXPECT_TRUE(shown("tare_captured"));
    screenshot("reference_plate_capturing");

    runUntil(Phase::captured);
    std::vector<std::string> withPreview = working;
    // The preview goes last because cardsShown() lists it after the four working cards.
    withPreview.push_back("preview_card");
    EXPECT_EQ(cardsShown(), withPreview);
    auto* apply = find<QPushButton>("apply_button");
    EXPECT_EQ(apply->text(), "Apply to DUT");
    EXPECT_TRUE(apply->isEnabled());
    // The names are preview_row_column, with rows counted from 1. Column 0 holds the cell, 3 the
    // current gain, 4 the new gain and 5 the factor. The expected new gain is taken from the
    // controller, so that check covers the display and not the arithmetic.
    EXPECT_EQ(find<QLabel>("preview_1_0")->text(), "1");
    EXPECT_EQ(find<QLabel>("preview_1_5")->text(), "1.250");
    EXPECT_EQ(find<QLabel>("preview_2_5")->text(), "1.000");
    EXPECT_EQ(find<QLabel>("preview_1_3")->text(), "32768");
    EXPECT_EQ(find<QLabel>("preview_1_4")->text(),
              QString::number((*controller->preview())[0].newGain));
    screenshot("reference_plate_captured");

    click("apply_button");
    clock.advance(100ms);
    EXPECT_EQ(controller->phase(), Phase::applying);
    EXPECT_EQ(apply->text(), "Applying...");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(find<QPushButton>("tare_both_button")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("capture_button")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("reread_gains_button")->isEnabled());
    screenshot("reference_plate_applying");

    runUntil(Phase::done);
    EXPECT_EQ(apply->text(), "Applied");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(shown("dut_calibrated"));
    EXPECT_TRUE(find<QPushButton>("reread_gains_button")->isEnabled());
    EXPECT_EQ(cloud.calibrationRecords().size(), 4u);
    screenshot("reference_plate_done");

    // Taring again clears the preview and keeps "Tare captured".
    click("tare_both_button");
    runUntil(Phase::tared);
    EXPECT_EQ(cardsShown(), working);
    EXPECT_TRUE(shown("tare_captured"));

    click("disconnect_both_button");
    EXPECT_EQ(controller->phase(), Phase::selectingPorts);
    EXPECT_TRUE(cardsShown().empty());
    EXPECT_EQ(connectBoth->text(), "Connect both");
}

// The failure is placed in the step after the gains are written, where the controller reads them
// back to verify them.
TEST_F(ReferencePlateCalibrationTabTest, AFailedApplyShowsTheErrorCardUntilDisconnected) {
    connectAndTareBoth();
    load(49.0);
    // No live value is checked here, so the 8 s that the display's smoothing needs are not waited
    // for.
    clock.advance(1s);
    click("capture_button");
    runUntil(Phase::captured);
    // Set only now, so that connecting and capturing have already worked with a full reply. Two
    // bytes are too few for four gains, so the read-back fails.
    dut->setReply(12, {0x00, 0x80});
    click("apply_button");
    runUntil(Phase::error);
    EXPECT_EQ(cardsShown(), std::vector<std::string>{"error_card"});
    EXPECT_EQ(find<QLabel>("error_text")->text(),
              "Applied new gains but could not verify them afterwards. Please re-run the "
              "calibration.");
    // Unlike after a pulled plate, this error keeps "Disconnect both" on offer, and connecting
    // again follows from it.
    EXPECT_TRUE(shown("disconnect_both_button"));
    screenshot("reference_plate_error");

    click("disconnect_both_button");
    EXPECT_TRUE(cardsShown().empty());
    EXPECT_TRUE(shown("connect_both_button"));
    // The full reply has to be back before the plates connect again. It holds two bytes for each
    // of four gains, and 0x00, 0x80 with the low byte first is 0x8000 = 32768, the value checked
    // in the subtitle below.
    dut->setReply(12, {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80});
    click("connect_both_button");
    runUntil(Phase::ready);
    EXPECT_EQ(cardsShown().size(), 4u);
    EXPECT_EQ(find<QLabel>("current_gains_subtitle")->text(), "32768 · 32768 · 32768 · 32768");
}

TEST_F(ReferencePlateCalibrationTabTest, TheWeightFieldReportsWhatIsTyped) {
    // The field is enabled only after a tare, and a disabled field would ignore the typed keys.
    connectAndTareBoth();
    auto* field = find<QLineEdit>("known_weight_field");
    EXPECT_EQ(field->text(), "20");
    // The field shows a shortened 20 while the controller keeps 20.011. Building the screen must
    // not write the shortened text back.
    EXPECT_DOUBLE_EQ(controller->referenceWeightKg(), 20.011);  // until the user edits it
    field->selectAll();
    QTest::keyClicks(field, "heavy");
    // Text that is not a number is reported as a weight of 0, so the previous weight does not
    // linger behind an unreadable entry.
    EXPECT_EQ(controller->referenceWeightKg(), 0.0);
    field->selectAll();
    QTest::keyClicks(field, "25.5");
    EXPECT_EQ(controller->referenceWeightKg(), 25.5);
    // The controller's weight does not rewrite the field.
    controller->setReferenceWeightKg(12);
    EXPECT_EQ(field->text(), "25.5");
}

}  // namespace
}  // namespace vg
