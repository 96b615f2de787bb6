// The records of written serials against vg-cloud on 127.0.0.1: the Serial tab and the
// workflow's serial step with simulated ports and the bridge tool's stand-in, the registry made
// unreachable by the server's fault injector, and a "restart" as a new screen and keeper over
// the same preferences folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

#include "manufacturing/device_serial_programming_section.h"
#include "manufacturing/kept_serial_notices.h"
#include "manufacturing/programming_screen_fixture.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/summary_step.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/port_list_bridge_scanner.h"
#include "mfg_services/rest_cloud_function_caller.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "platform/event_wait.h"
#include "support/account_rig.h"
#include "support/bad_stored_lists.h"
#include "support/file_size_limit.h"

namespace vg {
namespace {

using test::RunningTask;

template <typename T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class SerialRecordsCloudTest : public test::ProgrammingScreenTest {
  protected:
    SerialRecordsCloudTest() {
        rig_.signIn(QStringLiteral("admin@alpha.example"), QStringLiteral("admin-pass"));
        startKeeper();
        installCp210x();
    }

    ~SerialRecordsCloudTest() override {
        delete section_;
        delete step_;
    }

    // The keeper as the application makes it at start, over the same preferences folder.
    void startKeeper() {
        records_.reset();
        preferences_.restart();
        records_ = std::make_unique<SerialRecordKeeper>(serials_, preferences_.preferences());
    }

    // The keeper started over a preferences file that holds `file`, as written by hand or by
    // another version.
    void startKeeperOver(const QJsonObject& file) {
        records_.reset();
        preferences_.restart();
        preferences_.writeFile(file);
        records_ = std::make_unique<SerialRecordKeeper>(serials_, preferences_.preferences());
    }

    // An entry of the waiting list as the keeper stores it.
    static QString storedEntry(const std::string& serial, const char* type = "groin") {
        return QString::fromStdString(nlohmann::ordered_json{
            {"serial_number", serial},
            {"device_type", type},
            {"extra", nlohmann::json::object()},
            {"failure", "Exception: timeout"},
            {"refused", false}}.dump());
    }

    // The waiting list in the preferences file.
    QJsonValue storedList() {
        return preferences_.stored().value(QLatin1String(SerialRecordKeeper::preferencesKey));
    }

    std::vector<std::string> waitingSerials() const {
        std::vector<std::string> serials;
        for (const SerialRecordKeeper::Waiting& entry : records_->waiting())
            serials.push_back(entry.record.serial);
        return serials;
    }

    // The application closed and started again: the screens and the keeper are made anew.
    void restart() {
        delete section_;
        delete step_;
        startKeeper();
    }

    // The registry does not answer records (503), or answers them again.
    void recordsFail() {
        rig_.cloud.addFault({{"path", "record_serial_number"},
                             {"status", 503},
                             {"body", QJsonObject{{"error", "registry offline"}}}});
    }
    void recordsAnswered() { rig_.cloud.clearFaults(); }
    // The registry answers the next `times` records with a refusal.
    void recordsRefused(int times) {
        rig_.cloud.addFault(
            {{"path", "record_serial_number"},
             {"status", 200},
             {"times", times},
             {"body", QJsonObject{{"result",
                                   QJsonObject{{"success", false}, {"error", "range closed"}}}}}});
    }

    int requestsTo(const char* function) const {
        return rig_.requestsTo(QString::fromLatin1(function));
    }

    // The serials the registry holds for groin devices, newest first.
    std::vector<std::string> registered(DeviceType type = DeviceType::groin) {
        RunningTask<std::vector<SerialNumberForCloud>> rows(
            serials_.getRecentSerialNumbers(type, 100));
        EXPECT_TRUE(rows.waitUntilDone());
        std::vector<std::string> serials;
        for (const SerialNumberForCloud& row : rows.value())
            serials.push_back(row.serialNumber);
        return serials;
    }

    void installCp210x() {
        test::ToolStandin tool(locator_->inToolsFolder("cp210x_programming/xpress/CP210xSMT"));
        const QString config = locator_->inToolsFolder(
            "cp210x_programming/xpress/Simplicity_Studio/Adlox/Adlox.configuration");
        QDir().mkpath(QFileInfo(config).absolutePath());
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write("config");
        bridgeTool_.emplace(tool);
    }

    // The serials the bridge tool was asked to write, oldest first.
    std::vector<std::string> written() const {
        std::vector<std::string> serials;
        for (const test::StandinCall& call : bridgeTool_->calls())
            if (call.args.contains("--set-and-verify-config"))
                serials.push_back(call.args.value(call.args.indexOf("{") + 1).toStdString());
        return serials;
    }

    // The one bridge attached: an unprogrammed board, or one carrying `serial`.
    void plugBoard(std::optional<std::string> serial = std::nullopt) {
        ports_.removePort("/dev/ttyUSB0");
        SerialPortInfo port = usbPort("/dev/ttyUSB0", 0x10C4, 0xEA60);
        port.usbSerial = serial;
        port.description = serial ? "Adlox Groin Device" : "CP2102N USB to UART Bridge Controller";
        ports_.addPort(port);
    }

    // The Serial tab opened, its scan done, the first board chosen, then Adlox chosen.
    DeviceSerialProgrammingSectionState& openSectionForAdlox() {
        // One screen at a time in the window, as the service page and the workflow show them.
        if (step_)
            step_->hide();
        section_ = new DeviceSerialProgrammingSection({{runner_, *locator_},
                                                       scanner_,
                                                       ports_,
                                                       serials_,
                                                       *records_,
                                                       clock_,
                                                       std::string("admin@alpha.example"),
                                                       {}},
                                                      dialogs_, window_.get());
        window_->resize(700, 1250);
        section_->setGeometry(window_->rect());
        section_->show();
        DeviceSerialProgrammingSectionState& state = section_->state();
        EXPECT_TRUE(test::waitUntil([&] { return !state.devices().empty(); }));
        emit child<QComboBox>(section_, "serial_section_devices")->activated(0);
        chooseAdlox();
        return state;
    }

    // Chooses Adlox and waits until the serial it asks for is made or refused.
    void chooseAdlox() {
        DeviceSerialProgrammingSectionState& state = section_->state();
        const int asked = requestsTo("record_serial_number") + requestsTo("get_serial_numbers");
        state.onDeviceTypeChanged(DeviceType::groin);
        EXPECT_TRUE(settled(state, asked));
    }

    // The tab at its full height, as the service page's scroll area shows it.
    void showWholeSection() {
        window_->resize(700, std::max(1250, section_->sizeHint().height()));
        section_->setGeometry(window_->rect());
        // A wrapped message's new height climbs one layout request per level (its card, then
        // the section): all are handled before the picture, or the card keeps its former height
        // and squeezes the list below it.
        for (int level = 0; level < 3; ++level) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }

    // Presses Auto and waits as above.
    void pressAuto() {
        DeviceSerialProgrammingSectionState& state = section_->state();
        const int asked = requestsTo("record_serial_number") + requestsTo("get_serial_numbers");
        child<QPushButton>(section_, "serial_section_generate")->click();
        EXPECT_TRUE(settled(state, asked));
    }

    // The tab has a serial in its field, or says why it proposes none, after the registry was
    // asked at least once more than `asked` times.
    bool settled(DeviceSerialProgrammingSectionState& state, int asked) {
        return test::waitUntil([&] {
            const bool registryAsked =
                requestsTo("record_serial_number") + requestsTo("get_serial_numbers") > asked;
            return registryAsked && (!state.serialText().isEmpty() || proposesNone(state) ||
                                     refusesProposal(state) || saysWhyNoSerialIsWritten(state));
        });
    }

    // The tab says that no serial is proposed or written, since the waiting list is not kept.
    bool saysWhyNoSerialIsWritten(const DeviceSerialProgrammingSectionState& state) const {
        const std::optional<std::string> why = KeptSerialNotices::whyNoSerialIsWritten(*records_);
        return why && state.errorMessage() &&
               state.errorMessage()->contains(QString::fromStdString(*why));
    }

    static bool proposesNone(const DeviceSerialProgrammingSectionState& state) {
        return state.errorMessage() &&
               state.errorMessage()->contains(QString::fromLatin1(
                   DeviceSerialProgrammingSectionState::noSerialWhileUnrecordedText));
    }

    // The registry proposed a serial that is in a device without a record.
    static bool refusesProposal(const DeviceSerialProgrammingSectionState& state) {
        return state.errorMessage() &&
               state.errorMessage()->contains(
                   QStringLiteral(" is already in a device without a record, so it was not used"));
    }

    static bool namesLostRecord(const DeviceSerialProgrammingSectionState& state,
                                const std::string& serial) {
        return state.errorMessage() &&
               state.errorMessage()->contains(QStringLiteral("Failed to record serial number ") +
                                              QString::fromStdString(serial) + ": Exception: ");
    }

    // Presses Program and waits until the write, and the record it asks for, have ended; after
    // a write, also until the recent serials have been asked for again.
    void pressProgram(bool writes = true) {
        const int listsAsked = requestsTo("get_serial_numbers");
        child<QPushButton>(section_, "serial_section_program")->click();
        ASSERT_TRUE(test::waitUntil([&] {
            const auto& waiting = records_->waiting();
            return !section_->state().isProgramming() &&
                   section_->state().statusMessage() != "Programming device..." &&
                   std::all_of(waiting.begin(), waiting.end(),
                               [](const auto& entry) { return !entry.failure.empty(); }) &&
                   (!writes || requestsTo("get_serial_numbers") > listsAsked);
        }));
    }

    SerialNumberStep* openStep() {
        if (section_)
            section_->hide();
        step_ = new SerialNumberStep({{runner_, *locator_},
                                      scanner_,
                                      ports_,
                                      serials_,
                                      *records_,
                                      workflow_,
                                      clock_,
                                      dialogs_,
                                      std::string("admin@alpha.example")},
                                     &dialogs_, window_.get());
        window_->resize(800, 900);
        step_->setGeometry(window_->rect());
        step_->show();
        EXPECT_TRUE(test::waitUntil(
            [&] { return !step_->state().isScanning() && !step_->state().isLoadingRecent(); }));
        // The bridge known, as the start's detection leaves it.
        await(step_->state().initializeServices());
        return step_;
    }

    // The workflow's step writes a new groin serial into a board while the registry cannot
    // record it: the step's state and the serial left without a record.
    std::pair<SerialNumberStepState*, std::string> programThroughTheStepWithoutItsRecord() {
        workflow_.setDeviceType(DeviceType::groin);
        plugBoard();
        SerialNumberStepState& step = openStep()->state();
        await(step.generateNextSerialNumber());
        std::string lost = step.serialText().toStdString();
        recordsFail();
        await(SerialNumberStepState::programSerialNumber(&step));
        return {&step, std::move(lost)};
    }

    // The step proposes no serial, and refuses to write one typed in, each time saying why.
    void expectTheStepProposesAndWritesNone(SerialNumberStepState& step, const QString& typed,
                                            const std::string& why) {
        await(step.generateNextSerialNumber());
        EXPECT_TRUE(step.serialText().isEmpty()) << step.serialText().toStdString();
        EXPECT_EQ(workflow_.errorMessage(), why);
        step.setSerialText(typed);
        await(SerialNumberStepState::programSerialNumber(&step));
        EXPECT_EQ(workflow_.errorMessage(), why);
    }

    template <typename T>
    static void await(QCoro::Task<T> task) {
        RunningTask<T> run(std::move(task));
        ASSERT_TRUE(run.waitUntilDone());
    }

    // Outlives the service, whose calls end (cancelled) when it goes.
    test::PreferencesFolder preferences_;
    test::AccountRig rig_{clock_, test::CloudServer::defaultSeed(),
                          test::AccountRig::Parts::sessionOnly};
    SerialNumberService serials_{
        std::make_unique<RestCloudFunctionCaller>(rig_.urls(), rig_.auth(), HttpClient(clock_),
                                                  RestCloudFunctionCaller::serialNumberLog()),
        clock_};
    std::unique_ptr<SerialRecordKeeper> records_;
    PortListBridgeScanner scanner_{ports_};
    std::optional<test::ToolStandin> bridgeTool_;
    DeviceManufacturingWorkflowProvider workflow_{calibration_};
    QPointer<DeviceSerialProgrammingSection> section_;
    QPointer<SerialNumberStep> step_;
};

// A serial written while the registry cannot record it stays with the station: the tab is
// left and the application started again, the next board is plugged and Adlox chosen, and the
// tab names the serial, proposes none and refuses to write it into the new board. Once the
// registry answers, Auto records it first and proposes the next serial.
TEST_F(SerialRecordsCloudTest, ALostRecordOutlivesTheTabAndTheApplication) {
    plugBoard();
    DeviceSerialProgrammingSectionState* state = &openSectionForAdlox();
    const std::string lost = state->serialText().toStdString();
    ASSERT_FALSE(lost.empty());
    recordsFail();
    pressProgram();
    EXPECT_EQ(state->statusMessage(), "Device programmed successfully!");
    EXPECT_TRUE(namesLostRecord(*state, lost)) << state->errorMessage().value_or("").toStdString();

    restart();
    plugBoard();
    state = &openSectionForAdlox();
    EXPECT_TRUE(state->serialText().isEmpty()) << state->serialText().toStdString();
    EXPECT_TRUE(namesLostRecord(*state, lost)) << state->errorMessage().value_or("").toStdString();
    EXPECT_TRUE(proposesNone(*state));
    screenshot("serial_section_waiting_record_after_restart");

    // Typed by hand, the waiting serial is not written into the new board either.
    auto* field = child<QLineEdit>(section_, "serial_section_serial");
    field->setText(QString::fromStdString(lost));
    emit field->textEdited(field->text());
    pressProgram(false);
    EXPECT_EQ(written(), std::vector<std::string>{lost});
    EXPECT_TRUE(state->errorMessage()->contains(
        QString::fromStdString("Not programmed: serial number " + lost)));

    recordsAnswered();
    field->setText(QString());
    emit field->textEdited(QString());
    pressAuto();
    EXPECT_FALSE(namesLostRecord(*state, lost));
    EXPECT_FALSE(proposesNone(*state));
    const std::vector<std::string> inRegistry = registered();
    ASSERT_FALSE(inRegistry.empty());
    EXPECT_EQ(inRegistry.front(), lost);
    EXPECT_FALSE(state->serialText().isEmpty());
    EXPECT_NE(state->serialText().toStdString(), lost);
    EXPECT_TRUE(records_->waiting().empty());
}

// While a lost record is being asked for again, a second request for a serial (Auto pressed
// twice) waits for that attempt: it neither asks the registry for a serial nor gets one that
// the failing attempt leaves in a device.
TEST_F(SerialRecordsCloudTest, ARecordBeingRetriedStillCountsAsNotRecorded) {
    plugBoard();
    DeviceSerialProgrammingSectionState& state = openSectionForAdlox();
    const std::string lost = state.serialText().toStdString();
    recordsFail();
    pressProgram();
    ASSERT_TRUE(namesLostRecord(state, lost));
    rig_.cloud.clearFaults();
    // The retry is answered late, and then not recorded.
    rig_.cloud.addFault({{"path", "record_serial_number"},
                         {"status", 503},
                         {"body", QJsonObject{{"error", "registry offline"}}},
                         {"delay_ms", 5000}});
    const int proposalsAsked = requestsTo("get_serial_numbers");
    const int recordsAsked = requestsTo("record_serial_number");
    auto* autoButton = child<QPushButton>(section_, "serial_section_generate");
    autoButton->click();
    ASSERT_TRUE(rig_.waitForRequests(QStringLiteral("record_serial_number"), recordsAsked + 1));
    autoButton->click();
    for (int i = 0; i < 10; ++i)
        processEventsOrWait(std::chrono::milliseconds(10));
    EXPECT_EQ(requestsTo("get_serial_numbers"), proposalsAsked);
    clock_.advance(std::chrono::seconds(5));
    ASSERT_TRUE(test::waitUntil([&] { return proposesNone(state); }));
    clock_.advance(std::chrono::seconds(5));
    ASSERT_TRUE(rig_.waitForRequests(QStringLiteral("record_serial_number"), recordsAsked + 2));
    clock_.advance(std::chrono::seconds(5));
    for (int i = 0; i < 10; ++i)
        processEventsOrWait(std::chrono::milliseconds(10));
    EXPECT_EQ(requestsTo("get_serial_numbers"), proposalsAsked);
    EXPECT_TRUE(state.serialText().isEmpty()) << state.serialText().toStdString();
    EXPECT_TRUE(namesLostRecord(state, lost));
}

// A record the registry refuses (the serial is recorded already) is the registry's answer, not
// a lost record: it is said once, never asked again, and the next serial is proposed.
TEST_F(SerialRecordsCloudTest, ARefusedRecordIsSaidAndNotRetried) {
    const std::string recorded = "GROIN-R3B1-0124-0007";
    {
        RunningTask<void> seed(serials_.recordSerialNumber(recorded, DeviceType::groin));
        ASSERT_TRUE(seed.waitUntilDone());
    }
    plugBoard(recorded);
    DeviceSerialProgrammingSectionState& state = openSectionForAdlox();
    ASSERT_EQ(state.serialText().toStdString(), recorded);
    const int recordsAsked = requestsTo("record_serial_number");
    pressProgram();
    EXPECT_EQ(written(), std::vector<std::string>{recorded});
    ASSERT_TRUE(state.errorMessage());
    EXPECT_EQ(*state.errorMessage(),
              QString::fromStdString("Serial number " + recorded +
                                     " was written but not recorded: Exception: Serial number " +
                                     recorded + " is already recorded"));
    EXPECT_TRUE(records_->waiting().empty());
    screenshot("serial_section_record_refused");

    auto* field = child<QLineEdit>(section_, "serial_section_serial");
    field->setText(QString());
    emit field->textEdited(QString());
    pressAuto();
    EXPECT_FALSE(state.serialText().isEmpty());
    EXPECT_NE(state.serialText().toStdString(), recorded);
    EXPECT_EQ(requestsTo("record_serial_number"), recordsAsked + 1);
}

// The workflow's step: a serial typed by hand that the registry holds already is written, and
// the registry refuses its record. The step is not done: it says "programmed, not recorded",
// as the Serial tab names the refusal, and keeps nothing waiting.
TEST_F(SerialRecordsCloudTest, TheStepLeavesARefusedRecordUnfinished) {
    const std::string recorded = "GROIN-R3B1-0124-0007";
    {
        RunningTask<void> seed(serials_.recordSerialNumber(recorded, DeviceType::groin));
        ASSERT_TRUE(seed.waitUntilDone());
    }
    workflow_.setDeviceType(DeviceType::groin);
    plugBoard();
    SerialNumberStepState& step = openStep()->state();
    step.setSerialText(QString::fromStdString(recorded));
    await(SerialNumberStepState::programSerialNumber(&step));
    EXPECT_EQ(written(), std::vector<std::string>{recorded});
    ASSERT_TRUE(workflow_.lastAttempt(ManufacturingStep::serialNumber));
    EXPECT_EQ(workflow_.lastAttempt(ManufacturingStep::serialNumber)->outcome,
              DeviceManufacturingWorkflowProvider::AttemptOutcome::notRecorded);
    EXPECT_FALSE(workflow_.lastAttemptSucceeded(ManufacturingStep::serialNumber));
    EXPECT_FALSE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
    ASSERT_TRUE(workflow_.errorMessage());
    EXPECT_NE(workflow_.errorMessage()->find("programmed, not recorded"), std::string::npos)
        << *workflow_.errorMessage();
    EXPECT_TRUE(records_->waiting().empty());
}

// A refusal kept from the last run is asked for once in this one: written again into its own
// board, it is asked for then, and not once more before the next serial.
TEST_F(SerialRecordsCloudTest, ARefusalFromTheLastRunIsAskedForOnceInThisOne) {
    const SerialRecordKeeper::Record record =
        SerialRecordKeeper::recordOf("GROIN-R3B1-0124-0042", DeviceType::groin, std::nullopt, {});
    recordsRefused(1);
    await(records_->recordWritten(record));
    ASSERT_EQ(records_->waiting().size(), 1u);
    ASSERT_TRUE(records_->waiting().front().refused);

    restart();
    recordsRefused(2);
    const int asked = requestsTo("record_serial_number");
    await(records_->recordWritten(record));
    EXPECT_EQ(requestsTo("record_serial_number"), asked + 1);
    await(records_->recordWaiting());
    EXPECT_EQ(requestsTo("record_serial_number"), asked + 1);
    ASSERT_EQ(records_->waiting().size(), 1u);
    EXPECT_TRUE(records_->waiting().front().refused);
}

// The registry recorded the serial but its answer was lost: asked again for that serial, its
// "already recorded" is the record made, and the next serial follows it.
TEST_F(SerialRecordsCloudTest, AlreadyRecordedOnARetryMeansRecorded) {
    plugBoard();
    DeviceSerialProgrammingSectionState& state = openSectionForAdlox();
    const std::string lost = state.serialText().toStdString();
    rig_.cloud.addFault({{"path", "record_serial_number"}, {"action", "truncate"}, {"times", 1}});
    pressProgram();
    // The answer was cut short: the tab says that the record may exist and what comes next.
    ASSERT_TRUE(state.errorMessage());
    EXPECT_EQ(*state.errorMessage(),
              QString::fromStdString(
                  "Serial number " + lost +
                  " may have been recorded already: the registry's answer was lost (Exception: "
                  "The cloud function's reply is not JSON). The registry is asked again before "
                  "the next serial number is proposed; it records the serial only once."));
    showWholeSection();
    screenshot("serial_section_record_may_exist");
    ASSERT_EQ(registered().front(), lost);

    auto* field = child<QLineEdit>(section_, "serial_section_serial");
    field->setText(QString());
    emit field->textEdited(QString());
    pressAuto();
    EXPECT_FALSE(namesLostRecord(state, lost));
    EXPECT_FALSE(state.errorMessage()) << state.errorMessage().value_or("").toStdString();
    EXPECT_FALSE(state.serialText().isEmpty());
    EXPECT_NE(state.serialText().toStdString(), lost);
    EXPECT_TRUE(records_->waiting().empty());
}

// The registry records the serial, its answer is lost on the way back and the transport sends
// the request again by itself: the repeat carries the station's key, so the registry answers it
// as the record it made. The step finishes, the registry holds the serial once and the next
// serial follows it.
TEST_F(SerialRecordsCloudTest, AnAnswerLostAfterTheRecordLeavesTheStationsOwnRecord) {
    workflow_.setDeviceType(DeviceType::groin);
    plugBoard();
    SerialNumberStepState& step = openStep()->state();
    await(step.generateNextSerialNumber());
    const std::string serial = step.serialText().toStdString();
    ASSERT_FALSE(serial.empty());
    const int asked = requestsTo("record_serial_number");
    rig_.cloud.addFault({{"path", "record_serial_number"}, {"action", "lose_reply"}, {"times", 1}});
    await(SerialNumberStepState::programSerialNumber(&step));
    EXPECT_EQ(written(), std::vector<std::string>{serial});
    EXPECT_EQ(requestsTo("record_serial_number"), asked + 2);
    EXPECT_TRUE(workflow_.lastAttemptSucceeded(ManufacturingStep::serialNumber));
    EXPECT_TRUE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
    EXPECT_FALSE(workflow_.errorMessage()) << *workflow_.errorMessage();
    EXPECT_TRUE(records_->waiting().empty());
    const std::vector<std::string> inRegistry = registered();
    EXPECT_EQ(std::count(inRegistry.begin(), inRegistry.end(), serial), 1);

    await(step.generateNextSerialNumber());
    EXPECT_FALSE(step.serialText().isEmpty());
    EXPECT_NE(step.serialText().toStdString(), serial);
}

// Another station recorded the serial (under a key of its own): written here with the answer
// lost, the repeat is still refused, and the step stays "programmed, not recorded".
TEST_F(SerialRecordsCloudTest, AnotherStationsRecordStaysRefusedThoughTheAnswerIsLost) {
    const std::string recorded = "GROIN-R3B1-0124-0007";
    {
        RunningTask<void> seed(serials_.recordSerialNumber(recorded, DeviceType::groin,
                                                           nlohmann::ordered_json::object(),
                                                           std::string("another-station")));
        ASSERT_TRUE(seed.waitUntilDone());
    }
    workflow_.setDeviceType(DeviceType::groin);
    plugBoard();
    SerialNumberStepState& step = openStep()->state();
    step.setSerialText(QString::fromStdString(recorded));
    rig_.cloud.addFault({{"path", "record_serial_number"}, {"action", "lose_reply"}, {"times", 1}});
    await(SerialNumberStepState::programSerialNumber(&step));
    EXPECT_EQ(written(), std::vector<std::string>{recorded});
    ASSERT_TRUE(workflow_.lastAttempt(ManufacturingStep::serialNumber));
    EXPECT_EQ(workflow_.lastAttempt(ManufacturingStep::serialNumber)->outcome,
              DeviceManufacturingWorkflowProvider::AttemptOutcome::notRecorded);
    EXPECT_FALSE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
    ASSERT_TRUE(workflow_.errorMessage());
    EXPECT_NE(workflow_.errorMessage()->find("is already recorded"), std::string::npos)
        << *workflow_.errorMessage();
    const std::vector<std::string> inRegistry = registered();
    EXPECT_EQ(std::count(inRegistry.begin(), inRegistry.end(), recorded), 1);
}

// The workflow's step: a serial written while the registry cannot record it is "programmed,
// not recorded", not a failed programming; the workflow keeps it as the device's serial, the
// next board does not get it, no serial is generated before it is recorded, and the Serial tab
// names it too.
TEST_F(SerialRecordsCloudTest, TheStepSaysProgrammedNotRecordedAndTheNextSerialWaits) {
    const auto programmed = programThroughTheStepWithoutItsRecord();
    SerialNumberStepState& step = *programmed.first;
    const std::string lost = programmed.second;
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(written(), std::vector<std::string>{lost});
    ASSERT_TRUE(workflow_.errorMessage());
    EXPECT_EQ(*workflow_.errorMessage(),
              "Serial number " + lost +
                  " programmed, not recorded: Exception: registry offline. It is recorded before "
                  "the next serial number is made.");
    EXPECT_EQ(workflow_.serialNumber(), lost);
    EXPECT_FALSE(workflow_.lastAttemptSucceeded(ManufacturingStep::serialNumber));
    ASSERT_TRUE(workflow_.lastAttempt(ManufacturingStep::serialNumber));
    EXPECT_EQ(workflow_.lastAttempt(ManufacturingStep::serialNumber)->reason,
              "programmed, not recorded: Exception: registry offline");
    screenshot("serial_number_step_not_recorded");

    // The next board: Program with the same serial writes nothing, Auto Generate proposes none.
    plugBoard();
    await(SerialNumberStepState::programSerialNumber(&step));
    EXPECT_EQ(written(), std::vector<std::string>{lost});
    EXPECT_EQ(workflow_.errorMessage(),
              "Not programmed: serial number " + lost +
                  " is already in a device and waits for its record. Use a new serial number "
                  "once it is recorded.");
    const int proposalsAsked = requestsTo("get_serial_numbers");
    await(step.generateNextSerialNumber());
    EXPECT_EQ(step.serialText().toStdString(), lost);
    EXPECT_EQ(requestsTo("get_serial_numbers"), proposalsAsked);
    EXPECT_EQ(workflow_.errorMessage(),
              "Serial number " + lost +
                  " is in a device but not recorded: Exception: registry offline\nNo new serial "
                  "number is proposed until every serial number written into a device is "
                  "recorded: the registry would propose it again.");

    // The one keeper: the Serial tab names the step's serial.
    restart();
    DeviceSerialProgrammingSectionState& tab = openSectionForAdlox();
    EXPECT_TRUE(namesLostRecord(tab, lost)) << tab.errorMessage().value_or("").toStdString();
    EXPECT_TRUE(proposesNone(tab));

    recordsAnswered();
    workflow_.setError(std::nullopt);
    SerialNumberStepState& next = openStep()->state();
    await(next.generateNextSerialNumber());
    EXPECT_FALSE(workflow_.errorMessage()) << *workflow_.errorMessage();
    EXPECT_EQ(registered().front(), lost);
    EXPECT_NE(next.serialText().toStdString(), lost);
    EXPECT_FALSE(next.serialText().isEmpty());
}

// A serial the step left "programmed, not recorded" and recorded later (here by the Serial
// tab's Auto) finishes the step for that serial: not for the serial the workflow holds
// meanwhile, which stays as the operator typed it, and the summary shows it done once the
// workflow holds that serial again.
TEST_F(SerialRecordsCloudTest, ALaterRecordFinishesTheStepForItsOwnSerial) {
    const auto programmed = programThroughTheStepWithoutItsRecord();
    SerialNumberStepState& step = *programmed.first;
    const std::string lost = programmed.second;
    ASSERT_EQ(workflow_.lastAttempt(ManufacturingStep::serialNumber)->outcome,
              DeviceManufacturingWorkflowProvider::AttemptOutcome::notRecorded);
    step.setSerialText(QStringLiteral("GROIN-R3B1-0124-0099"));

    recordsAnswered();
    openSectionForAdlox();
    ASSERT_EQ(registered().front(), lost);
    EXPECT_EQ(workflow_.serialNumber(), "GROIN-R3B1-0124-0099");
    EXPECT_FALSE(workflow_.lastAttemptSucceeded(ManufacturingStep::serialNumber));

    step.setSerialText(QString::fromStdString(lost));
    EXPECT_TRUE(workflow_.lastAttemptSucceeded(ManufacturingStep::serialNumber));
    EXPECT_TRUE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
    SummaryStep summary(workflow_, clock_, [] {});
    EXPECT_TRUE(summary.rows().at(1)->isOk());
    for (const QString& line : summary.unfinishedTexts())
        EXPECT_FALSE(line.startsWith(QStringLiteral("Serial Number"))) << line.toStdString();
}

// A retried record the registry refuses leaves the serial in a board and out of the registry,
// which proposes it again: both screens name it with the registry's reason, neither takes it
// as a proposal, it holds back no other serial and is not asked for before every serial; the
// next start asks once more, and a record made then ends it.
TEST_F(SerialRecordsCloudTest, ARefusedRetryIsNamedNeverProposedAndAskedOnceMoreAtStart) {
    const auto programmed = programThroughTheStepWithoutItsRecord();
    SerialNumberStepState& step = *programmed.first;
    const std::string lost = programmed.second;
    recordsAnswered();
    recordsRefused(2);

    const std::string named =
        "Serial number " + lost + " was written but not recorded: Exception: range closed";
    await(step.generateNextSerialNumber());
    EXPECT_EQ(workflow_.errorMessage(),
              named + "\nThe generated serial number " + lost +
                  " is already in a device without a record, so it was not used. Enter a serial "
                  "number by hand.");
    EXPECT_EQ(step.serialText().toStdString(), lost);
    EXPECT_EQ(workflow_.lastAttempt(ManufacturingStep::serialNumber)->reason,
              "programmed, not recorded: Exception: range closed");
    screenshot("serial_number_step_record_refused");

    const auto tabSays = [&](const DeviceSerialProgrammingSectionState& tab) {
        return tab.errorMessage().value_or(QString()).split(QLatin1Char('\n'));
    };
    const QString proposalRefused = QString::fromStdString(
        "The generated serial number " + lost +
        " is already in a device without a record, so it was not used. Enter a serial number "
        "by hand.");
    int recordsAsked = requestsTo("record_serial_number");
    DeviceSerialProgrammingSectionState* tab = &openSectionForAdlox();
    EXPECT_EQ(tabSays(*tab), (QStringList{proposalRefused, QString::fromStdString(named)}));
    EXPECT_TRUE(tab->serialText().isEmpty());
    EXPECT_EQ(requestsTo("record_serial_number"), recordsAsked);
    screenshot("serial_section_retry_refused");

    // The next start asks once: refused again, it is not asked for before the next serial.
    restart();
    plugBoard();
    tab = &openSectionForAdlox();
    EXPECT_EQ(requestsTo("record_serial_number"), recordsAsked + 1);
    EXPECT_TRUE(tabSays(*tab).contains(QString::fromStdString(named)));
    pressAuto();
    EXPECT_EQ(requestsTo("record_serial_number"), recordsAsked + 1);
    ASSERT_EQ(records_->waiting().size(), 1u);
    EXPECT_TRUE(records_->waiting().front().refused);

    // Typed by hand into the next board, it is not written.
    auto* field = child<QLineEdit>(section_, "serial_section_serial");
    field->setText(QString::fromStdString(lost));
    emit field->textEdited(field->text());
    pressProgram(false);
    EXPECT_EQ(written(), std::vector<std::string>{lost});

    // The registry takes it at the next start, and the next serial follows it.
    restart();
    plugBoard();
    tab = &openSectionForAdlox();
    EXPECT_EQ(registered().front(), lost);
    EXPECT_FALSE(tab->errorMessage()) << tab->errorMessage().value_or("").toStdString();
    EXPECT_FALSE(tab->serialText().isEmpty());
    EXPECT_NE(tab->serialText().toStdString(), lost);
    EXPECT_TRUE(records_->waiting().empty());
}

// What both screens say of the stored entries that cannot be read, and of a serial of a type the
// registry cannot take.
const char* const kUnreadableLine =
    "Some entries of the serial numbers waiting for their record could not be read; they stay in "
    "the preferences as they are: 42; null; {\"serial_number\":\"GROIN-R3B1-0124-0043\"}; not an "
    "entry";
const char* const kUnknownTypeLine =
    "Serial number GROIN-R3B1-0124-0044 is in a device of a type this version cannot record "
    "(\"forcedeck\"): it stays unrecorded and goes into no other device.";

// The waiting list holds items that are no entry (a number, null, an object, a text that is no
// entry) and a serial of a device type the registry files nothing under, between two serials
// whose records were lost. Every readable serial is kept and held out of the next board; the
// Serial tab and the serial step name the unreadable items and the serial of the unknown type.
// Once the registry answers, the two serials are recorded and the next serial is proposed: the
// serial of the unknown type holds back no proposal, and the file keeps it and the unreadable
// items as they were.
TEST_F(SerialRecordsCloudTest, EveryReadableWaitingSerialIsKeptHeldOutAndRecordedLater) {
    const std::string first = "GROIN-R3B1-0124-0041";
    const std::string second = "GROIN-R3B1-0124-0042";
    // An Adlox filed by another version under a type this one does not know.
    const std::string unknown = "GROIN-R3B1-0124-0044";
    const QJsonArray unreadable{42, QJsonValue::Null,
                                QJsonObject{{"serial_number", "GROIN-R3B1-0124-0043"}},
                                "not an entry"};
    QJsonArray stored{storedEntry(first)};
    for (const QJsonValue& item : unreadable)
        stored.append(item);
    stored.append(storedEntry(unknown, "forcedeck"));
    stored.append(storedEntry(second));
    recordsFail();
    startKeeperOver({{QLatin1String(SerialRecordKeeper::preferencesKey), stored}});
    EXPECT_EQ(waitingSerials(), (std::vector<std::string>{first, unknown, second}));

    plugBoard();
    DeviceSerialProgrammingSectionState* tab = &openSectionForAdlox();
    EXPECT_TRUE(tab->serialText().isEmpty()) << tab->serialText().toStdString();
    EXPECT_TRUE(proposesNone(*tab));
    EXPECT_TRUE(namesLostRecord(*tab, first));
    EXPECT_TRUE(namesLostRecord(*tab, second));
    const QStringList tabSays = tab->errorMessage().value_or(QString()).split(QLatin1Char('\n'));
    EXPECT_TRUE(tabSays.contains(QString::fromLatin1(kUnreadableLine)))
        << tabSays.join('|').toStdString();
    EXPECT_TRUE(tabSays.contains(QString::fromLatin1(kUnknownTypeLine)))
        << tabSays.join('|').toStdString();
    showWholeSection();
    screenshot("serial_section_unreadable_entries");
    // Neither goes into the next board.
    auto* field = child<QLineEdit>(section_, "serial_section_serial");
    for (const std::string& held : {second, unknown}) {
        field->setText(QString::fromStdString(held));
        emit field->textEdited(field->text());
        pressProgram(false);
        EXPECT_TRUE(tab->errorMessage()->contains(
            QString::fromStdString("Not programmed: serial number " + held)))
            << held;
    }
    EXPECT_TRUE(written().empty());

    workflow_.setDeviceType(DeviceType::groin);
    SerialNumberStepState& step = openStep()->state();
    ASSERT_TRUE(workflow_.errorMessage());
    EXPECT_EQ(*workflow_.errorMessage(), std::string(kUnknownTypeLine) + "\n" + kUnreadableLine);
    await(step.generateNextSerialNumber());
    EXPECT_TRUE(step.serialText().isEmpty()) << step.serialText().toStdString();
    EXPECT_EQ(workflow_.errorMessage(),
              "Serial number " + first +
                  " is in a device but not recorded: Exception: registry offline\nSerial number " +
                  second + " is in a device but not recorded: Exception: registry offline\n" +
                  kUnknownTypeLine + "\n" + kUnreadableLine + "\n" +
                  SerialRecordKeeper::noSerialWhileUnrecordedText);
    screenshot("serial_number_step_unreadable_entries");

    recordsAnswered();
    await(step.generateNextSerialNumber());
    const std::vector<std::string> inRegistry = registered();
    EXPECT_NE(std::find(inRegistry.begin(), inRegistry.end(), first), inRegistry.end());
    EXPECT_NE(std::find(inRegistry.begin(), inRegistry.end(), second), inRegistry.end());
    EXPECT_FALSE(step.serialText().isEmpty());
    EXPECT_EQ(workflow_.errorMessage(), std::string(kUnknownTypeLine) + "\n" + kUnreadableLine);
    EXPECT_EQ(waitingSerials(), std::vector<std::string>{unknown});
    // Nothing readable left the file; what could not be read is there as it was.
    QJsonArray kept = unreadable;
    kept.append(storedEntry(unknown, "forcedeck"));
    EXPECT_EQ(storedList(), QJsonValue(kept));

    step.setSerialText(QString::fromStdString(unknown));
    await(SerialNumberStepState::programSerialNumber(&step));
    EXPECT_TRUE(written().empty());
    restart();
    EXPECT_EQ(waitingSerials(), std::vector<std::string>{unknown});
    EXPECT_EQ(records_->unreadableEntries().size(), 4u);
}

// The waiting list's value in other shapes: one entry's text instead of a list, a value that is
// no list and no text, a list with a null item, and the bad values every stored list is tried
// with. Each readable serial is kept and held out, each other item stays in the file as it was
// when a new serial is kept beside them, and once the registry answers only the unreadable
// items are left.
TEST_F(SerialRecordsCloudTest, AWaitingListOfAnotherShapeKeepsEveryReadableSerial) {
    const std::string first = "GROIN-R3B1-0124-0051";
    const std::string second = "GROIN-R3B1-0124-0052";
    struct Case {
        const char* name;
        QJsonValue stored;
        std::vector<std::string> readable;
        QJsonArray unreadable;
    };
    std::vector<Case> cases = {
        {"one text instead of a list", storedEntry(first), {first}, {}},
        {"a number instead of a list", 7, {}, {7}},
        {"a list with a null item",
         QJsonArray{QJsonValue::Null, storedEntry(first)},
         {first},
         {QJsonValue::Null}},
    };
    for (const test::BadStoredList& bad :
         test::badStoredLists(storedEntry(first), storedEntry(second))) {
        std::vector<std::string> readable;
        for (const QString& text : bad.readable)
            readable.push_back(text == storedEntry(first) ? first : second);
        cases.push_back({bad.name, bad.stored, readable, bad.unreadable});
    }
    int made = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordsFail();
        startKeeperOver({{QLatin1String(SerialRecordKeeper::preferencesKey), c.stored}});
        EXPECT_EQ(waitingSerials(), c.readable);
        for (const std::string& serial : c.readable)
            EXPECT_TRUE(records_->isWaiting(serial));
        const std::string next =
            QStringLiteral("GROIN-R3B1-0124-%1").arg(++made, 4, 10, QLatin1Char('0')).toStdString();
        await(records_->recordWritten(
            SerialRecordKeeper::recordOf(next, DeviceType::groin, std::nullopt, {})));
        const QJsonArray list = storedList().toArray();
        for (const QJsonValue& item : c.unreadable)
            EXPECT_TRUE(list.contains(item));
        QStringList serialsInFile;
        for (const QJsonValue& item : list)
            if (item.isString())
                serialsInFile << QJsonDocument::fromJson(item.toString().toUtf8())
                                     .object()
                                     .value(QStringLiteral("serial_number"))
                                     .toString();
        for (const std::string& serial : c.readable)
            EXPECT_TRUE(serialsInFile.contains(QString::fromStdString(serial))) << serial;
        EXPECT_TRUE(serialsInFile.contains(QString::fromStdString(next)));

        recordsAnswered();
        EXPECT_TRUE(RunningTask<bool>(records_->recordWaiting()).waitUntilDone());
        EXPECT_TRUE(records_->waiting().empty());
        if (c.unreadable.isEmpty())
            EXPECT_TRUE(storedList().isUndefined());
        else
            EXPECT_EQ(storedList(), QJsonValue(c.unreadable));
        // The registry takes every serial once: the next case starts without them.
        rig_.cloud.clearFaults();
    }
}

// A preferences file over the store's limit cannot be read: nothing of it is known, so neither
// screen proposes or writes a serial, both say why, and the file stays as it was.
TEST_F(SerialRecordsCloudTest, AnUnreadableStoreStopsEverySerialAndTheScreensSayWhy) {
    const std::string lost = "GROIN-R3B1-0124-0061";
    startKeeperOver(
        {{QStringLiteral("padding"), QString(int(PreferencesStore::largestFile), 'x')},
         {QLatin1String(SerialRecordKeeper::preferencesKey), QJsonArray{storedEntry(lost)}}});
    const QString file = preferences_.preferences().filePath();
    QByteArray before;
    {
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        before = read.readAll();
    }
    ASSERT_TRUE(records_->storeFailure());
    const std::string why =
        "The serial numbers written into devices and waiting for their record cannot be read: " +
        QDir::toNativeSeparators(file).toStdString() +
        " could not be read. No serial number is proposed or written until Vigrant can read that "
        "file; start Vigrant again once it is repaired.";
    EXPECT_EQ(KeptSerialNotices::whyNoSerialIsWritten(*records_), why);

    plugBoard();
    DeviceSerialProgrammingSectionState& tab = openSectionForAdlox();
    EXPECT_TRUE(tab.serialText().isEmpty()) << tab.serialText().toStdString();
    EXPECT_EQ(tab.errorMessage(), QString::fromStdString(why));
    showWholeSection();
    screenshot("serial_section_preferences_unreadable");
    auto* field = child<QLineEdit>(section_, "serial_section_serial");
    field->setText(QStringLiteral("GROIN-R3B1-0124-0062"));
    emit field->textEdited(field->text());
    pressProgram(false);
    EXPECT_EQ(tab.errorMessage(), QString::fromStdString(why));

    workflow_.setDeviceType(DeviceType::groin);
    SerialNumberStepState& step = openStep()->state();
    EXPECT_EQ(workflow_.errorMessage(), why);
    const int recordsAsked = requestsTo("record_serial_number");
    expectTheStepProposesAndWritesNone(step, QStringLiteral("GROIN-R3B1-0124-0063"), why);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(requestsTo("record_serial_number"), recordsAsked);

    delete step_;
    records_.reset();
    preferences_.restart();
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), before);
}

