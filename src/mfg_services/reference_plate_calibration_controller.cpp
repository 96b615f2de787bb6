/*
 * Calibrates a DUT plate against a reference plate through coroutines that move a phase from port
 * selection over opening, tare and capture to apply. Each operation on open plates copies the
 * session pointers and the generation; after a wait it changes the controller's results only if
 * isCurrent still holds, because closing the connections raises the generation. Gain exchanges
 * with the DUT take turns through dutExchangeRunning_ and run with its streaming stopped. The
 * order matters: capture needs the offsets that tare stored, and apply needs the preview that
 * capture stored.
 */
#include "mfg_services/reference_plate_calibration_controller.h"

#include <algorithm>
#include <exception>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/text.h"
#include "device/force_conversions.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_device_parser.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/reference_plate_calibration_calculator.h"
#include "mfg_services/reference_plate_identifier.h"
#include "platform/clock.h"
#include "platform/failure.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using Phase = ReferencePlateCalibrationPhase;
using Readings = ReferencePlateCalibrationController::Readings;

// Waited once between the stop command and the first gain write. With the pause below after each
// of four channels, a full write spends 500 + 4 * 300 = 1700 ms in pauses.
constexpr auto kSettleAfterStop = 500ms;
constexpr auto kSettleAfterGainWrite = 300ms;
constexpr const char* kReferencePlateMethod = "reference_plate";

// Each array is in its own plate's channel order; the reference side is put into DUT order only
// later, in capture.
struct PlateAverages {
    Readings dut{};
    Readings ref{};
};

// Both windows run at the same time, so that they cover the same load. Both are awaited to
// their end even when one fails; the DUT's failure is the one passed on.
QCoro::Task<PlateAverages> captureBoth(std::shared_ptr<StadexReadSession> dut,
                                       std::shared_ptr<StadexReadSession> ref,
                                       std::chrono::milliseconds window) {
    // A QCoro task starts when it is created, not when it is awaited, so both windows are under
    // way before the first co_await. Creating the second task after awaiting the first would
    // measure one plate after the other.
    QCoro::Task<Readings> dutWindow = dut->captureAverage(window);
    QCoro::Task<Readings> refWindow = ref->captureAverage(window);
    PlateAverages averages;
    std::exception_ptr failure;
    try {
        averages.dut = co_await std::move(dutWindow);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        averages.ref = co_await std::move(refWindow);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return averages;
}

// Accepts null, and logs a throwing close instead of passing it on, so that trouble with one plate
// does not keep the other from being closed.
void closeQuietly(const std::shared_ptr<StadexReadSession>& connection) {
    if (!connection)
        return;
    try {
        connection->close();
    } catch (...) {
        DebugLog::write("Closing a plate connection failed: " + currentFailureText());
    }
}

// Streaming of the DUT starts again on every way out of an exchange.
class RestartStreaming {
  public:
    explicit RestartStreaming(std::shared_ptr<StadexReadWriteSession> dut) : dut_(std::move(dut)) {}
    RestartStreaming(const RestartStreaming&) = delete;
    RestartStreaming& operator=(const RestartStreaming&) = delete;
    ~RestartStreaming() { dut_->startStreaming(); }

  private:
    // Shared ownership keeps the session alive until the restart, even when the controller has
    // dropped its own pointer during the exchange.
    std::shared_ptr<StadexReadWriteSession> dut_;
};

std::string flagText(bool flag) {
    return flag ? "true" : "false";
}

// The plate the system lists at a port now, against the one the detection listed there.
struct PlateAtPort {
    bool asListed = false;
    std::string serialNow;
};

// A port missing from a listing counts as an empty serial; listingStillHolds decides whether the
// two serials still stand for the same plate.
PlateAtPort plateAt(const std::vector<AvailableUsbDevice>& detected,
                    const std::vector<AvailableUsbDevice>& listedNow, const std::string& port) {
    const std::optional<AvailableUsbDevice> listed = listedAt(detected, port);
    const std::optional<AvailableUsbDevice> now = listedAt(listedNow, port);
    std::string serialNow = now ? now->serialNumber() : "";
    // Braces evaluate their elements from left to right, so the comparison has read serialNow
    // before the move takes its text. Swapping the members of PlateAtPort would break this.
    return {listingStillHolds(listed ? listed->serialNumber() : "", serialNow),
            std::move(serialNow)};
}

std::string notListedText(const std::string& port, const std::string& plate) {
    return "The device at " + port + " is not the " + plate +
           " listed. Detect the plates again, then connect both plates.";
}

}  // namespace

