// The workflow's label step: which labels a device gets (the pair rule of plates), what
// printing, saving, previewing and skipping do to the workflow, the connected device taken
// over, and the screen.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/debug_log.h"
#include "device/serial_port_info.h"
#include "label_screen_fixture.h"
#include "manufacturing/label_printing_step.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "support/firmware_rig.h"
#include "support/task_result.h"

namespace vg {
namespace {

using test::RecordingPdfPrinter;
using test::TaskResult;
using Overlay = test::RecordingDialogHost::OverlayMessage;

// The counter is the part after the last dash, and it counts only if it consists of digits and
// fits the number type. Anything else gives no counter, which planLabels treats as a plate without
// a pair.
TEST(LabelPlanTest, PairRuleOfTheSerialCounter) {
    using State = LabelPrintingStepState;
    EXPECT_EQ(State::extractCounterFromSerial("PLATE-R5B1-0825-0001"), 1);
    // Leading zeros are padding in a decimal number, so "0100" is one hundred.
    EXPECT_EQ(State::extractCounterFromSerial("PL-0100"), 100);
    EXPECT_EQ(State::extractCounterFromSerial("PL-12a"), std::nullopt);
    EXPECT_EQ(State::extractCounterFromSerial("PL-"), std::nullopt);
    // A sign is refused although many number parsers accept one: the part has to be digits only.
    EXPECT_EQ(State::extractCounterFromSerial("PL-+5"), std::nullopt);
    // Twenty nines exceed even an unsigned 64-bit integer, so an overflow has to give no counter
    // and not a wrapped number.
    EXPECT_EQ(State::extractCounterFromSerial("PL-99999999999999999999"), std::nullopt);
    EXPECT_EQ(State::generatePairedSerial("PLATE-R5B1-0825-0001", 1), "PLATE-R5B1-0825-0002");
    // The paired serial is the counter plus one, padded to the width it had: 0099 becomes 0100.
    // Past 9999 the number grows to five digits and is not cut.
    EXPECT_EQ(State::generatePairedSerial("PL-0099", 99), "PL-0100");
    EXPECT_EQ(State::generatePairedSerial("PL-9999", 9999), "PL-10000");
}

TEST(LabelPlanTest, LabelsAndMessagesOfEveryKindOfDevice) {
    // One row of the label table: the inputs of planLabels, then what it must return. contents is
    // the phrase in parentheses that the printed and the saved message share, so each row checks
    // both messages with one text.
    struct Case {
        QString serial;
        std::optional<DeviceType> type;
        std::optional<QString> color;
        QString typeText;
        bool logistics;
        std::optional<QString> paired;
        std::optional<ProductRow> row;
        QString contents;
    };
    using P = ProductRow;
    // Among plates, the odd 0001 opens a pair and carries logistics and the barcode for 0002,
    // while the even 0002 gets neither. 00X2 has no counter, so it keeps its logistics label but
    // names no pair. The groin row has an even counter and still gets everything, which shows that
    // the pair rule is for plates only. Colour selects the product row for plates but makes no
    // difference to the cable row.
    const Case cases[] = {
        {"PLATE-R5B1-0825-0001",
         DeviceType::plate,
         {},
         "STADEX",
         true,
         "PLATE-R5B1-0825-0002",
         P::stadexBlue,
         "serial + max load + logistics + barcode for pair"},
        {"PLATE-R5B1-0825-0002",
         DeviceType::plate,
         {},
         "STADEX",
         false,
         {},
         P::stadexBlue,
         "serial + max load"},
        {"PLATE-R5B1-0825-00X2",
         DeviceType::plate,
         {},
         "STADEX",
         true,
         {},
         P::stadexBlue,
         "serial + max load + logistics"},
        {"PLATE-R5B1-0825-0003", DeviceType::plate, "Grey", "STADEX", true, "PLATE-R5B1-0825-0004",
         P::stadexGrey, "serial + max load + logistics + barcode for pair"},
        {"GROIN-0825-0002",
         DeviceType::groin,
         {},
         "ADLOX",
         true,
         {},
         P::adlox,
         "serial + max load + logistics + barcode"},
        {"NORDIC-0825-0001",
         DeviceType::nordic,
         {},
         "HARNEX",
         true,
         {},
         P::harnex,
         "serial + logistics + barcode"},
        {"CABLE-0825-0001",
         DeviceType::cable,
         "Grey",
         "TENVO",
         true,
         {},
         P::tenvo,
         "serial + logistics + barcode"},
        {"BRIDGE-0825-0001",
         DeviceType::bleHub,
         {},
         "WIRELESS MODULE",
         true,
         {},
         P::wirelessModule,
         "serial + logistics + barcode"},
        {"X-1",
         DeviceType::notOurDevice,
         {},
         "NOT OUR DEVICE",
         true,
         {},
         {},
         "serial + logistics + barcode"},
    };
    for (const Case& c : cases) {
        // Names the serial in a failure message, since the checks below are the same lines for
        // each row.
        SCOPED_TRACE(c.serial.toStdString());
        const StepLabelPlan plan = LabelPrintingStepState::planLabels(c.serial, c.type, c.color);
        EXPECT_EQ(plan.deviceTypeText, c.typeText);
        EXPECT_EQ(plan.includeLogisticsLabel, c.logistics);
        EXPECT_EQ(plan.pairedSerialNumber, c.paired);
        EXPECT_EQ(plan.product, c.row);
        EXPECT_EQ(plan.printedMessage, "Labels sent to printer (" + c.contents + ")");
        EXPECT_EQ(plan.savedMessage, "Labels saved as PDF (" + c.contents +
                                         "). You can now print them from any PDF viewer.");
    }
    // The display name and the upper-case type text come from separate functions and do not cover
    // the same types: the wireless module has a type text in the table above but no display name
    // here.
    EXPECT_EQ(LabelPrintingStepState::getDeviceName(DeviceType::groin), "Adlox");
    EXPECT_EQ(LabelPrintingStepState::getDeviceName(DeviceType::bleHub), "Unknown Device");
    EXPECT_EQ(LabelPrintingStepState::getDeviceTypeString(std::nullopt), "UNKNOWN");
}

// Adds a workflow and a simulated connection to the label screen fixture, whose window, printer,
// preview, dialogs and clock the tests use. Tests build the step themselves, because some need the
// workflow or the connection prepared before the step exists and others change them afterwards.
class LabelPrintingStepTest : public test::LabelScreenTest {
  protected:
    // The workflow starts at the label step, so that skipping has a step to leave.
    LabelPrintingStepTest() { workflow_.goToStep(ManufacturingStep::labelPrinting); }