// The waiting list cannot be written (the disk is full) when a serial goes into a board and its
// record is lost: the serial is held in memory only, so the step proposes and writes no other
// serial and says why. Once the file can be written, the next Auto Generate writes the list,
// records the serial and proposes the next one.
TEST_F(SerialRecordsCloudTest, AWaitingListThatCannotBeWrittenStopsEverySerialUntilItIs) {
    workflow_.setDeviceType(DeviceType::groin);
    plugBoard();
    SerialNumberStepState& step = openStep()->state();
    const std::string lost = "GROIN-R3B1-0124-0071";
    const std::string why =
        "The serial numbers written into devices and waiting for their record cannot be kept: " +
        QDir::toNativeSeparators(preferences_.preferences().filePath()).toStdString() +
        " could not be written. No serial number is proposed or written until that file can be "
        "written again.";
    recordsFail();
    {
        const test::FileSizeLimit full(16);
        await(records_->recordWritten(
            SerialRecordKeeper::recordOf(lost, DeviceType::groin, std::nullopt, {})));
        EXPECT_EQ(KeptSerialNotices::whyNoSerialIsWritten(*records_), why);
        expectTheStepProposesAndWritesNone(step, QStringLiteral("GROIN-R3B1-0124-0072"), why);
    }
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(records_->storeFailure());

    recordsAnswered();
    step.setSerialText(QString());
    await(step.generateNextSerialNumber());
    EXPECT_FALSE(records_->storeFailure());
    EXPECT_EQ(registered().front(), lost);
    EXPECT_FALSE(step.serialText().isEmpty());
    EXPECT_FALSE(workflow_.errorMessage()) << *workflow_.errorMessage();
}