ReferencePlateCalibrationController::ReferencePlateCalibrationController(
    const SerialPortEnumerator& ports, CalibrationService& calibrationService, Clock& clock,
    QObject* parent)
    : QObject(parent), ports_(ports), calibrationService_(calibrationService), clock_(clock) {}

ReferencePlateCalibrationController::~ReferencePlateCalibrationController() {
    dispose();
}

// Hands the turn on at every exit of an exchange, exceptions included, and does nothing once the
// owner is gone.
ReferencePlateCalibrationController::DutTurn::~DutTurn() {
    if (owner_)
        owner_->endDutTurn();
}

// Takes a guarded pointer because the controller may have been deleted during a wait, so self is
// tested before its members are read. An operation begun at generation 3 is left behind as soon as
// closeConnections makes it 4.
bool ReferencePlateCalibrationController::isCurrent(
    const QPointer<ReferencePlateCalibrationController>& self, std::uint64_t generation) {
    return self && !self->disposed_ && self->generation_ == generation;
}

// Waits until no other exchange with the DUT is running. After true the caller holds the turn and
// must create a DutTurn to give it back, or later exchanges wait forever; after false no turn is
// held.
QCoro::Task<bool> ReferencePlateCalibrationController::takeDutTurn(
    QPointer<ReferencePlateCalibrationController> self) {
    // A loop, because being woken is not yet having the turn: endDutTurn clears the flag first and
    // wakes the waiter later, and another exchange may take the flag in between. The waiter then
    // queues again at the back.
    while (self && !self->disposed_ && self->dutExchangeRunning_) {
        Completion<bool> turn;
        self->dutTurnWaiters_.push_back(turn);
        co_await turn;
    }
    if (!self || self->disposed_)
        co_return false;
    self->dutExchangeRunning_ = true;
    co_return true;
}

void ReferencePlateCalibrationController::endDutTurn() {
    dutExchangeRunning_ = false;
    if (dutTurnWaiters_.empty())
        return;
    // The next exchange resumes from the event loop, not inside the one that ends here.
    const Completion<bool> next = dutTurnWaiters_.front();
    // Taken off the queue before it is woken, so that a second end of turn cannot pick the same
    // waiter again.
    dutTurnWaiters_.pop_front();
    // The lambda holds its own copy of the completion and no pointer to the controller, so it can
    // still run after the controller is gone.
    clock_.callAfter(0ms, nullptr, [next] { next.complete(true); });
}

// Takes effect at the next openPorts; sessions already open stay on their ports. Setting the port
// already selected sends no signal.
void ReferencePlateCalibrationController::setSelectedDutPort(std::optional<std::string> port) {
    if (port == selectedDutPort_)
        return;
    selectedDutPort_ = std::move(port);
    notify();
}

void ReferencePlateCalibrationController::setSelectedRefPort(std::optional<std::string> port) {
    if (port == selectedRefPort_)
        return;
    selectedRefPort_ = std::move(port);
    notify();
}

void ReferencePlateCalibrationController::setReferenceWeightKg(double kilograms) {
    if (kilograms == referenceWeightKg_)
        return;
    referenceWeightKg_ = kilograms;
    notify();
}

// Silent after dispose, so operations that finish late do not reach listeners any more.
void ReferencePlateCalibrationController::notify() {
    if (!disposed_)
        emit changed();
}

// Entering a phase other than error drops the old message, so a retry that gets under way also
// clears the last failure.
void ReferencePlateCalibrationController::setPhase(Phase phase) {
    phase_ = phase;
    if (phase != Phase::error)
        errorMessage_.reset();
    notify();
}

