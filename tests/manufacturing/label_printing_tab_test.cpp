// The service page's label tab: Detect from the serial ports' USB descriptors, print and save
// in device and accessory mode with their messages, previews that fail, and the screen.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "core/debug_log.h"
#include "device/serial_port.h"
#include "label_screen_fixture.h"
#include "manufacturing/label_printing_tab.h"
#include "support/simulated_serial_port.h"
#include "support/task_result.h"

namespace vg {
namespace {

using test::TaskResult;
using Overlay = test::RecordingDialogHost::OverlayMessage;

// Builds one port as an enumerator would list it. Description and serial are both optional:
// std::nullopt stands for a descriptor that reports nothing, which is not the same input as an
// empty string, and the detect cases use both.
SerialPortInfo port(std::string name, std::optional<std::string> description,
                    std::optional<std::string> serial = std::nullopt) {
    SerialPortInfo info;
    info.name = std::move(name);
    info.description = std::move(description);
    info.usbSerial = std::move(serial);
    return info;
}

// A system that cannot list its ports.
class BrokenPortList : public SerialPortEnumerator {
  public:
    // Throws instead of returning an empty list, because an empty list is a valid answer with its
    // own message ("No USB devices found...").
    std::vector<SerialPortInfo> listPorts() const override {
        throw SerialPortError(SerialPortError::Kind::other, "Port list unavailable");
    }
    bool listsFromMemory() const override { return true; }
    std::unique_ptr<SerialPort> portByName(const std::string&) const override { return nullptr; }
};

// Builds a label tab on the base fixture's window, label service and recording dialogs, and drives
// it as an operator would, through clicks on widgets found by object name. Results are then read
// from four places: the tab's state, its widgets, the overlay messages and the recorded print jobs
// or saved files.
class LabelPrintingTabTest : public test::LabelScreenTest {
  protected:
    // The enumerator is handed on as a reference to its base class, so one passed in by a test has
    // to outlive the tab. Tests therefore declare it before the tab, since locals are destroyed in
    // reverse order. Without one, the fixture's own ports_ is used.
    std::unique_ptr<LabelPrintingTab> makeTab(ViewDialogHost& dialogs,
                                              const SerialPortEnumerator* ports = nullptr) {
        auto tab = std::make_unique<LabelPrintingTab>(
            LabelPrintingTabState::Services{ports != nullptr ? *ports : ports_, labels_, dialogs},
            window_.get());
        tab->resize(window_->size());
        tab->show();
        return tab;
    }
    std::unique_ptr<LabelPrintingTab> makeTab() { return makeTab(dialogs_); }
    template <typename T>
    static T* child(QWidget& view, const char* name) {
        // findChild searches the whole subtree and gives null when no widget has both this name
        // and type T, so a renamed object or a wrong T shows up here first.
        return view.findChild<T*>(QString::fromLatin1(name));
    }
    void detect(LabelPrintingTab& tab) {
        QTest::mouseClick(child<QPushButton>(tab, "label_tab_detect"), Qt::LeftButton);
    }
    // Picks a colour as a user would. The ASSERTs leave only this helper, not the calling test, so
    // the test runs on after a failure here.
    void chooseColor(LabelPrintingTab& tab, const QString& color) {
        auto* box = child<QComboBox>(tab, "label_tab_color");
        // isVisibleTo asks whether the box would show along with the tab, so the answer does not
        // depend on the window really being on screen.
        ASSERT_TRUE(box->isVisibleTo(&tab));
        const int index = box->findText(color);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the helper emits it itself. Without this line a handler connected to activated would
        // not run.
        emit box->activated(index);
    }
    // Clicks the mode button first, so it can be called from device mode or when accessory mode is
    // already on; the tests do both.
    void chooseAccessory(LabelPrintingTab& tab, const QString& name) {
        QTest::mouseClick(child<QPushButton>(tab, "label_tab_accessories"), Qt::LeftButton);
        auto* box = child<QComboBox>(tab, "label_tab_accessory");
        const int index = box->findText(name);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Starts empty; each test adds the ports it needs before it calls detect.
    test::SimulatedSerialPortEnumerator ports_;
};

TEST_F(LabelPrintingTabTest, DetectReportsPortsWithoutAUsableSerial) {
    struct Case {
        const char* what;
        std::vector<SerialPortInfo> ports;
        Overlay message;
    };
    // An empty serial and a missing one count alike, so the third case reports 2 devices. In the
    // last case COM2 does have a serial, but neither "USB Serial" nor "FT12345" marks a known
    // product; the 2 in that message counts the listed ports, not devices.
    const Case cases[] = {
        {"no port at all",
         {},
         {"No USB devices found. Please connect an Orvane device.", SnackbarType::error}},
        {"one plate reporting no serial",
         {port("COM5", "Stadex")},
         {"Found 1 Orvane device(s) but serial number(s) unavailable", SnackbarType::info}},
        {"a plate with an empty serial and a plate reporting none",
         {port("COM5", "Stadex", ""), port("COM6", "Stadex")},
         {"Found 2 Orvane device(s) but serial number(s) unavailable", SnackbarType::info}},
        {"ports of other makers",
         {port("COM1", "Communications Port"), port("COM2", "USB Serial", "FT12345")},
         {"No Orvane devices found among 2 USB port(s).", SnackbarType::error}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list and a new tab for each case, so that ports and messages of one case cannot
        // leak into the next. The list is declared first because the tab refers to it.
        test::SimulatedSerialPortEnumerator ports;
        for (const SerialPortInfo& info : c.ports) {
            ports.addPort(info);
        }
        auto tab = makeTab(dialogs_, &ports);
        // An old serial is put in first. A new tab has an empty serial anyway, so without this the
        // checks below could not tell whether a fruitless detect clears it.
        tab->state().setSerialText("PLATE-OLD-0001");
        detect(*tab);
        EXPECT_EQ(lastOverlay(), c.message);
        EXPECT_EQ(tab->state().serialText(), "");
        EXPECT_EQ(tab->state().deviceType(), std::nullopt);
        EXPECT_EQ(child<QLineEdit>(*tab, "label_tab_serial")->text(), "");
        EXPECT_FALSE(child<QPushButton>(*tab, "label_tab_print")->isEnabled());
    }
}

TEST_F(LabelPrintingTabTest, AFailingPortListIsReportedAndTheTabStays) {
    BrokenPortList broken;
    auto tab = makeTab(dialogs_, &broken);
    // The capture has to exist before the click, as the log line is written while detect handles
    // the exception.
    DebugLog::Capture log;
    detect(*tab);
    EXPECT_EQ(lastOverlay().type, SnackbarType::error);
    // The reason, without the failure's type word.
    EXPECT_EQ(lastOverlay().message, "Error: Port list unavailable");
    EXPECT_TRUE(log.contains("[LabelPrintingTab] Detect failed"));
    EXPECT_TRUE(tab->isVisible());
}

TEST_F(LabelPrintingTabTest, ADetectedSerialFromTheDescriptorNamesTheSavedFileSafely) {
    // The parser knows the plate by its port description; the descriptor's serial is
    // whatever the device reports.
    ports_.addPort(port("COM7", "Stadex", "A/B:C"));
    // The second device reports no serial. It does not count as a choice: the plate is taken
    // directly, with a "Detected" message and no selection dialog.
    ports_.addPort(port("COM8", "Tenvo"));
    auto tab = makeTab();
    detect(*tab);
    EXPECT_EQ(lastOverlay(), (Overlay{"Detected: A/B:C (Stadex)", SnackbarType::success}));
    EXPECT_EQ(child<QLineEdit>(*tab, "label_tab_serial")->text(), "A/B:C");
    EXPECT_EQ(tab->state().deviceType(), DeviceType::plate);
    EXPECT_TRUE(child<QLabel>(*tab, "label_tab_plate_note")->isVisibleTo(tab.get()));
    // The logistics label is on by default and needs the plate's colour, so without this choice
    // the save button would stay disabled and the click below would do nothing.
    chooseColor(*tab, "Grey");

    const QString path = folder_.filePath("plate.pdf");
    // The answer is queued before the click because the save asks for its path while it runs.
    dialogs_.respondToSaveFile(path);
    QTest::mouseClick(child<QPushButton>(*tab, "label_tab_save"), Qt::LeftButton);
    ASSERT_EQ(dialogs_.saveFileRequests().size(), 1u);
    // Characters that cannot stand in a file name become underscores, so A/B:C gives Label_A_B_C_
    // followed by the milliseconds of the fixture's clock. Taking the time from that clock makes
    // the whole name predictable.
    EXPECT_EQ(dialogs_.saveFileRequests().front().suggestedName,
              "Label_A_B_C_" + QString::number(clock_.now().toMSecsSinceEpoch()) + ".pdf");
    EXPECT_EQ(lastOverlay(), (Overlay{"Labels saved as PDF (serial + max load + logistics). You "
                                      "can now print them from any PDF viewer.",
                                      SnackbarType::success}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // A plate never gets a QR page here: serial, max load and the logistics label of the
    // colour chosen.
    EXPECT_EQ(pageCount(pdf), 3);
    EXPECT_TRUE(textOf(pdf).contains("SKU: Stadex-Grey"));
    EXPECT_FALSE(textOf(pdf).contains("Blue"));
}

TEST_F(LabelPrintingTabTest, SeveralDevicesAreOfferedAndTheChosenOneTaken) {
    ports_.addPort(port("COM3", "Stadex", "PLATE-R5B1-0825-0001"));
    // The description "USB Serial" names no product. This port is recognised by the CABLE prefix
    // of its serial, which is why the message at the end calls it Tenvo.
    ports_.addPort(port("COM4", "USB Serial", "CABLE-0825-0009"));
    auto tab = makeTab();
    // A serial of a third kind, so that a cancelled dialog which still changed serial or device
    // type would be noticed.
    tab->state().setSerialText("GROIN-0825-0002");

    // Cancel changes nothing.
    detect(*tab);
    ASSERT_EQ(dialogs_.openDialogs(), QStringList{"select_device"});
    // Closing without a result is the cancel; the later call passes 1, the position of the chosen
    // device in the list, which is the second port added.
    dialogs_.closeTopDialog();
    EXPECT_EQ(tab->state().serialText(), "GROIN-0825-0002");
    EXPECT_EQ(tab->state().deviceType(), DeviceType::groin);
    EXPECT_TRUE(dialogs_.overlayMessages().empty());

    detect(*tab);
    dialogs_.closeTopDialog(1);
    EXPECT_EQ(tab->state().serialText(), "CABLE-0825-0009");
    EXPECT_EQ(tab->state().deviceType(), DeviceType::cable);
    EXPECT_EQ(lastOverlay(), (Overlay{"Selected: CABLE-0825-0009 (Tenvo)", SnackbarType::success}));
}

TEST_F(LabelPrintingTabTest, TheDeviceChoiceDialogListsSerialsWithTheirProducts) {
    ports_.addPort(port("COM3", "Stadex", "PLATE-R5B1-0825-0001"));
    ports_.addPort(port("COM4", "Adlox", "GROIN-0825-0004"));
    // Uses the real dialog host instead of the recording one, because this test needs the actual
    // list widget to read and click.
    auto tab = makeTab(*host_);
    detect(*tab);
    ASSERT_EQ(host_->openDialogs(), QStringList{"select_device"});
    auto* list = host_->topDialog()->findChild<QListWidget*>("select_device_list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "PLATE-R5B1-0825-0001");
    // The item's text is the serial; the product name travels in a separate data role of the same
    // item.
    EXPECT_EQ(list->item(1)->data(Qt::UserRole + 1).toString(), "Adlox");
    screenshot("label_tab_select_device");

    // List rows are not widgets of their own. Mouse events go to the viewport, and visualItemRect
    // gives the row's place in viewport coordinates. One click both chooses the device and closes
    // the dialog.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    EXPECT_EQ(tab->state().serialText(), "GROIN-0825-0004");
    EXPECT_EQ(tab->state().deviceType(), DeviceType::groin);
}

// Prints one document per row with the same tab and compares message, page count and a text from
// the labels. The message does not list every page: a cable without logistics says "Label" yet has
// 2 pages, and the logistics label makes it 3. A plate goes from 2 to 3 in the same way, and a
// groin device with logistics has 4.
TEST_F(LabelPrintingTabTest, MessagesAndDocumentsOfDeviceMode) {
    struct Case {
        QString serial;
        bool logistics;
        // Goes onto the label as typed with the unit added, not parsed as a number: "25" becomes
        // "Weight: 25 kg" and "ca. 3" becomes "Weight: ca. 3 kg".
        QString weight;
        std::optional<QString> color;
        QString printed;
        int pages;
        QString onTheLabels;
    };
    const Case cases[] = {
        {"PLATE-R5B1-0825-0001", false, "", std::nullopt,
         "Labels sent to printer (serial + max load)", 2, "Max peak load: 1000 kg"},
        {"PLATE-R5B1-0825-0001", true, "25", "Blue",
         "Labels sent to printer (serial + max load + logistics)", 3, "Weight: 25 kg"},
        {"PLATE-R5B1-0825-0003", true, "", "Grey",
         "Labels sent to printer (serial + max load + logistics)", 3, "SKU: Stadex-Grey"},
        {"CABLE-0825-0001", false, "", std::nullopt, "Label sent to printer", 2, "Product: Tenvo"},
        {"CABLE-0825-0001", true, "ca. 3", std::nullopt,
         "Labels sent to printer (serial + logistics)", 3, "Weight: ca. 3 kg"},
        {"GROIN-0825-0001", true, "", std::nullopt, "Labels sent to printer (serial + logistics)",
         4, "Max peak load: 200 kg"},
    };
    auto tab = makeTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial.toStdString() + (c.logistics ? " with logistics" : ""));
        // The serial has to be set before the colour, since changing to another plate's serial
        // clears the colour. In the other order the Grey row would lose its colour and its print
        // button would be disabled.
        tab->state().setSerialText(c.serial);
        tab->state().setIncludeLogisticsLabel(c.logistics);
        tab->state().setWeightText(c.weight);
        tab->state().setPlateColor(c.color);
        QTest::mouseClick(child<QPushButton>(*tab, "label_tab_print"), Qt::LeftButton);
        EXPECT_EQ(lastOverlay(), (Overlay{c.printed, SnackbarType::success}));
        // Jobs pile up over the loop, so the newest one belongs to this row.
        const QByteArray pdf = printer_.jobs().back().pdf;
        EXPECT_EQ(pageCount(pdf), c.pages);
        EXPECT_TRUE(textOf(pdf).contains(c.onTheLabels));
    }
}

// A print dialog the operator closed is no failure, and says so as every label screen does; a
// print that failed says it failed. Either way the tab is ready again.
TEST_F(LabelPrintingTabTest, APrintThatDidNotHappenSaysWhy) {
    using Answer = test::RecordingPdfPrinter::Answer;
    const struct {
        Answer answer;
        Overlay message;
    } cases[] = {
        {Answer::cancelled, {"Printing cancelled", SnackbarType::info}},
        {Answer::fails, {"Failed to print label", SnackbarType::error}},
    };
    auto tab = makeTab();
    tab->state().setSerialText("CABLE-0825-0001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.message.toStdString());
        // Sets the printer's answer for the one print of this pass; it has to be in place before
        // the click.
        printer_.script({c.answer});
        QTest::mouseClick(child<QPushButton>(*tab, "label_tab_print"), Qt::LeftButton);
        EXPECT_EQ(lastOverlay(), c.message);
        EXPECT_FALSE(tab->state().isPrinting());
        EXPECT_TRUE(child<QPushButton>(*tab, "label_tab_print")->isEnabled());
    }
}

// A closed save dialog says nothing; a file that could not be written says so with its reason,
// never leaving the operator to believe the label was saved.
TEST_F(LabelPrintingTabTest, ASaveSaysWhetherTheFileWasWritten) {
    // Each case holds a name, the path the save dialog answers with, and the message expected. No
    // path means the dialog was closed, and no message means that nothing may be shown.
    const SaveCase cases[] = {
        {"cancelled dialog", std::nullopt, std::nullopt},
        {"failing write", pathInMissingFolder(),
         Overlay{"Failed to save label as PDF" + missingFolderReason(), SnackbarType::error}},
        {"written", folder_.filePath("cable.pdf"),
         Overlay{"Labels saved as PDF (serial + logistics). You can now print them from any PDF "
                 "viewer.",
                 SnackbarType::success}},
    };
    auto tab = makeTab();
    tab->state().setSerialText("CABLE-0825-0001");
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The save is passed as a function rather than as a running task, so that the helper
        // decides when it starts.
        expectSaveShows(c, [&] { return tab->state().saveAsPdf(); });
        EXPECT_FALSE(tab->state().isSaving());
        EXPECT_TRUE(child<QPushButton>(*tab, "label_tab_save")->isEnabled());
    }
}

TEST_F(LabelPrintingTabTest, AccessoryModePrintsTheLogisticsLabelOfTheChosenRow) {
    auto tab = makeTab();
    tab->state().setSerialText("PLATE-R5B1-0825-0001");
    // Logistics is switched off on purpose: the accessory's label is itself a logistics label and
    // has to print regardless of this device mode choice.
    tab->state().setIncludeLogisticsLabel(false);

    QTest::mouseClick(child<QPushButton>(*tab, "label_tab_accessories"), Qt::LeftButton);
    EXPECT_TRUE(tab->state().showAccessories());
    EXPECT_FALSE(child<QPushButton>(*tab, "label_tab_print")->isEnabled());
    // Called on the state directly, because the disabled button would swallow a click. The serial
    // set above does not help here: accessory mode wants a chosen row.
    TaskResult<void> refused(tab->state().directPrint());
    EXPECT_EQ(lastOverlay(), (Overlay{"Please select an accessory product", SnackbarType::error}));

    chooseAccessory(*tab, "Cushion-Frame");
    QTest::mouseClick(child<QPushButton>(*tab, "label_tab_print"), Qt::LeftButton);
    EXPECT_EQ(lastOverlay(), (Overlay{"Logistics label sent to printer for Cushion-Frame",
                                      SnackbarType::success}));
    ASSERT_EQ(printer_.jobs().size(), 1u);
    const QString path = writePdf(printer_.jobs().back().pdf);
    // Two pages: the first carries the text "SN: ACC", the second a QR code that decodes to the
    // same ACC.
    EXPECT_EQ(test::pdfPageSizes(path).size(), 2);
    EXPECT_TRUE(test::pdfText(path, 1).contains("SN: ACC"));
    EXPECT_EQ(test::decodeBarcodes(path, 2, 600), QStringList{"QR-Code:ACC"});

    dialogs_.respondToSaveFile(folder_.filePath("frame.pdf"));
    TaskResult<void> saved(tab->state().saveAsPdf());
    EXPECT_EQ(lastOverlay().message,
              "Logistics label saved as PDF for Cushion-Frame. You can now "
              "print it from any PDF viewer.");

    // Back to the devices: the accessory is forgotten, serial and logistics choice are kept.
    QTest::mouseClick(child<QPushButton>(*tab, "label_tab_main_products"), Qt::LeftButton);
    EXPECT_FALSE(tab->state().showAccessories());
    EXPECT_EQ(tab->state().selectedAccessory(), std::nullopt);
    EXPECT_EQ(tab->state().serialText(), "PLATE-R5B1-0825-0001");
    EXPECT_FALSE(tab->state().includeLogisticsLabel());
    EXPECT_FALSE(child<QCheckBox>(*tab, "label_tab_include_logistics")->isChecked());
    // Entering accessory mode again shows no row selected, so the box agrees with the forgotten
    // selection in the state.
    QTest::mouseClick(child<QPushButton>(*tab, "label_tab_accessories"), Qt::LeftButton);
    EXPECT_EQ(child<QComboBox>(*tab, "label_tab_accessory")->currentIndex(), -1);
}

TEST_F(LabelPrintingTabTest, DeviceModeWithoutASerialRefuses) {
    auto tab = makeTab();
    TaskResult<void> printed(tab->state().directPrint());
    EXPECT_EQ(lastOverlay(), (Overlay{"Please enter a serial number", SnackbarType::error}));
    EXPECT_TRUE(printer_.jobs().empty());
}

// Without a serial the three buttons stay grey, and the tab says why: a line under the buttons
// and their tooltip. Detect fills the serial and both go; accessory mode asks for an accessory.
TEST_F(LabelPrintingTabTest, WithoutASerialTheTabSaysWhyItsButtonsAreGrey) {
    // The port is there from the start, but the tab does not look for it until detect is clicked,
    // so the first half of the test still sees an empty serial.
    ports_.addPort(port("COM3", "USB Serial", "CABLE-0825-0001"));
    auto tab = makeTab();
    const QString why = QString::fromLatin1(LabelPrintingTabState::noSerialText);
    auto* line = child<QLabel>(*tab, "label_tab_refusal");
    ASSERT_NE(line, nullptr);
    const auto buttons = [&] {
        return std::vector<QPushButton*>{child<QPushButton>(*tab, "label_tab_preview"),
                                         child<QPushButton>(*tab, "label_tab_save"),
                                         child<QPushButton>(*tab, "label_tab_print")};
    };
    EXPECT_TRUE(line->isVisibleTo(tab.get()));
    EXPECT_EQ(line->text(), why);
    for (QPushButton* button : buttons()) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_EQ(button->toolTip(), why);
    }
    screenshot("label_tab_no_serial");

    detect(*tab);
    EXPECT_FALSE(line->isVisibleTo(tab.get()));
    for (QPushButton* button : buttons()) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(button->toolTip().isEmpty());
    }