// The file can be written again while the registry still cannot record: the next Auto Generate
// writes the waiting list at once, so that the serial outlives the application, and the step
// says that the serial waits for its record, no longer that it cannot be kept.
TEST_F(SerialRecordsCloudTest, TheWaitingListIsWrittenOnceItCanBeWhileTheRegistryCannotRecord) {
    workflow_.setDeviceType(DeviceType::groin);
    plugBoard();
    SerialNumberStepState& step = openStep()->state();
    const std::string lost = "GROIN-R3B1-0124-0075";
    recordsFail();
    {
        const test::FileSizeLimit full(16);
        await(records_->recordWritten(
            SerialRecordKeeper::recordOf(lost, DeviceType::groin, std::nullopt, {})));
        ASSERT_TRUE(records_->storeFailure());
    }
    await(step.generateNextSerialNumber());
    EXPECT_FALSE(records_->storeFailure());
    EXPECT_TRUE(step.serialText().isEmpty()) << step.serialText().toStdString();
    EXPECT_EQ(workflow_.errorMessage().value_or("").rfind(
                  "Serial number " + lost + " is in a device but not recorded", 0),
              0u)
        << workflow_.errorMessage().value_or("");
    QFile file(preferences_.preferences().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QByteArray::fromStdString(lost)));
}

