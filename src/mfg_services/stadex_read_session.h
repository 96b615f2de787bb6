#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "device/usb_device_communicator.h"
#include "mfg_services/serial_port_line_reader.h"
#include "mfg_services/stadex_adc_frame.h"

namespace vg {

class Clock;
class SerialPortEnumerator;

// A read connection to one force plate, outside the device link's own connection: turns the
// plate's sample lines into smoothed four-channel ADC frames, averages frames over a time
// window, and switches the plate to its idle sample rate. Knows nothing of calibration.
//
// Used for one opening: constructed, opened, streamed (started and stopped any number of
// times), closed. Operations that need the port fail with StateError "Session is not open.
// Call open() first." before open() and after close(). Callers keep the connection alive
// (shared ownership) for as long as one of its operations runs.
class StadexReadSession : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* notOpenMessage = "Session is not open. Call open() first.";

    StadexReadSession(std::string portName, const SerialPortEnumerator& ports, Clock& clock,
                      QObject* parent = nullptr);
    ~StadexReadSession() override;

    const std::string& portName() const { return lineReader_.portName(); }

    // Opens the port (failures of the line reader pass through) and starts reading its lines;
    // polling is not started.
    void open();
    // Start and stop polling; nothing is sent to the plate.
    void startStreaming();
    void stopStreaming();
    // Closes the port; no frame is published afterwards. Safe to call twice.
    void close();

    std::array<double, 4> latestFilteredAdc() const { return filteredAdc_; }
    // True from the first accepted sample line on.
    bool hasData() const { return hasData_; }
    // The open port; StateError when there is none.
    std::shared_ptr<SerialPort> port() const;

    // The stop-logging command, then 300 ms.
    QCoro::Task<> stopLogging();
    // The average of the frames that arrive within the window. Fails with StateError "No
    // frames received during capture window (500 ms). Is the device connected and
    // logging?" when none arrive.
    QCoro::Task<std::array<double, 4>> captureAverage(std::chrono::milliseconds window);
    // Stops logging, drains the input twice, sets the idle sample rate and starts logging,
    // so that lines come at the idle rate. Fails with the not-open error when the connection
    // is closed on the way.
    QCoro::Task<> switchToIdleSampleRate();

    // Takes one sample line (what the line reader publishes).
    void handleLine(const std::string& line);

  signals:
    void frameReceived(const StadexAdcFrame& frame);
    // A poll found the port gone (SerialPortLineReader::portLost); streaming has stopped.
    void portLost();

  private:
    Clock& clock_;
    SerialPortLineReader lineReader_;  // a child of the connection
    UsbDeviceCommunicator communicator_;
    QMetaObject::Connection lineSubscription_;
    std::array<double, 4> filteredAdc_{};
    bool hasData_ = false;
};

}  // namespace vg