// Sets message and phase before the signal, so a listener sees both together. It leaves
// connections and tare offsets alone: after a failed capture the plates can be captured again
// without reopening, and a caller that wants them closed does that first.
void ReferencePlateCalibrationController::fail(const std::string& message) {
    errorMessage_ = message;
    phase_ = Phase::error;
    DebugLog::write("ReferencePlateCalibrationController error: " + message);
    notify();
}

void ReferencePlateCalibrationController::closeConnections() {
    // Raised before the sessions close, so that whatever their closing sets off already finds its
    // generation out of date.
    ++generation_;
    // The members are emptied before the first close, so code reached from there sees no
    // connection instead of a half-closed pair.
    const std::shared_ptr<StadexReadWriteSession> dut = std::exchange(dutConnection_, nullptr);
    const std::shared_ptr<StadexReadSession> ref = std::exchange(refConnection_, nullptr);
    dutSerial_.reset();
    closeQuietly(dut);
    closeQuietly(ref);
}

void ReferencePlateCalibrationController::detectDevices() {
    std::vector<AvailableUsbDevice> devices;
    // Marks the attempt, not the success: the time also moves on when the listing below fails.
    lastDetectionAt_ = clock_.now();
    try {
        const std::vector<SerialPortInfo> listed = ports_.listPorts();
        devices = UsbDeviceParser::extractAllDevices(listed);
    } catch (...) {
        // The lists stay as they were: a failed look at the system is no news about it.
        DebugLog::write("ReferencePlateCalibrationController could not list the serial ports: " +
                        currentFailureText());
        notify();
        return;
    }
    referenceDevices_.clear();
    dutDevices_.clear();
    for (AvailableUsbDevice& device : devices) {
        // The serial number sorts a plate into one of the two lists and is what its calibration is
        // recorded under, so a plate without one is left out.
        if (device.deviceType() != DeviceType::plate || !device.hasSerialNumber())
            continue;
        if (ReferencePlateIdentifier::isReferencePlate(device.serialNumber()))
            referenceDevices_.push_back(std::move(device));
        else
            dutDevices_.push_back(std::move(device));
    }
    // Stale selections go before the automatic ones are made, so a port whose plate is gone can be
    // replaced in the same pass by the only plate left.
    if (selectedDutPort_ && !listedAt(dutDevices_, *selectedDutPort_))
        selectedDutPort_.reset();
    if (selectedRefPort_ && !listedAt(referenceDevices_, *selectedRefPort_))
        selectedRefPort_.reset();
    // Fills an empty selection only, and only when there is no doubt: with two plates listed the
    // choice stays open.
    if (!selectedRefPort_ && referenceDevices_.size() == 1)
        selectedRefPort_ = referenceDevices_.front().portName();
    if (!selectedDutPort_ && dutDevices_.size() == 1)
        selectedDutPort_ = dutDevices_.front().portName();
    notify();
}