// The registry refuses a serial written again while the waiting records are queued behind that
// write: they do not ask for it once more, so the refusal stands, the serial stays held out and
// the registry was asked once.
TEST_F(SerialRecordsCloudTest, ASerialRefusedWhileTheWaitingRecordsWaitIsNotAskedAgainByThem) {
    const std::string serial = "GROIN-R3B1-0124-0091";
    startKeeperOver(
        {{QLatin1String(SerialRecordKeeper::preferencesKey), QJsonArray{storedEntry(serial)}}});
    recordsRefused(1);
    const int asked = requestsTo("record_serial_number");
    RunningTask<SerialRecordKeeper::Result> written(records_->recordWritten(
        SerialRecordKeeper::recordOf(serial, DeviceType::groin, std::nullopt, {})));
    RunningTask<bool> waiting(records_->recordWaiting());
    ASSERT_TRUE(written.waitUntilDone());
    ASSERT_TRUE(waiting.waitUntilDone());
    EXPECT_EQ(written.value().outcome, SerialRecordKeeper::Outcome::refused);
    EXPECT_EQ(requestsTo("record_serial_number"), asked + 1);
    ASSERT_EQ(waitingSerials(), std::vector<std::string>{serial});
    EXPECT_TRUE(records_->waiting().front().refused);
}