    // The step has both a parent window and an owning pointer. That works because the pointer is a
    // local of the test and goes first: a deleted child leaves its parent's list, so the window
    // does not delete it again.
    std::unique_ptr<LabelPrintingStep> makeStep() {
        auto step = std::make_unique<LabelPrintingStep>(
            LabelPrintingStep::Services{workflow_, connection_, &connection_, labels_, dialogs_},
            window_.get());
        step->resize(window_->size());
        step->show();
        return step;
    }
    // Gives a plate all that a label needs. The serial is set as programmed, since one set with
    // setSerialNumber is merely proposed and refused, and a colour is set because a plate without
    // one gets no label.
    void choosePlate(const std::string& serial, const std::string& color = "Blue") {
        workflow_.setDeviceType(DeviceType::plate);
        workflow_.setSerialNumberProgrammed(serial);
        workflow_.setSelectedColor(color);
    }
    // Takes the view as an argument because the steps here are locals of each test and not a
    // member. The result is null when no widget of that type has the name.
    template <typename T>
    static T* child(QWidget& view, const char* name) {
        return view.findChild<T*>(QString::fromLatin1(name));
    }

    // calibration_ refers to cloud_, and workflow_ to calibration_, so this order has to stay.
    test::InMemoryCloudFunctions cloud_;
    CalibrationService calibration_{cloud_, clock_};
    DeviceManufacturingWorkflowProvider workflow_{calibration_};
    test::FakeConnection connection_;
};

TEST_F(LabelPrintingStepTest, TheOddPlateOfAPairPrintsFourPagesWithBothSerials) {
    choosePlate("PLATE-R5B1-0825-0001");
    auto step = makeStep();
    auto* information = step->findChild<QFrame*>("label_step_info");
    // Lets the layout settle before the position is measured; otherwise the comparison after
    // printing would start from an unplaced widget.
    QCoreApplication::processEvents();
    const int informationTop = information->mapTo(step.get(), QPoint(0, 0)).y();
    // The recording printer answers at once, so the whole print has finished when the click
    // returns and the checks need no waiting.
    QTest::mouseClick(child<QPushButton>(*step, "label_step_print"), Qt::LeftButton);

    ASSERT_EQ(printer_.jobs().size(), 1u);
    const QByteArray& pdf = printer_.jobs().front().pdf;
    // One page for each item of the message below: serial, max load, logistics and the barcode for
    // the pair.
    EXPECT_EQ(pageCount(pdf), 4);
    const QString text = textOf(pdf);
    EXPECT_TRUE(text.contains("PLATE-R5B1-0825-0002"));
    EXPECT_TRUE(text.contains("Product: Stadex (Blue)"));
    EXPECT_EQ(lastOverlay(),
              (Overlay{"Labels sent to printer (serial + max load + logistics + barcode for pair)",
                       SnackbarType::success}));
    EXPECT_TRUE(workflow_.labelPrinted());
    EXPECT_FALSE(step->state().isPrinting());
    // Printed once: the main button offers another print and Skip is gone.
    EXPECT_EQ(child<QPushButton>(*step, "label_step_print")->text(), "Print Again");
    EXPECT_TRUE(child<QPushButton>(*step, "label_step_skip")->isHidden());
    // Skip went without moving what lies below it.
    QCoreApplication::processEvents();
    EXPECT_EQ(information->mapTo(step.get(), QPoint(0, 0)).y(), informationTop);
}

// A serial written without a colour: the label would name a colour nobody chose, so none is
// previewed, printed or saved, and the step says why.
TEST_F(LabelPrintingStepTest, APlateWithoutItsColourGetsNoLabel) {
    workflow_.setDeviceType(DeviceType::plate);
    workflow_.setSerialNumberProgrammed("PL-R071226-0001");
    auto step = makeStep();
    auto* note = child<QLabel>(*step, "label_step_refusal");
    ASSERT_NE(note, nullptr);
    // isHidden() tells whether the note itself was hidden. isVisible() would also depend on the
    // window around it being shown.
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), LabelPrintingStepState::missingColorText());
    for (const char* button : {"label_step_preview", "label_step_save", "label_step_print"})
        EXPECT_FALSE(child<QPushButton>(*step, button)->isEnabled()) << button;
    screenshot("label_step_plate_without_colour");
    // The buttons are off, so the actions are called directly on the state: each has to refuse by
    // itself and finish without waiting for a dialog or a printer.
    TaskResult<void> printed(step->state().printLabel());
    TaskResult<void> previewed(step->state().showPreview());
    TaskResult<void> saved(step->state().saveAsPdf());
    ASSERT_TRUE(printed.isDone() && previewed.isDone() && saved.isDone());
    EXPECT_TRUE(printer_.jobs().empty());
    EXPECT_TRUE(preview_.previews().empty());
    EXPECT_TRUE(dialogs_.saveFileRequests().empty());
    EXPECT_EQ(lastOverlay(),
              (Overlay{LabelPrintingStepState::missingColorText(), SnackbarType::error}));
    EXPECT_FALSE(workflow_.labelPrinted());

