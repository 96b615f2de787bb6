// Calibration recorded at vg-cloud on 127.0.0.1 through the application's cloud-function
// caller: the manual tab's Set on a simulated plate, the reference-plate calibration of a
// plate stacked on a reference plate, and a registry that refuses every record.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "core/debug_log.h"
#include "device/force_conversions.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/calibration_tab_state.h"
#include "mfg_services/reference_plate_calibration_controller.h"
#include "mfg_services/rest_cloud_function_caller.h"
#include "support/account_rig.h"
#include "support/run_on_clock.h"
#include "support/running_task.h"
#include "support/simulated_serial_port.h"
#include "vg-cloud/registry_table.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;
using Phase = ReferencePlateCalibrationPhase;

constexpr double kGravity = 9.80665;
constexpr const char* kDutPort = "/dev/ttyUSB0";
constexpr const char* kRefPort = "/dev/ttyUSB1";

// The application's caller, counting the calls on their way: while one is out the test waits
// for the network and keeps the clock still, so that the clock never outruns a reply.
class CallsOnTheirWay final : public CloudFunctionCaller {
  public:
    explicit CallsOnTheirWay(std::unique_ptr<CloudFunctionCaller> inner)
        : inner_(std::move(inner)) {}

    QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(std::string functionName,
                                                            nlohmann::ordered_json data) override {
        ++onTheirWay_;
        QCoro::Task<nlohmann::ordered_json> call =
            inner_->callFunctionViaRest(std::move(functionName), std::move(data));
        try {
            nlohmann::ordered_json reply = co_await std::move(call);
            --onTheirWay_;
            co_return reply;
        } catch (...) {
            --onTheirWay_;
            throw;
        }
    }

    void waitForReplies() const {
        test::waitUntil([this] { return onTheirWay_ == 0; });
    }

  private:
    std::unique_ptr<CloudFunctionCaller> inner_;
    int onTheirWay_ = 0;
};

SerialPortInfo plateInfo(const std::string& port, const std::string& serial) {
    return {port, "Stadex", 0x10C4, 0xEA60, "Stadex", serial};
}

class CalibrationCloudTest : public testing::Test {
  protected:
    CalibrationCloudTest() {
        qputenv("COMPUTERNAME", "BENCH-3");
        rig_.signIn(QStringLiteral("admin@alpha.example"), QStringLiteral("admin-pass"));
    }
    ~CalibrationCloudTest() override { qunsetenv("COMPUTERNAME"); }

    // Runs a task on the clock, a millisecond at a time, letting every cloud call finish
    // before the clock moves on.
    void run(QCoro::Task<> task) {
        const auto outcome = test::runOnClock(clock_, std::move(task), [this] {
            QCoreApplication::processEvents();
            calls_->waitForReplies();
        });
        ASSERT_TRUE(outcome.finished);
        ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    }

    // The rows vg-cloud stored, parsed in their order.
    std::vector<nlohmann::ordered_json> storedRecords() {
        std::vector<nlohmann::ordered_json> rows;
        for (const QByteArray& row : rig_.cloud.server().registry().calibrationRows())
            rows.push_back(nlohmann::ordered_json::parse(row.toStdString()));
        return rows;
    }

    CalibrationService makeService() {
        auto caller =
            std::make_unique<RestCloudFunctionCaller>(rig_.urls(), rig_.auth(), HttpClient(clock_),
                                                      RestCloudFunctionCaller::calibrationLog());
        auto counted = std::make_unique<CallsOnTheirWay>(std::move(caller));
        calls_ = counted.get();
        return CalibrationService(std::move(counted), clock_);
    }

    test::ManualClock clock_;
    test::AccountRig rig_{clock_, test::CloudServer::defaultSeed(),
                          test::AccountRig::Parts::sessionOnly};
    CallsOnTheirWay* calls_ = nullptr;
    CalibrationService service_ = makeService();
    test::SimulatedSerialPortEnumerator ports_;
};