// Opens both plates, checks them against the last detection, reads the DUT's gains and waits until
// both deliver data. The sessions stay in local variables until all of this has worked, so tare,
// capture and apply find no connection before then.
QCoro::Task<> ReferencePlateCalibrationController::openPorts() {
    if (!selectedDutPort_ || !selectedRefPort_ || *selectedDutPort_ == *selectedRefPort_) {
        fail("Select two distinct ports for DUT and Reference.");
        co_return;
    }
    // Copied because the selection may change during the waits below, while this opening must stay
    // with the ports it began with.
    const std::string dutPort = *selectedDutPort_;
    const std::string refPort = *selectedRefPort_;
    // Must come before the generation is copied: closing raises it, and a copy taken earlier would
    // make this opening look left behind at its first check.
    closeConnections();
    const std::uint64_t generation = generation_;
    const QPointer<ReferencePlateCalibrationController> self(this);
    setPhase(Phase::opening);
    // An exchange on the previous DUT session may still be winding down after its connection was
    // closed; the new ports are opened only when it has ended.
    if (!co_await takeDutTurn(self))
        co_return;
    const DutTurn turn(self);

    std::shared_ptr<StadexReadWriteSession> dut;
    std::shared_ptr<StadexReadSession> ref;
    // What ends an opening early also closes what it opened.
    const auto abandon = [&dut, &ref] {
        closeQuietly(dut);
        closeQuietly(ref);
    };
    try {
        if (!isCurrent(self, generation))
            co_return;
        dut = std::make_shared<StadexReadWriteSession>(dutPort, ports_, clock_);
        ref = std::make_shared<StadexReadSession>(refPort, ports_, clock_);
        dut->open();
        ref->open();
        // The lists hold what the last detection found, and a plate may have been swapped
        // since for one the system gave the same port name: the DUT's calibration would be
        // recorded under the serial of the plate listed, and the reference would be a plate
        // nobody chose. Nothing is sent to a plate that is not the one listed.
        const std::vector<AvailableUsbDevice> listedNow =
            UsbDeviceParser::extractAllDevices(ports_.listPorts());
        const PlateAtPort dutNow = plateAt(dutDevices_, listedNow, dutPort);
        const PlateAtPort refNow = plateAt(referenceDevices_, listedNow, refPort);
        if (!dutNow.asListed || !refNow.asListed) {
            // The ports are closed before fail sends its signal, so a listener that tries again at
            // once does not meet sessions still open from this attempt.
            abandon();
            fail(dutNow.asListed ? notListedText(refPort, "reference plate")
                                 : notListedText(dutPort, "DUT"));
            co_return;
        }
        co_await dut->switchToIdleSampleRate();
        if (!isCurrent(self, generation))
            co_return abandon();
        co_await ref->switchToIdleSampleRate();
        if (!isCurrent(self, generation))
            co_return abandon();

        // Read before streaming starts; the later gain exchanges stop the stream first for the
        // same quiet line.
        const std::optional<std::vector<int>> gains = co_await readGainsWithRetry(dut, generation);
        if (!isCurrent(self, generation))
            co_return abandon();
        if (!gains) {
            abandon();
            fail(
                "Failed to read current gains from DUT device within 10.5 s. Is the plate "
                "powered and finished booting?");
            co_return;
        }

        dut->startStreaming();
        ref->startStreaming();
        std::shared_ptr<StadexReadSession> dutReader = dut;
        const bool streaming = co_await waitForFirstFrames(std::move(dutReader), ref);
        if (!isCurrent(self, generation))
            co_return abandon();
        if (!streaming) {
            // Built while the sessions are still open, since it asks both of them whether data
            // came in.
            const std::string message =
                "Timed out waiting for data. DUT streaming: " + flagText(dut->hasData()) +
                ", Reference streaming: " + flagText(ref->hasData()) +
                ". Check that both plates are powered and finished "
                "booting.";
            abandon();
            fail(message);
            co_return;
        }

        // An answer shorter than four is filled up with the default: gains for two channels leave
        // indexes 2 and 3 at defaultGain.
        for (std::size_t i = 0; i < currentGains_.size(); ++i)
            currentGains_[i] = i < gains->size() ? (*gains)[i] : defaultGain;
        // No wait follows from here to the ready phase, so no other operation can see the sessions
        // stored while the old tare and preview are still in place.
        dutConnection_ = dut;
        refConnection_ = ref;
        watchForLoss(*dut, "The DUT plate", generation);
        watchForLoss(*ref, "The reference plate", generation);
        // Taken from the listing made after opening, so records go under the serial that was
        // checked against this port.
        dutSerial_ = knownSerialNumber(dutNow.serialNow);
        // Offsets and preview belong to the plates measured before and say nothing about the pair
        // just opened.
        dutTareOffsets_.reset();
        refTareOffsets_.reset();
        preview_.reset();
        setPhase(Phase::ready);
    } catch (...) {
        const std::string failure = currentFailureText();
        abandon();
        // An opening that was overtaken closes its own sessions above but stays silent, so as not
        // to push the newer one into the error phase.
        if (isCurrent(self, generation))
            fail("Failed to open ports: " + failure);
    }
}