    // The open step follows the workflow: choosing a colour removes the note and enables printing
    // without the step being built again.
    workflow_.setSelectedColor("Grey");
    EXPECT_TRUE(note->isHidden());
    EXPECT_TRUE(child<QPushButton>(*step, "label_step_print")->isEnabled());
}

TEST_F(LabelPrintingStepTest, TheEvenPlatePrintsItsSerialAndMaxLoadLabelsOnly) {
    choosePlate("PLATE-R5B1-0825-0002", "Grey");
    auto step = makeStep();
    TaskResult<void> printed(step->state().printLabel());
    ASSERT_TRUE(printed.isDone());
    ASSERT_EQ(printer_.jobs().size(), 1u);
    const QByteArray& pdf = printer_.jobs().front().pdf;
    // Two pages, serial and max load. Logistics and the pair barcode belong to the odd plate of
    // the pair, here 0001.
    EXPECT_EQ(pageCount(pdf), 2);
    const QString text = textOf(pdf);
    // An even serial must not open a pair of its own with the next number, so 0003 may not appear.
    EXPECT_FALSE(text.contains("PLATE-R5B1-0825-0003"));
    EXPECT_TRUE(text.contains("Product: Stadex (Grey)"));
    EXPECT_TRUE(text.contains("Max peak load: 1000 kg"));
    EXPECT_EQ(lastOverlay().message, "Labels sent to printer (serial + max load)");
}