TEST_F(CalibrationCloudTest, SetOnTheManualTabRecordsTheGainUnderTheWorkflowsSerial) {
    const std::string workflowSerial = "PLATE-R5B1-0825-0001";
    auto peer = std::make_shared<SimulatedDevicePeer>(clock_, SimulatedDevicePeer::plate());
    peer->setNoiseCounts(0);
    peer->setSensitivity({0.8, 1.0, 1.0, 1.0});  // cell 1 reads 20 % low
    ports_.addPort(plateInfo(kDutPort, "PL-R010124-0042"), peer);
    CalibrationTabState state(ports_, service_, clock_, workflowSerial);
    state.attach();
    run(state.connect());
    ASSERT_TRUE(state.isConnected()) << state.statusMessage();
    clock_.advance(500ms);  // the automatic tare, without load
    peer->setChannelLoads({20.011 * kGravity, 0, 0, 0});
    clock_.advance(2s);

    run(state.calibrateChannel(0));
    const int gain = static_cast<int>(state.currentGains()[0]);
    EXPECT_NEAR(gain, 1.25 * 32768, 2);
    EXPECT_EQ(peer->gains()[0], gain);

    const std::vector<nlohmann::ordered_json> records = storedRecords();
    ASSERT_FALSE(records.empty());
    const nlohmann::ordered_json& record = records.back();
    EXPECT_EQ(record.at("serial_number"), workflowSerial);
    EXPECT_EQ(record.at("device_type"), "stadex");
    EXPECT_EQ(record.at("channel"), 0);
    EXPECT_EQ(record.at("gain"), static_cast<double>(gain));
    EXPECT_EQ(record.at("reference_weight"), 20011.0);
    EXPECT_EQ(record.at("user_email"), "admin@alpha.example");
    EXPECT_EQ(record.at("pc_name"), "BENCH-3");
    EXPECT_FALSE(record.contains("method"));

    // The workflow's question afterwards: one channel of four is calibrated.
    test::RunningTask<nlohmann::ordered_json> query(
        service_.getDeviceCalibration(DeviceType::plate, workflowSerial));
    ASSERT_TRUE(query.waitUntilDone());
    EXPECT_EQ(query.value().value("calibrated", true), false);
    EXPECT_EQ(query.value().value("message", ""),
              "Channels of PLATE-R5B1-0825-0001 without a calibration: 2, 3, 4");
    state.disconnect();
}

// A press of Set whose answer is lost after the cloud stored the row (the transport then sends
// the request again by itself), or cut short, stores one row; the next press stores one more.
TEST_F(CalibrationCloudTest, EachPressOfSetStoresOneRowWhateverItsAnswer) {
    for (const char* action : {"lose_reply", "truncate"}) {
        SCOPED_TRACE(action);
        const std::string serial =
            std::string("PLATE-R5B1-0825-00") + (action[0] == 'l' ? "11" : "12");
        auto peer = std::make_shared<SimulatedDevicePeer>(clock_, SimulatedDevicePeer::plate());
        peer->setNoiseCounts(0);
        ports_.removePort(kDutPort);
        ports_.addPort(plateInfo(kDutPort, "PL-R010124-0042"), peer);
        CalibrationTabState state(ports_, service_, clock_, serial);
        state.attach();
        run(state.connect());
        ASSERT_TRUE(state.isConnected()) << state.statusMessage();
        clock_.advance(500ms);
        peer->setChannelLoads({20.011 * kGravity, 0, 0, 0});
        clock_.advance(2s);
        const auto rowsOfSerial = [&] {
            int rows = 0;
            for (const nlohmann::ordered_json& record : storedRecords())
                rows += record.at("serial_number") == serial && record.at("channel") == 0;
            return rows;
        };

        rig_.cloud.addFault(QJsonObject{
            {"path", "/functions/record_channel_calibration"}, {"action", action}, {"times", 1}});
        DebugLog::Capture log;
        run(state.calibrateChannel(0));
        EXPECT_EQ(rowsOfSerial(), 1);
        // A row stored whose answer was cut short is said to be there maybe, not to have failed.
        EXPECT_FALSE(log.contains("Failed to save calibration"));
        run(state.calibrateChannel(0));
        EXPECT_EQ(rowsOfSerial(), 2);
        for (const nlohmann::ordered_json& record : storedRecords())
            EXPECT_FALSE(record.contains("recordKey"));
        state.disconnect();
    }
}

class ReferencePlateCloudTest : public CalibrationCloudTest {
  protected:
    ReferencePlateCloudTest() {
        ports_.addPort(plateInfo(kDutPort, "PL-R010124-0007"), dut_);
        ports_.addPort(plateInfo(kRefPort, "PL-R010124-REF-0001"), ref_);
        dut_->setSensitivity({0.8, 1.0, 1.25, 0.9});
    }

    // The reference lies upside down under the plate: its cell 4 lies under DUT cell 1.
    void load(const std::array<double, 4>& refCells) {
        ref_->setChannelLoads(refCells);
        dut_->setChannelLoads({refCells[3], refCells[2], refCells[1], refCells[0]});
    }