void ReferencePlateCalibrationController::watchForLoss(StadexReadSession& connection,
                                                       std::string plate,
                                                       std::uint64_t generation) {
    // Handled from the event loop, not inside the poll that found the port gone: closing the
    // connections destroys the reader that polls.
    connect(&connection, &StadexReadSession::portLost, this,
            [this, plate = std::move(plate), port = connection.portName(), generation] {
                // The generation travels with the delayed call, so a loss reported for an old pair
                // cannot close a pair opened in between.
                clock_.callAfter(0ms, this, [this, plate, port, generation] {
                    losePlate(plate, port, generation);
                });
            });
}

void ReferencePlateCalibrationController::losePlate(const std::string& plate,
                                                    const std::string& port,
                                                    std::uint64_t generation) {
    // When both plates vanish together, the first report closes the pair and raises the
    // generation, and the second ends here.
    if (disposed_ || generation_ != generation)
        return;
    closeConnections();
    dutTareOffsets_.reset();
    refTareOffsets_.reset();
    preview_.reset();
    fail(plate + " was disconnected (" + port +
         " is gone). Plug it in and connect both plates again.");
}

QCoro::Task<std::optional<std::vector<int>>>
ReferencePlateCalibrationController::readGainsWithRetry(std::shared_ptr<StadexReadWriteSession> dut,
                                                        std::uint64_t generation) {
    const QPointer<ReferencePlateCalibrationController> self(this);
    // Taken before the first wait, so the loop does not have to reach through a controller that
    // may be deleted meanwhile.
    Clock& clock = clock_;
    const std::chrono::milliseconds deadline = clock.steadyTime() + startUpDeadline;
    for (;;) {
        dut->port();  // the not-open state error when closed meanwhile
        std::optional<std::vector<int>> gains = co_await dut->requestAllAdcGains();
        if (gains && !gains->empty())
            co_return gains;
        // Ends when the next attempt would begin after the deadline, without sleeping first. The
        // deadline limits when attempts start; a request already under way is not cut short. An
        // empty gain list counts as no answer.
        if (!isCurrent(self, generation) || clock.steadyTime() + gainRetryInterval > deadline)
            co_return std::nullopt;
        co_await clock.sleepFor(gainRetryInterval);
    }
}

QCoro::Task<bool> ReferencePlateCalibrationController::waitForFirstFrames(
    std::shared_ptr<StadexReadSession> dut, std::shared_ptr<StadexReadSession> ref) {
    if (dut->hasData() && ref->hasData())
        co_return true;
    Clock& clock = clock_;
    const Completion<bool> streaming;
    // Owns the two connections below: when this coroutine ends, destroying the receiver
    // disconnects them. It goes before the parameters that hold the sessions, so the raw pointers
    // in the check stay valid for as long as it can be called.
    const auto receiver = std::make_unique<QObject>();
    // Completed from the event loop, not inside the frame's delivery.
    const auto check = [&clock, streaming, dut = dut.get(), ref = ref.get()] {
        // A frame from either plate leads here, but one streaming plate is not enough; both must
        // have data.
        if (dut->hasData() && ref->hasData())
            clock.callAfter(0ms, nullptr, [streaming] { streaming.complete(true); });
    };
    connect(dut.get(), &StadexReadSession::frameReceived, receiver.get(), check);
    connect(ref.get(), &StadexReadSession::frameReceived, receiver.get(), check);
    // The timer is not cancelled when data arrives earlier. It holds its own copy of the
    // completion, so it may fire after this coroutine has returned.
    clock.callAfter(startUpDeadline, nullptr, [streaming] { streaming.complete(false); });
    co_return co_await streaming;
}

QCoro::Task<> ReferencePlateCalibrationController::tare(std::chrono::milliseconds window) {
    // These copies keep both sessions alive through the window, even if closeConnections empties
    // the members meanwhile.
    const std::shared_ptr<StadexReadSession> dut = dutConnection_;
    const std::shared_ptr<StadexReadSession> ref = refConnection_;
    if (!dut || !ref) {
        fail("Not connected.");
        co_return;
    }
    const std::uint64_t generation = generation_;
    const QPointer<ReferencePlateCalibrationController> self(this);
    try {
        const PlateAverages averages = co_await captureBoth(dut, ref, window);
        if (!isCurrent(self, generation))
            co_return;
        // Stored only when both windows succeeded, so the two sets of offsets always come from the
        // same tare; a failed tare leaves the earlier pair in place.
        dutTareOffsets_ = averages.dut;
        refTareOffsets_ = averages.ref;
        // A preview worked out with the old offsets no longer fits, so apply has to wait for a new
        // capture.
        preview_.reset();
        setPhase(Phase::tared);
    } catch (...) {
        if (isCurrent(self, generation))
            fail("Tare failed: " + currentFailureText());
    }
}