// A closed print dialog is the operator's choice, told as every label screen tells it; only a
// print that failed is reported as a failure.
TEST_F(LabelPrintingStepTest, ACancelledOrFailedPrintLeavesTheMarkAsItWas) {
    choosePlate("PLATE-R5B1-0825-0001");
    auto step = makeStep();
    // The answers are used in order, one for each print: the first call is cancelled and the
    // second fails.
    printer_.script({RecordingPdfPrinter::Answer::cancelled, RecordingPdfPrinter::Answer::fails});
    TaskResult<void> cancelled(step->state().printLabel());
    ASSERT_TRUE(cancelled.isDone());
    EXPECT_EQ(lastOverlay(), (Overlay{"Printing cancelled", SnackbarType::info}));
    EXPECT_FALSE(workflow_.labelPrinted());
    // A printer failure is caught by the label operation.
    TaskResult<void> failed(step->state().printLabel());
    ASSERT_TRUE(failed.isDone());
    EXPECT_EQ(lastOverlay(), (Overlay{"Failed to print label", SnackbarType::error}));
    EXPECT_FALSE(workflow_.labelPrinted());
    // The printing state has to end on the failing path too, or the buttons would stay off and no
    // second try would be possible.
    EXPECT_FALSE(step->state().isPrinting());
    EXPECT_TRUE(child<QPushButton>(*step, "label_step_print")->isEnabled());
}

