#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/available_usb_device.h"
#include "mfg_services/reference_gain_result.h"
#include "mfg_services/reference_plate_calibration_phase.h"
#include "mfg_services/stadex_read_write_session.h"
#include "platform/completion.h"

namespace vg {

class CalibrationService;
class Clock;
class SerialPortEnumerator;

// The state of a reference-plate calibration: a plate under calibration (the DUT) lies on an
// upside-down reference plate; after a tare without load and a capture with a test weight,
// the reference plate's forces give each DUT channel its target, and the DUT's gains are
// corrected, written, read back and recorded in the cloud. The screen observes changed() and
// calls the operations.
//
// Operations never fail to their caller: outcomes show in phase(), errorMessage() and the
// fields. An operation started by the screen may be left running: it checks, after every
// wait, that the controller still exists and that its connections are still the current
// ones, and otherwise stops without touching the controller (an opening then closes the
// connections it made). Exchanges with the DUT (opening, apply, resetGains, refreshGains)
// share one port, so they take turns: apply and resetGains wait for the running one,
// refreshGains does nothing while another runs.
class ReferencePlateCalibrationController : public QObject {
    Q_OBJECT

  public:
    using Gains = std::array<double, 4>;
    using Readings = std::array<double, 4>;

    static constexpr double defaultGain = 32768.0;
    static constexpr double initialReferenceWeightKg = 20.011;
    static constexpr std::chrono::milliseconds defaultTareWindow{500};
    static constexpr std::chrono::milliseconds defaultCaptureWindow{1000};
    // How long a plate may take to answer its gain request, and to stream, after opening.
    static constexpr std::chrono::milliseconds startUpDeadline{10'500};
    static constexpr std::chrono::milliseconds gainRetryInterval{500};

    ReferencePlateCalibrationController(const SerialPortEnumerator& ports,
                                        CalibrationService& calibrationService, Clock& clock,
                                        QObject* parent = nullptr);
    // Disposes.
    ~ReferencePlateCalibrationController() override;

    const std::vector<AvailableUsbDevice>& referenceDevices() const { return referenceDevices_; }
    const std::vector<AvailableUsbDevice>& dutDevices() const { return dutDevices_; }
    const std::optional<std::string>& selectedDutPort() const { return selectedDutPort_; }
    const std::optional<std::string>& selectedRefPort() const { return selectedRefPort_; }
    void setSelectedDutPort(std::optional<std::string> port);
    void setSelectedRefPort(std::optional<std::string> port);
    const std::shared_ptr<StadexReadWriteSession>& dutConnection() const { return dutConnection_; }
    const std::shared_ptr<StadexReadSession>& refConnection() const { return refConnection_; }
    const std::optional<std::string>& dutSerial() const { return dutSerial_; }
    ReferencePlateCalibrationPhase phase() const { return phase_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    Gains currentGains() const { return currentGains_; }
    const std::optional<Readings>& dutTareOffsets() const { return dutTareOffsets_; }
    const std::optional<Readings>& refTareOffsets() const { return refTareOffsets_; }
    double referenceWeightKg() const { return referenceWeightKg_; }
    void setReferenceWeightKg(double kilograms);
    const std::optional<std::vector<ReferenceGainResult>>& preview() const { return preview_; }
    bool gainsRefreshing() const { return gainsRefreshing_; }
    // An exchange with the DUT runs (opening, apply, resetGains or refreshGains).
    bool dutExchangeRunning() const { return dutExchangeRunning_; }

    // Lists the plates of the system: reference plates (by serial) and the others.
    void detectDevices();
    // When the last detection ended (also one that could not list the ports).
    const std::optional<QDateTime>& lastDetectionAt() const { return lastDetectionAt_; }
    QCoro::Task<> openPorts();
    QCoro::Task<> tare(std::chrono::milliseconds window = defaultTareWindow);
    QCoro::Task<> capture(std::chrono::milliseconds window = defaultCaptureWindow);
    QCoro::Task<> apply();
    QCoro::Task<> resetGains();
    QCoro::Task<> refreshGains();
    // Disconnects; the device lists and the chosen ports stay.
    void reset();
    // Closes both connections and stops notifying; operations still running stop at their
    // next step.
    void dispose();

  signals:
    void changed();

  private:
    // Gives the DUT's turn back when the exchange that holds it ends.
    class DutTurn {
      public:
        explicit DutTurn(QPointer<ReferencePlateCalibrationController> owner)
            : owner_(std::move(owner)) {}
        DutTurn(const DutTurn&) = delete;
        DutTurn& operator=(const DutTurn&) = delete;
        ~DutTurn();

      private:
        QPointer<ReferencePlateCalibrationController> owner_;
    };

    // Whether an operation begun in `generation` may still change the controller.
    static bool isCurrent(const QPointer<ReferencePlateCalibrationController>& self,
                          std::uint64_t generation);
    // Waits until no other exchange runs and takes the turn; false when the controller went
    // meanwhile.
    static QCoro::Task<bool> takeDutTurn(QPointer<ReferencePlateCalibrationController> self);
    void endDutTurn();

    QCoro::Task<std::optional<std::vector<int>>> readGainsWithRetry(
        std::shared_ptr<StadexReadWriteSession> dut, std::uint64_t generation);
    QCoro::Task<bool> waitForFirstFrames(std::shared_ptr<StadexReadSession> dut,
                                         std::shared_ptr<StadexReadSession> ref);
    QCoro::Task<bool> writeDutGains(std::shared_ptr<StadexReadWriteSession> dut,
                                    std::vector<std::pair<int, int>> channelGains,
                                    std::uint64_t generation);
    QCoro::Task<> recordPreview(std::vector<ReferenceGainResult> preview,
                                std::optional<std::string> serial, double referenceGrams,
                                std::optional<Readings> tareOffsets);

    // A plate whose port goes ends both connections with an error that says which plate
    // went: nothing may go on as if it were there.
    void watchForLoss(StadexReadSession& connection, std::string plate, std::uint64_t generation);
    void losePlate(const std::string& plate, const std::string& port, std::uint64_t generation);

    void setPhase(ReferencePlateCalibrationPhase phase);
    void fail(const std::string& message);
    void closeConnections();
    void notify();

    const SerialPortEnumerator& ports_;
    CalibrationService& calibrationService_;
    Clock& clock_;
    std::optional<QDateTime> lastDetectionAt_;

    std::vector<AvailableUsbDevice> referenceDevices_;
    std::vector<AvailableUsbDevice> dutDevices_;
    std::optional<std::string> selectedDutPort_;
    std::optional<std::string> selectedRefPort_;
    std::shared_ptr<StadexReadWriteSession> dutConnection_;
    std::shared_ptr<StadexReadSession> refConnection_;
    std::optional<std::string> dutSerial_;
    ReferencePlateCalibrationPhase phase_ = ReferencePlateCalibrationPhase::selectingPorts;
    std::optional<std::string> errorMessage_;
    Gains currentGains_{defaultGain, defaultGain, defaultGain, defaultGain};
    std::optional<Readings> dutTareOffsets_;
    std::optional<Readings> refTareOffsets_;
    double referenceWeightKg_ = initialReferenceWeightKg;
    std::optional<std::vector<ReferenceGainResult>> preview_;
    bool gainsRefreshing_ = false;

    // Moves on whenever the connections are closed: operations of earlier connections stop.
    std::uint64_t generation_ = 0;
    bool dutExchangeRunning_ = false;
    std::deque<Completion<bool>> dutTurnWaiters_;
    bool disposed_ = false;
};

}  // namespace vg