QCoro::Task<> ReferencePlateCalibrationController::capture(std::chrono::milliseconds window) {
    const std::shared_ptr<StadexReadSession> dut = dutConnection_;
    const std::shared_ptr<StadexReadSession> ref = refConnection_;
    if (!dut || !ref || !dutTareOffsets_ || !refTareOffsets_) {
        fail("Tare must be performed before capture.");
        co_return;
    }
    const std::uint64_t generation = generation_;
    const QPointer<ReferencePlateCalibrationController> self(this);
    setPhase(Phase::capturing);
    try {
        const PlateAverages averages = co_await captureBoth(dut, ref, window);
        if (!isCurrent(self, generation))
            co_return;
        std::vector<double> dutDeltas;
        std::vector<double> refForces;
        for (std::size_t i = 0; i < averages.dut.size(); ++i) {
            // The load alone, in raw counts: an average of 1500 with a tare of 1200 gives 300. The
            // sign is kept.
            dutDeltas.push_back(averages.dut[i] - (*dutTareOffsets_)[i]);
            // The tare comes off in counts, before the conversion, because both the average and
            // the offset are raw readings.
            refForces.push_back(ForceConversions::rawAdcToNewton(
                DeviceType::plate, averages.ref[i] - (*refTareOffsets_)[i]));
        }
        // The deltas are in DUT order but the forces still in reference order, hence the
        // remapping: the DUT's index 0 is compared with the force at reference index 3.
        preview_ = ReferencePlateCalibrationCalculator::computeNewGains(
            std::vector<double>(currentGains_.begin(), currentGains_.end()), dutDeltas,
            ReferencePlateCalibrationCalculator::remapReferenceReadings(refForces));
        setPhase(Phase::captured);
    } catch (...) {
        if (isCurrent(self, generation))
            fail("Capture failed: " + currentFailureText());
    }
}

QCoro::Task<> ReferencePlateCalibrationController::apply() {
    const std::shared_ptr<StadexReadWriteSession> dut = dutConnection_;
    if (!dut || !preview_) {
        fail("No preview to apply.");
        co_return;
    }
    // A reset or a new tare can clear the member during the waits below, while the read-back must
    // be compared with exactly the gains that were sent.
    const std::vector<ReferenceGainResult> preview = *preview_;
    const std::uint64_t generation = generation_;
    const QPointer<ReferencePlateCalibrationController> self(this);
    setPhase(Phase::applying);
    if (!co_await takeDutTurn(self))
        co_return;
    const DutTurn turn(self);
    // The connection may have been closed while this apply waited for its turn; nothing has been
    // sent yet, so it just ends.
    if (!isCurrent(self, generation))
        co_return;

    try {
        // Created before the stop, so that a failing stop is also followed by a restart. Being
        // declared after the turn it is destroyed first, which brings streaming back before the
        // next exchange is let in.
        const RestartStreaming restart(dut);
        dut->stopStreaming();
        std::vector<std::pair<int, int>> newGains;
        for (const ReferenceGainResult& result : preview)
            newGains.emplace_back(result.channel, result.newGain);
        if (!co_await writeDutGains(dut, newGains, generation))
            co_return;
        const std::optional<std::vector<int>> readBack = co_await dut->requestAllAdcGains();
        if (!isCurrent(self, generation))
            co_return;
        // An answer with fewer gains than were written cannot confirm them all, so it counts as no
        // verification.
        if (!readBack || readBack->size() < preview.size()) {
            fail(
                "Applied new gains but could not verify them afterwards. Please re-run the "
                "calibration.");
            co_return;
        }
        std::vector<std::string> differing;
        for (const ReferenceGainResult& result : preview) {
            const auto channel = static_cast<std::size_t>(result.channel);
            // Channels count from 0 in the data and from 1 in the message: a difference at index 2
            // is reported as channel 3.
            if (channel >= readBack->size() || (*readBack)[channel] != result.newGain)
                differing.push_back(std::to_string(result.channel + 1));
        }
        if (!differing.empty()) {
            fail("Gain write failed on channel(s): " + join(differing, ", ") +
                 ". Re-run the calibration.");
            co_return;
        }
        // Reached only when the read-back matches the preview, so the next capture computes from
        // gains the DUT has confirmed.
        for (std::size_t i = 0; i < currentGains_.size() && i < readBack->size(); ++i)
            currentGains_[i] = (*readBack)[i];

        // Records come last, once the gains are verified. The weight goes over in grams, 5.0 kg as
        // 5000.0. A record that fails is logged inside and still leads to the done phase.
        co_await recordPreview(preview, dutSerial_, referenceWeightKg_ * 1000.0, dutTareOffsets_);
        if (isCurrent(self, generation))
            setPhase(Phase::done);
    } catch (...) {
        if (isCurrent(self, generation))
            fail("Apply failed: " + currentFailureText());
    }
}