    // Clearing the serial brings the refusal line back. The mode switch after it has to change the
    // reason from the serial to the accessory.
    tab->state().setSerialText({});
    EXPECT_TRUE(line->isVisibleTo(tab.get()));
    QTest::mouseClick(child<QPushButton>(*tab, "label_tab_accessories"), Qt::LeftButton);
    const QString noAccessory = "Select an accessory product to make its label";
    EXPECT_EQ(line->text(), noAccessory);
    for (QPushButton* button : buttons())
        EXPECT_EQ(button->toolTip(), noAccessory);
    // The serial is still empty here, so the buttons coming on shows that accessory mode depends
    // on the chosen row alone.
    chooseAccessory(*tab, "Cushion-Frame");
    EXPECT_FALSE(line->isVisibleTo(tab.get()));
    for (QPushButton* button : buttons())
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

// A plate's logistics label names its colour: the tab asks for it and makes no label until it
// is chosen, saying why beside the grey buttons and refusing a press that comes anyway. Without
// the logistics label nothing names the colour; another plate's colour is asked again.
TEST_F(LabelPrintingTabTest, APlatesColourIsAskedBeforeItsLogisticsLabelIsMade) {
    ports_.addPort(port("COM3", "Stadex", "PLATE-R5B1-0825-0001"));
    auto tab = makeTab();
    detect(*tab);
    auto* color = child<QComboBox>(*tab, "label_tab_color");
    auto* line = child<QLabel>(*tab, "label_tab_refusal");
    auto* print = child<QPushButton>(*tab, "label_tab_print");
    ASSERT_TRUE(color->isVisibleTo(tab.get()));
    // Index -1 means nothing is selected, which is also what lets the placeholder text show.
    // Preselecting a colour would let a plate be labelled with one nobody chose.
    EXPECT_EQ(color->currentIndex(), -1);
    EXPECT_EQ(color->placeholderText(), "Select device color (required)");
    ASSERT_EQ(color->count(), 2);
    EXPECT_EQ(color->itemText(0), "Blue");
    EXPECT_EQ(color->itemText(1), "Grey");
    const QString why = LabelPrintingTabState::missingColorText();
    EXPECT_EQ(line->text(), why);
    EXPECT_TRUE(line->isVisibleTo(tab.get()));
    for (const char* name : {"label_tab_preview", "label_tab_save", "label_tab_print"}) {
        EXPECT_FALSE(child<QPushButton>(*tab, name)->isEnabled()) << name;
        EXPECT_EQ(child<QPushButton>(*tab, name)->toolTip(), why) << name;
    }
    screenshot("label_tab_plate_color_missing");

    const struct {
        const char* what;
        // Held as functions so that each coroutine starts inside the loop, under its own trace,
        // and not while the table is being built.
        std::function<QCoro::Task<>()> press;
    } presses[] = {
        {"print", [&] { return tab->state().directPrint(); }},
        {"save", [&] { return tab->state().saveAsPdf(); }},
        {"preview", [&] { return tab->state().showPreview(); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        TaskResult<void> refused(press.press());
        // The task is already finished without any event loop having run, so the refusal comes
        // before anything that would have to wait, such as a dialog or the printer.
        ASSERT_TRUE(refused.isDone());
        EXPECT_EQ(lastOverlay(), (Overlay{why, SnackbarType::error}));
    }
    EXPECT_TRUE(printer_.jobs().empty());
    EXPECT_TRUE(dialogs_.saveFileRequests().empty());
    EXPECT_TRUE(preview_.previews().empty());

    // No logistics label, no colour on any page.
    QTest::mouseClick(child<QCheckBox>(*tab, "label_tab_include_logistics"), Qt::LeftButton);
    EXPECT_FALSE(color->isVisibleTo(tab.get()));
    EXPECT_FALSE(line->isVisibleTo(tab.get()));
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(printer_.jobs().size(), 1u);
    EXPECT_FALSE(textOf(printer_.jobs().back().pdf).contains("Blue"));

    QTest::mouseClick(child<QCheckBox>(*tab, "label_tab_include_logistics"), Qt::LeftButton);
    chooseColor(*tab, "Blue");
    EXPECT_FALSE(line->isVisibleTo(tab.get()));
    EXPECT_TRUE(print->isEnabled());
    screenshot("label_tab_plate_color_chosen");
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(printer_.jobs().size(), 2u);
    EXPECT_TRUE(textOf(printer_.jobs().back().pdf).contains("SKU: Stadex-Blue"));

    // Only the last digit of the serial differs, yet it is another plate: the colour is dropped,
    // and as the logistics label is still on, printing is blocked again.
    tab->state().setSerialText("PLATE-R5B1-0825-0002");
    EXPECT_EQ(tab->state().plateColor(), std::nullopt);
    EXPECT_EQ(color->currentIndex(), -1);
    EXPECT_FALSE(print->isEnabled());
}

TEST_F(LabelPrintingTabTest, APreviewWhoseAssetIsMissingShowsAnErrorAndTheTabStays) {
    // A label printer on the real asset folder in which just one file fails: keys ending in
    // rohs_logo.png throw, the others are read as usual. The lambda keeps the folder reader as its
    // own copy, and the printer is declared before the tab that refers to it.
    SerialLabelPrinter broken(
        {[folder = assetFolderReader(QString::fromUtf8(VG_ASSET_DIR))](const QString& key) {
             if (key.endsWith("rohs_logo.png")) {
                 throw std::runtime_error("Asset not found: " + key.toStdString());
             }
             return folder(key);
         },
         LabelSettings{}, [this] { return clock_.now(); }},
        printer_, dialogs_, preview_);
    LabelPrintingTab tab({ports_, broken, dialogs_}, window_.get());
    tab.show();
    DebugLog::Capture log;
    tab.state().setSerialText("PLATE-R5B1-0825-0001");
    // Without a colour the preview button would be disabled, and the missing asset would not be
    // reached at all.
    tab.state().setPlateColor("Grey");
    QTest::mouseClick(child<QPushButton>(tab, "label_tab_preview"), Qt::LeftButton);
    EXPECT_TRUE(preview_.previews().empty());
    EXPECT_EQ(lastOverlay().type, SnackbarType::error);
    EXPECT_TRUE(lastOverlay().message.startsWith("Error: Asset not found: "));
    EXPECT_TRUE(lastOverlay().message.contains("rohs_logo.png"));
    EXPECT_TRUE(log.contains("[LabelPrintingTab] Preview failed"));
    EXPECT_TRUE(tab.isVisible());

    // The accessory preview shows the chosen row.
    chooseAccessory(tab, "Vigrant-Wireless");
    TaskResult<void> shown(tab.state().showPreview());
    ASSERT_TRUE(shown.isDone());
    EXPECT_EQ(dialogs_.overlayMessages().size(), 2u);
}

TEST_F(LabelPrintingTabTest, ScreenOfBothModes) {
    ports_.addPort(port("COM3", "Stadex", "PLATE-R5B1-0825-0001"));
    auto tab = makeTab();
    EXPECT_EQ(child<QLabel>(*tab, "label_tab_title")->text(), "Serial Number Label Printing");
    EXPECT_EQ(child<QLabel>(*tab, "label_tab_subtitle")->text(),
              QString::fromUtf8("For DYMO 550 Label Printer - Labels (57×32mm)"));
    auto* serial = child<QLineEdit>(*tab, "label_tab_serial");
    // The serial cannot be typed here; it comes from detect or from the state.
    EXPECT_TRUE(serial->isReadOnly());
    EXPECT_EQ(serial->placeholderText(), "Not detected");
    EXPECT_EQ(child<QPushButton>(*tab, "label_tab_detect")->toolTip(),
              "Detect serial number from connected device");
    EXPECT_EQ(child<QLineEdit>(*tab, "label_tab_weight")->placeholderText(), "e.g. 25");
#ifdef Q_OS_WIN
    EXPECT_EQ(child<QLabel>(*tab, "label_tab_printer_hint")->text(),
              "On Windows use:\nLabelWriter 550\n11354 MultiPurpose");
#else
    // No Windows words where Windows is not.
    EXPECT_EQ(child<QLabel>(*tab, "label_tab_printer_hint")->text(),
              "Printer and paper:\nLabelWriter 550\n11354 MultiPurpose");
#endif
    EXPECT_EQ(child<QPushButton>(*tab, "label_tab_preview")->text(), "Preview");
    EXPECT_LE(child<QWidget>(*tab, "label_tab_card")->width(), LabelPrintingTab::maxCardWidth);
    EXPECT_TRUE(child<QCheckBox>(*tab, "label_tab_include_logistics")->isChecked());
    detect(*tab);
    // Typed key by key through the widget, unlike setWeightText, so this also covers the path from
    // the field into the state.
    QTest::keyClicks(child<QLineEdit>(*tab, "label_tab_weight"), "21.3");
    EXPECT_EQ(tab->state().weightText(), "21.3");
    screenshot("label_tab_device");

    // Unticked, the weight field goes, but the buttons stay where they were.
    const auto placeOf = [&](const char* name) {
        // Showing or hiding a widget only posts a layout request. It is delivered here by hand,
        // because otherwise the old geometry would be read and the comparison would pass even if
        // the button was about to move.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* widget = child<QWidget>(*tab, name);
        // Mapped to the tab's coordinates, as a widget's own position is relative to its direct
        // parent and would miss a move of that parent.
        return QRect(widget->mapTo(tab.get(), QPoint(0, 0)), widget->size());
    };
    const QRect printBefore = placeOf("label_tab_print");
    QTest::mouseClick(child<QCheckBox>(*tab, "label_tab_include_logistics"), Qt::LeftButton);
    EXPECT_FALSE(tab->state().includeLogisticsLabel());
    EXPECT_FALSE(child<QLineEdit>(*tab, "label_tab_weight")->isVisibleTo(tab.get()));
    EXPECT_EQ(placeOf("label_tab_print"), printBefore);

    chooseAccessory(*tab, "Pro-Case-Stadex");
    EXPECT_EQ(tab->state().selectedAccessory(), ProductRow::stadexFlightCasePro);
    EXPECT_FALSE(serial->isVisibleTo(tab.get()));
    screenshot("label_tab_accessories");
    auto* box = child<QComboBox>(*tab, "label_tab_accessory");
    EXPECT_EQ(box->count(), 7);
    // Each row carries a detail line in its own data role, made up of SKU, weight and size; row 2
    // is the connector cable.
    EXPECT_EQ(box->itemData(2, Qt::UserRole + 1).toString(),
              QString::fromUtf8("SKU: Stadex-Connector-cable | 0.3 kg | 11×9×6 cm"));
    box->showPopup();
    // The open list is a window of its own and would not appear in a grab of the tab, so its
    // window is grabbed directly while it is shown.
    saveScreenshot(box->view()->window()->grab(), "label_tab_accessory_list");
    box->hidePopup();
}

}  // namespace
}  // namespace vg