    void calibrate() {
        controller_.detectDevices();
        run(controller_.openPorts());
        ASSERT_EQ(controller_.phase(), Phase::ready);
        load({0, 0, 0, 0});
        run(controller_.tare());
        load({40.0, 45.0, 55.0, 56.2});
        clock_.advance(200ms);
        run(controller_.capture());
        ASSERT_EQ(controller_.phase(), Phase::captured);
        run(controller_.apply());
    }

    // Calibrates with the first record's answer spoilt by the fault `action`: the cloud holds one
    // row per channel.
    void expectOneRowPerChannelWithTheFirstAnswer(const char* action) {
        rig_.cloud.addFault(QJsonObject{
            {"path", "/functions/record_channel_calibration"}, {"action", action}, {"times", 1}});
        const std::size_t before = storedRecords().size();
        calibrate();
        ASSERT_EQ(controller_.phase(), Phase::done) << controller_.errorMessage().value_or("");
        const std::vector<nlohmann::ordered_json> records = storedRecords();
        ASSERT_EQ(records.size(), before + 4);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(records[before + channel].at("channel"), channel);
        controller_.dispose();
    }

    std::shared_ptr<SimulatedDevicePeer> dut_ =
        std::make_shared<SimulatedDevicePeer>(clock_, SimulatedDevicePeer::plate());
    std::shared_ptr<SimulatedDevicePeer> ref_ =
        std::make_shared<SimulatedDevicePeer>(clock_, SimulatedDevicePeer::plate());
    ReferencePlateCalibrationController controller_{ports_, service_, clock_};
};

TEST_F(ReferencePlateCloudTest, AllFourChannelsAreRecordedWithTheirMethod) {
    const std::size_t before = storedRecords().size();
    calibrate();
    ASSERT_EQ(controller_.phase(), Phase::done) << controller_.errorMessage().value_or("");
    const std::vector<nlohmann::ordered_json> records = storedRecords();
    ASSERT_EQ(records.size(), before + 4);
    for (int channel = 0; channel < 4; ++channel) {
        const nlohmann::ordered_json& record = records[before + channel];
        EXPECT_EQ(record.at("serial_number"), "PL-R010124-0007");
        EXPECT_EQ(record.at("channel"), channel);
        EXPECT_EQ(record.at("gain"), static_cast<double>(dut_->gains()[channel]));
        EXPECT_EQ(record.at("reference_weight"), 20011.0);
        EXPECT_EQ(record.at("method"), "reference_plate");
    }
    controller_.dispose();
}

// The cloud stores every row, but the answer to the first is lost on its way back (the transport
// sends that request again by itself): one row per channel all the same, none said to have failed.
TEST_F(ReferencePlateCloudTest, AnAnswerLostAfterTheCloudStoredTheRowLeavesOneRowPerChannel) {
    DebugLog::Capture log;
    expectOneRowPerChannelWithTheFirstAnswer("lose_reply");
    EXPECT_FALSE(log.contains("cloud record failed"));
}

// The first answer is cut short: the row is stored, and the log says that it may have been, not
// that the record failed.
TEST_F(ReferencePlateCloudTest, ARowWhoseAnswerWasCutIsSaidToBeMaybeStored) {
    DebugLog::Capture log;
    expectOneRowPerChannelWithTheFirstAnswer("truncate");
    EXPECT_FALSE(log.contains("cloud record failed"));
    EXPECT_TRUE(
        log.contains("Reference-plate calibration cloud record may have been stored (channel 0): "
                     "its answer was lost: Exception: The cloud function's reply is not JSON. The "
                     "cloud keeps at most one row for it; the next calibration records its own "
                     "rows."));
}

TEST_F(ReferencePlateCloudTest, ARegistryRefusingEveryRecordStillEndsInDone) {
    rig_.cloud.addFault(QJsonObject{{"path", "/functions/record_channel_calibration"},
                                    {"status", 500},
                                    {"body", QJsonObject{{"error", "Registry offline"}}}});
    const std::size_t before = storedRecords().size();
    DebugLog::Capture log;
    calibrate();
    EXPECT_EQ(controller_.phase(), Phase::done) << controller_.errorMessage().value_or("");
    EXPECT_EQ(storedRecords().size(), before);
    EXPECT_EQ(rig_.requestsTo(QStringLiteral("/functions/record_channel_calibration")), 4);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_TRUE(log.contains("Reference-plate calibration cloud record failed (channel " +
                                 std::to_string(channel) + "): Exception: Registry offline"));
    // The gains are in the device all the same.
    EXPECT_NE(dut_->gains(), (std::vector<int>{32768, 32768, 32768, 32768}));
    controller_.dispose();
}

}  // namespace
}  // namespace vg