// Stops the DUT's logging and writes the gains, one channel at a time (its port must still be
// open for each). False when the operation was left behind meanwhile.
QCoro::Task<bool> ReferencePlateCalibrationController::writeDutGains(
    std::shared_ptr<StadexReadWriteSession> dut, std::vector<std::pair<int, int>> channelGains,
    std::uint64_t generation) {
    const QPointer<ReferencePlateCalibrationController> self(this);
    Clock& clock = clock_;
    co_await dut->stopLogging();
    co_await clock.sleepFor(kSettleAfterStop);
    for (const auto& [channel, gain] : channelGains) {
        // Asked before each channel, so a closed connection stops the sequence there; channels
        // already written keep their new gain.
        if (!isCurrent(self, generation))
            co_return false;
        std::shared_ptr<SerialPort> port = dut->port();
        co_await dut->gainCommunicator().setAdcGain(std::move(port), channel, gain);
        co_await clock.sleepFor(kSettleAfterGainWrite);
    }
    // Asked once more because the connection may have been closed during the last pause.
    co_return isCurrent(self, generation);
}

// Takes what it records as arguments: the gains are in the DUT, so their records are made
// even when the controller goes meanwhile. A failed record is only logged.
QCoro::Task<> ReferencePlateCalibrationController::recordPreview(
    std::vector<ReferenceGainResult> preview, std::optional<std::string> serial,
    double referenceGrams, std::optional<Readings> tareOffsets) {
    // Bound before the first wait, so the loop needs no member of a controller that may be gone by
    // the second channel.
    CalibrationService& service = calibrationService_;
    for (const ReferenceGainResult& result : preview) {
        try {
            // Thrown inside the loop's own try, so a missing serial is logged for each channel and
            // no record is sent.
            if (!serial)
                throw StateError("No serial number of the DUT");
            const double tareOffset =
                tareOffsets ? (*tareOffsets)[static_cast<std::size_t>(result.channel)] : 0.0;
            std::optional<std::string> method = kReferencePlateMethod;
            co_await service.recordChannelCalibration(result.channel, DeviceType::plate, *serial,
                                                      result.newGain, referenceGrams, tareOffset,
                                                      std::move(method));
        } catch (...) {
            const std::string channel = std::to_string(result.channel);
            // An answer lost after the cloud may have stored the row is no failure to record:
            // the row carries its key, so the cloud holds it at most once.
            if (cloudMayHaveActed(std::current_exception()))
                DebugLog::write(
                    "Reference-plate calibration cloud record may have been stored "
                    "(channel " +
                    channel + "): its answer was lost: " + currentFailureText() +
                    ". The cloud keeps at most one row for it; the next calibration "
                    "records its own rows.");
            else
                DebugLog::write("Reference-plate calibration cloud record failed (channel " +
                                channel + "): " + currentFailureText());
        }
    }
}