TEST_F(LabelPrintingStepTest, SavingWritesTheDocumentAndMarksTheLabelPrinted) {
    workflow_.setDeviceType(DeviceType::groin);
    workflow_.setSerialNumberProgrammed("GROIN-0825-0007");
    auto step = makeStep();
    const QString path = folder_.filePath("groin.pdf");
    // The answer is laid down before the click, because the recording dialog host replies as soon
    // as the step asks for a path.
    dialogs_.respondToSaveFile(path);
    QTest::mouseClick(child<QPushButton>(*step, "label_step_save"), Qt::LeftButton);
    ASSERT_EQ(dialogs_.saveFileRequests().size(), 1u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read back from disk, so this checks what was written and not just what was
    // reported. Its counter 7 is odd, but an Adlox has no pair: the four pages are its own serial,
    // max load, logistics and barcode.
    EXPECT_EQ(pageCount(file.readAll()), 4);
    EXPECT_EQ(lastOverlay(), (Overlay{"Labels saved as PDF (serial + max load + logistics + "
                                      "barcode). You can now print them from any PDF viewer.",
                                      SnackbarType::success}));
    // A saved file counts as a printed label for the workflow, since the operator can print it
    // from a viewer.
    EXPECT_TRUE(workflow_.labelPrinted());
}

// A closed save dialog is the operator's choice and says nothing; a file that could not be
// written is a failure with its reason. Only a written file marks the label printed.
TEST_F(LabelPrintingStepTest, ASaveSaysWhetherTheFileWasWritten) {
    workflow_.setDeviceType(DeviceType::groin);
    workflow_.setSerialNumberProgrammed("GROIN-0825-0007");
    auto step = makeStep();
    // Each case gives the path the dialog answers with and the message that must appear. Without a
    // path the dialog was closed, and without a message nothing may be shown.
    const SaveCase cases[] = {
        {"cancelled dialog", std::nullopt, std::nullopt},
        {"failing write", pathInMissingFolder(),
         Overlay{"Failed to save label as PDF" + missingFolderReason(), SnackbarType::error}},
        {"written", folder_.filePath("groin.pdf"),
         Overlay{"Labels saved as PDF (serial + max load + logistics + barcode). You can now "
                 "print them from any PDF viewer.",
                 SnackbarType::success}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is cleared before each case, so what is read afterwards comes from this save
        // and not from an earlier one.
        workflow_.setLabelPrinted(false);
        expectSaveShows(c, [&] { return step->state().saveAsPdf(); });
        // Expected to be false for the closed dialog, which has no message at all, false for the
        // error and true for the success.
        EXPECT_EQ(workflow_.labelPrinted(), c.shown && c.shown->type == SnackbarType::success);
        // The saving state must end on all three paths, and the button must be usable again.
        EXPECT_FALSE(step->state().isSaving());
        EXPECT_TRUE(child<QPushButton>(*step, "label_step_save")->isEnabled());
    }
}

TEST_F(LabelPrintingStepTest, SkipClearsTheMarkAndMovesOn) {
    choosePlate("PLATE-R5B1-0825-0001");
    workflow_.setLabelPrinted(true);
    workflow_.setLabelPrinted(false);
    auto step = makeStep();
    QTest::mouseClick(child<QPushButton>(*step, "label_step_skip"), Qt::LeftButton);
    EXPECT_FALSE(workflow_.labelPrinted());
    // Skip leads from the label step straight to the integration test, without a print job on the
    // way.
    EXPECT_EQ(workflow_.currentStep(), ManufacturingStep::firmwareIntegrationTest);
    EXPECT_TRUE(printer_.jobs().empty());
}

TEST_F(LabelPrintingStepTest, WithoutAWorkflowSerialTheConnectedDeviceIsUsedWhileConnected) {
    // Connected before the step is built, so this checks that the step picks up a device that was
    // already there. No device type is chosen in the workflow, so a device of either type may lend
    // its serial.
    connection_.connectDevice("CABLE-0825-0003", DeviceType::cable);
    auto step = makeStep();
    auto* serial = child<QLabel>(*step, "label_step_serial");
    EXPECT_TRUE(step->state().hasConnectedDevice());
    EXPECT_EQ(serial->text(), "CABLE-0825-0003");
    EXPECT_EQ(child<QLabel>(*step, "label_step_device_name")->text(), "Tenvo");

    // Another device replaces it; unplugging clears it.
    connection_.connectDevice("GROIN-0825-0004", DeviceType::groin);
    EXPECT_EQ(serial->text(), "GROIN-0825-0004");
    EXPECT_EQ(step->state().connectedDeviceType(), DeviceType::groin);
    connection_.disconnectDevice();
    EXPECT_FALSE(step->state().hasConnectedDevice());
    EXPECT_EQ(serial->text(), "Not selected");
    EXPECT_FALSE(child<QPushButton>(*step, "label_step_print")->isEnabled());

    // Without any serial the actions refuse.
    TaskResult<void> printed(step->state().printLabel());
    ASSERT_TRUE(printed.isDone());
    EXPECT_EQ(lastOverlay(), (Overlay{"No serial number available", SnackbarType::error}));
    EXPECT_TRUE(printer_.jobs().empty());
}

// A connected device stands in for the workflow's serial only when it is of the chosen type.
TEST_F(LabelPrintingStepTest, AConnectedDeviceOfAnotherTypeLendsNoSerial) {
    workflow_.setDeviceType(DeviceType::groin);
    connection_.connectDevice("CABLE-0825-0003", DeviceType::cable);
    auto step = makeStep();
    auto* serial = child<QLabel>(*step, "label_step_serial");
    EXPECT_EQ(serial->text(), "Not selected");
    EXPECT_FALSE(child<QPushButton>(*step, "label_step_print")->isEnabled());
    TaskResult<void> printed(step->state().printLabel());
    ASSERT_TRUE(printed.isDone());
    EXPECT_EQ(lastOverlay(), (Overlay{"No serial number available", SnackbarType::error}));
    EXPECT_TRUE(printer_.jobs().empty());

    // As soon as a device of the chosen type is connected, its serial is taken over by the step
    // that is already open.
    connection_.connectDevice("GROIN-0825-0004", DeviceType::groin);
    EXPECT_EQ(serial->text(), "GROIN-0825-0004");
}

// An Adlox whose bridge was never given a serial, connected over USB after the operator left
// the serial-number step without one: its port reports no USB serial, and the connection holds
// "?" in its place. That is no serial: nothing shows it, no label carries it, and the workflow
// counts no label.
TEST_F(LabelPrintingStepTest, AConnectedDeviceWithoutAUsbSerialGetsNoLabel) {
    workflow_.setDeviceType(DeviceType::groin);
    // Walks the operator's path through the serial-number step without setting a serial there.
    workflow_.goToStep(ManufacturingStep::serialNumber);
    workflow_.goToStep(ManufacturingStep::labelPrinting);
    // This test uses the rig's connection facade and a simulated peer in place of connection_,
    // because the "?" has to come from connecting to a port without a USB serial.
    test::FirmwareRig rig;
    SerialPortInfo port;
    port.name = "/dev/ttyUSB0";
    port.usbVendorId = 0x10C4;
    port.usbProductId = 0xEA60;
    port.usbProduct = "Adlox";
    rig.link.ports.addPort(port, std::make_shared<test::SimulatedDevicePeer>(
                                     rig.link.clock, test::SimulatedDevicePeer::groin()));
    // On failure the error dialogs that the rig collected are printed, since the connection
    // reports its reason there.
    ASSERT_TRUE(rig.connectUsb()) << rig.link.dialogs.errorDialogs().join("; ").toStdString();
    // Secures the starting point: if the connection held anything but "?", the checks below would
    // no longer test this case.
    ASSERT_EQ(rig.link.facade->connectedDevice()->serialNumber, "?");

    // Declared after the rig, so the step is destroyed before the facade it refers to, and also
    // before its parent window.
    LabelPrintingStep step({workflow_, *rig.link.facade, rig.link.facade.get(), labels_, dialogs_},
                           window_.get());
    step.resize(window_->size());
    step.show();
    // Being connected and having a serial are separate answers: the device's name is shown, while
    // its "?" is not handed on as a serial.
    EXPECT_TRUE(step.state().hasConnectedDevice());
    EXPECT_EQ(step.state().currentSerialNumber(), std::nullopt);
    EXPECT_EQ(child<QLabel>(step, "label_step_serial")->text(), "Not selected");
    EXPECT_EQ(child<QLabel>(step, "label_step_device_name")->text(), "Adlox");
    const QString reason = QStringLiteral(
        "No serial number: the connected Adlox has none yet. Program one in the Serial Number "
        "step.");
    // Each disabled button explains itself with the same reason as the line on the screen.
    for (const char* name : {"label_step_preview", "label_step_save", "label_step_print"}) {
        EXPECT_FALSE(child<QPushButton>(step, name)->isEnabled()) << name;
        EXPECT_EQ(child<QPushButton>(step, name)->toolTip(), reason) << name;
    }
    auto* refusal = child<QLabel>(step, "label_step_refusal");
    ASSERT_NE(refusal, nullptr);
    EXPECT_FALSE(refusal->isHidden());
    EXPECT_EQ(refusal->text(), reason);
    screenshot("label_step_device_without_serial");

    TaskResult<void> printed(step.state().printLabel());
    TaskResult<void> saved(step.state().saveAsPdf());
    TaskResult<void> previewed(step.state().showPreview());
    ASSERT_TRUE(printed.isDone() && saved.isDone() && previewed.isDone());
    EXPECT_TRUE(printer_.jobs().empty());
    EXPECT_TRUE(dialogs_.saveFileRequests().empty());
    EXPECT_TRUE(preview_.previews().empty());
    EXPECT_EQ(lastOverlay(), (Overlay{"No serial number available", SnackbarType::error}));
    EXPECT_FALSE(workflow_.labelPrinted());
    // The step must not count as completed either, or the workflow would go on as though the
    // device had a label.
    EXPECT_FALSE(workflow_.isStepCompleted(ManufacturingStep::labelPrinting));

    // Unplugged: no device lends a serial, and the reason says what would.
    rig.link.facade->disconnect();
    // The disconnection takes effect only while the rig runs, so the test waits for it before
    // looking at the step.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.link.facade->isConnected(); }));
    EXPECT_FALSE(step.state().hasConnectedDevice());
    EXPECT_EQ(refusal->text(),
              "No serial number: program one in the Serial Number step, or connect the Adlox.");
}

// "Auto Generate" proposed a serial and nothing was written: the board does not carry it, so
// no label names it. The step shows it as proposed, the actions refuse and say why; once the
// connected device of the type carries it, or once it is written, it is the device's.
TEST_F(LabelPrintingStepTest, AProposedSerialGoesOnNoLabelUntilTheDeviceCarriesIt) {
    workflow_.setDeviceType(DeviceType::plate);
    // setSerialNumber only proposes a serial; setSerialNumberProgrammed further down says that it
    // was written. The rest of this test depends on that difference.
    workflow_.setSerialNumber("PL-R071226-0001");
    workflow_.setSelectedColor("Blue");
    auto step = makeStep();
    auto* serial = child<QLabel>(*step, "label_step_serial");
    EXPECT_EQ(serial->text(), "PL-R071226-0001 (proposed, not written)");
    const QString reason = QStringLiteral(
        "No label yet: serial number PL-R071226-0001 is proposed, not written into this device. "
        "Program it in the Serial Number step, or connect the device that carries it.");
    auto* refusal = child<QLabel>(*step, "label_step_refusal");
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text(), reason);
    for (const char* name : {"label_step_preview", "label_step_save", "label_step_print"})
        EXPECT_FALSE(child<QPushButton>(*step, name)->isEnabled()) << name;
    screenshot("label_step_proposed_serial");
    TaskResult<void> printed(step->state().printLabel());
    TaskResult<void> saved(step->state().saveAsPdf());
    TaskResult<void> previewed(step->state().showPreview());
    ASSERT_TRUE(printed.isDone() && saved.isDone() && previewed.isDone());
    EXPECT_TRUE(printer_.jobs().empty());
    EXPECT_TRUE(dialogs_.saveFileRequests().empty());
    EXPECT_TRUE(preview_.previews().empty());
    // Here the message is the full reason with the proposed serial in it, unlike the short "No
    // serial number available" shown when there is none.
    EXPECT_EQ(lastOverlay(), (Overlay{reason, SnackbarType::error}));

    // A plate of the type that carries another serial lends nothing either.
    connection_.connectDevice("PL-R071226-0009", DeviceType::plate);
    // The type matches but 0009 is not 0001. The device's serial neither replaces the proposed one
    // nor confirms it.
    EXPECT_EQ(serial->text(), "PL-R071226-0001 (proposed, not written)");
    EXPECT_FALSE(child<QPushButton>(*step, "label_step_print")->isEnabled());
    // Now type and serial both match, which proves that the device carries the proposed number:
    // the addition in parentheses goes and printing is allowed.
    connection_.connectDevice("PL-R071226-0001", DeviceType::plate);
    EXPECT_EQ(serial->text(), "PL-R071226-0001");
    EXPECT_TRUE(refusal->isHidden());
    EXPECT_TRUE(child<QPushButton>(*step, "label_step_print")->isEnabled());
    connection_.disconnectDevice();
    // The confirmation lasts only as long as the device is connected. Unplugging turns the serial
    // back into a mere proposal.
    EXPECT_FALSE(child<QPushButton>(*step, "label_step_print")->isEnabled());

    // Once recorded as written, the serial holds without a connected device, and the label can be
    // printed.
    workflow_.setSerialNumberProgrammed("PL-R071226-0001");
    EXPECT_EQ(serial->text(), "PL-R071226-0001");
    QTest::mouseClick(child<QPushButton>(*step, "label_step_print"), Qt::LeftButton);
    ASSERT_EQ(printer_.jobs().size(), 1u);
    EXPECT_TRUE(textOf(printer_.jobs().front().pdf).contains("PL-R071226-0001"));
}

TEST_F(LabelPrintingStepTest, PreviewShowsTheDocumentThatPrintingWouldSend) {
    choosePlate("PLATE-R5B1-0825-0001");
    auto step = makeStep();
    QTest::mouseClick(child<QPushButton>(*step, "label_step_preview"), Qt::LeftButton);
    ASSERT_EQ(preview_.previews().size(), 1u);
    // The same four pages that printing this plate sends to the printer.
    EXPECT_EQ(pageCount(preview_.previews().front().pdf), 4);
    EXPECT_EQ(preview_.previews().front().title, "Label Preview");
    // Looking at a preview is not printing, so the workflow's mark stays off.
    EXPECT_FALSE(workflow_.labelPrinted());
}

TEST_F(LabelPrintingStepTest, APreviewThatCannotBeMadeShowsTheErrorAndTheStepStays) {
    // A label printer whose asset reader throws on the first asset it is asked for, so the
    // document fails while it is being built and no preview can open.
    SerialLabelPrinter broken(
        {[](const QString& key) -> QByteArray {
             throw std::runtime_error("Asset not found: " + key.toStdString());
         },
         LabelSettings{}, [this] { return clock_.now(); }},
        printer_, dialogs_, preview_);
    choosePlate("PLATE-R5B1-0825-0001");
    LabelPrintingStep step({workflow_, connection_, &connection_, broken, dialogs_}, window_.get());
    step.show();
    // The capture starts after the step is shown, so it covers the click and not the construction.
    DebugLog::Capture log;
    QTest::mouseClick(child<QPushButton>(step, "label_step_preview"), Qt::LeftButton);
    EXPECT_TRUE(preview_.previews().empty());
    ASSERT_EQ(dialogs_.overlayMessages().size(), 1u);
    EXPECT_EQ(lastOverlay().type, SnackbarType::error);
    // Only the beginning is compared, so the test does not depend on which asset is read first.
    // The message on screen starts with "Error:", while the log line below says "Exception:".
    EXPECT_TRUE(lastOverlay().message.startsWith("Error: Asset not found: assets/"));
    EXPECT_TRUE(log.contains("[LabelPrintingStep] Preview failed: Exception: Asset not found"));
    EXPECT_TRUE(step.isVisible());
    // After the failure the step must be ready for another try and not stay in its busy state.
    EXPECT_TRUE(child<QPushButton>(step, "label_step_preview")->isEnabled());
}

TEST_F(LabelPrintingStepTest, ScreenShowsTheSerialTheButtonsAndTheInformation) {
    choosePlate("PLATE-R5B1-0825-0001");
    auto step = makeStep();
    EXPECT_EQ(child<QLabel>(*step, "label_step_title")->text(), "Print Device Label");
    EXPECT_EQ(child<QLabel>(*step, "label_step_serial")->text(), "PLATE-R5B1-0825-0001");
    EXPECT_EQ(child<QLabel>(*step, "label_step_device_name")->text(), "Stadex");
    EXPECT_EQ(child<QPushButton>(*step, "label_step_preview")->text(), "Preview");
    EXPECT_EQ(child<QPushButton>(*step, "label_step_save")->text(), "Save as PDF");
    EXPECT_EQ(child<QPushButton>(*step, "label_step_print")->text(), "Print Label");
    EXPECT_EQ(child<QPushButton>(*step, "label_step_skip")->text(), "Skip Printing");
    // The label holds all the lines in one text joined by line breaks; splitting it gives back the
    // list and checks its order too.
    EXPECT_EQ(child<QLabel>(*step, "label_step_info_lines")->text().split('\n'),
              LabelPrintingStep::informationLines);
    // The print button is orange until printed.
    const QImage picture = child<QPushButton>(*step, "label_step_print")->grab().toImage();
    // The pixel lies in the middle of the width and four rows below the top edge, where it meets
    // the button's fill rather than its caption. The comparison allows a small difference in
    // colour.
    EXPECT_TRUE(test::near(picture.pixelColor(picture.width() / 2, 4), QColor(0xFF, 0x98, 0x00)));
    screenshot("label_printing_step");

    workflow_.setSerialNumber("");
    EXPECT_EQ(child<QLabel>(*step, "label_step_serial")->text(), "Not selected");
    EXPECT_FALSE(child<QPushButton>(*step, "label_step_preview")->isEnabled());
    screenshot("label_printing_step_no_serial");
}

TEST_F(LabelPrintingStepTest, WhileAPrintWaitsForItsDialogEveryButtonIsOff) {
    test::HeldPdfPrinter held;
    // The fixture's labels_ would not reach the held printer, so the test builds a label printer
    // around it, with the real assets and the fixture's clock.
    SerialLabelPrinter labels({assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)), LabelSettings{},
                               [this] { return clock_.now(); }},
                              held, dialogs_, preview_);
    choosePlate("PLATE-R5B1-0825-0001");
    LabelPrintingStep step({workflow_, connection_, &connection_, labels, dialogs_}, window_.get());
    step.resize(window_->size());
    step.show();
    QTest::mouseClick(child<QPushButton>(step, "label_step_print"), Qt::LeftButton);
    // Confirms that the click got as far as the printer. The checks that follow are about the time
    // between this point and the answer.
    ASSERT_TRUE(held.isWaiting());
    EXPECT_TRUE(step.state().isPrinting());
    EXPECT_EQ(child<QPushButton>(step, "label_step_print")->text(), "Printing...");
    for (const char* name : {"label_step_preview", "label_step_save", "label_step_print"}) {
        EXPECT_FALSE(child<QPushButton>(step, name)->isEnabled()) << name;
    }
    screenshot("label_printing_step_printing");

    // The answer resumes the suspended print within this call, so the state and the button text
    // can be checked directly afterwards.
    held.answer(true);
    EXPECT_FALSE(step.state().isPrinting());
    EXPECT_EQ(child<QPushButton>(step, "label_step_print")->text(), "Print Again");
    EXPECT_TRUE(workflow_.labelPrinted());
    screenshot("label_printing_step_printed");
}