// Recording many waiting serials writes the waiting list once, not once per record.
TEST_F(SerialRecordsCloudTest, ManyWaitingSerialsAreRecordedWithOneWrite) {
    constexpr int count = 40;
    QJsonArray stored;
    std::vector<std::string> serials;
    for (int i = 1; i <= count; ++i) {
        serials.push_back(
            QStringLiteral("GROIN-R3B1-0224-%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
        stored.append(storedEntry(serials.back()));
    }
    startKeeperOver({{QLatin1String(SerialRecordKeeper::preferencesKey), stored}});
    ASSERT_EQ(records_->waiting().size(), std::size_t(count));
    int writes = 0;
    QObject::connect(&preferences_.store(), &PreferencesStore::saved, [&writes] { ++writes; });
    RunningTask<bool> recorded(records_->recordWaiting());
    ASSERT_TRUE(recorded.waitUntilDone());
    EXPECT_TRUE(recorded.value());
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(records_->waiting().empty());
    EXPECT_TRUE(storedList().isUndefined());
    std::vector<std::string> inRegistry = registered();
    std::sort(inRegistry.begin(), inRegistry.end());
    EXPECT_TRUE(
        std::includes(inRegistry.begin(), inRegistry.end(), serials.begin(), serials.end()));
}

}  // namespace
}  // namespace vg