// Writes the default gain to all four channels and takes over what the DUT then reports. Unlike
// apply it compares nothing and makes no calibration records.
QCoro::Task<> ReferencePlateCalibrationController::resetGains() {
    const std::shared_ptr<StadexReadWriteSession> dut = dutConnection_;
    if (!dut) {
        fail("Not connected.");
        co_return;
    }
    const std::uint64_t generation = generation_;
    const QPointer<ReferencePlateCalibrationController> self(this);
    if (!co_await takeDutTurn(self))
        co_return;
    const DutTurn turn(self);
    if (!isCurrent(self, generation))
        co_return;

    try {
        const RestartStreaming restart(dut);
        dut->stopStreaming();
        std::vector<std::pair<int, int>> defaults;
        for (int channel = 0; channel < 4; ++channel)
            defaults.emplace_back(channel, static_cast<int>(defaultGain));
        if (!co_await writeDutGains(dut, defaults, generation))
            co_return;
        const std::optional<std::vector<int>> readBack = co_await dut->requestAllAdcGains();
        if (!isCurrent(self, generation))
            co_return;
        if (readBack) {
            // Without an answer the known gains stay as they were.
            for (std::size_t i = 0; i < currentGains_.size(); ++i)
                currentGains_[i] = i < readBack->size() ? (*readBack)[i] : defaultGain;
        }
    } catch (...) {
        if (isCurrent(self, generation))
            fail("Reset gains failed: " + currentFailureText());
        co_return;
    }
    // The phase does not change here, so the new gains need a signal of their own.
    notify();
}

QCoro::Task<> ReferencePlateCalibrationController::refreshGains() {
    const std::shared_ptr<StadexReadWriteSession> dut = dutConnection_;
    // Does not queue like the other exchanges: while one is running, the refresh is simply
    // dropped.
    if (!dut || gainsRefreshing_ || dutExchangeRunning_)
        co_return;
    const std::uint64_t generation = generation_;
    const QPointer<ReferencePlateCalibrationController> self(this);
    // No wait lies between the test above and this line, so the flag is certainly free and can be
    // taken without takeDutTurn.
    dutExchangeRunning_ = true;
    const DutTurn turn(self);
    gainsRefreshing_ = true;
    notify();
    {
        // The inner block ends this guard early, so streaming is back on before the closing signal
        // is sent.
        const RestartStreaming restart(dut);
        dut->stopStreaming();
        try {
            const std::optional<std::vector<int>> readBack = co_await dut->requestAllAdcGains();
            if (isCurrent(self, generation) && readBack) {
                for (std::size_t i = 0; i < currentGains_.size() && i < readBack->size(); ++i)
                    currentGains_[i] = (*readBack)[i];
            }
        } catch (...) {
            // A failed refresh is only logged; the phase and the gains shown stay as they were.
            DebugLog::write("refreshGains failed: " + currentFailureText());
        }
    }
    if (!self)
        co_return;
    // Cleared whenever the controller still exists, even if the connection has changed meanwhile;
    // otherwise the flag would block every later refresh.
    gainsRefreshing_ = false;
    notify();
}

// Returns to port selection. Operations still running find their generation out of date and end
// without touching the phase; the detected lists and selected ports are kept.
void ReferencePlateCalibrationController::reset() {
    closeConnections();
    dutTareOffsets_.reset();
    refTareOffsets_.reset();
    preview_.reset();
    errorMessage_.reset();
    setPhase(Phase::selectingPorts);
}

// May run twice, once by a caller and again from the destructor; the second run closes nothing.
// Once disposed_ is set, notify stays silent and no new turn is given out.
void ReferencePlateCalibrationController::dispose() {
    if (!disposed_)
        closeConnections();
    disposed_ = true;
    // Exchanges waiting for their turn resume, find the controller gone and end.
    for (const Completion<bool>& waiter : std::exchange(dutTurnWaiters_, {}))
        clock_.callAfter(0ms, nullptr, [waiter] { waiter.complete(true); });
}

}  // namespace vg

#include "moc_reference_plate_calibration_controller.cpp"