// The print outlives the step here, so its remainder must not touch the step's state, the workflow
// or the dialogs when it resumes.
TEST_F(LabelPrintingStepTest, AnAnswerAfterTheStepIsGoneChangesNothing) {
    test::HeldPdfPrinter held;
    SerialLabelPrinter labels({assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)), LabelSettings{},
                               [this] { return clock_.now(); }},
                              held, dialogs_, preview_);
    choosePlate("PLATE-R5B1-0825-0001");
    auto step = std::make_unique<LabelPrintingStep>(
        LabelPrintingStep::Services{workflow_, connection_, &connection_, labels, dialogs_});
    // The running print is held by the test and not by the step, which is why it can still be
    // waiting after the step is destroyed.
    TaskResult<void> printing(step->state().printLabel());
    ASSERT_TRUE(held.isWaiting());
    // Destroys the step while the printer still owes its answer, like an operator leaving the
    // screen with the print dialog open.
    step.reset();
    held.answer(true);
    // The print has to run to its end and not hang, even though a successful answer then marks
    // nothing and shows no message.
    EXPECT_TRUE(printing.isDone());
    EXPECT_FALSE(workflow_.labelPrinted());
    EXPECT_TRUE(dialogs_.overlayMessages().empty());
}

}  // namespace
}  // namespace vg
