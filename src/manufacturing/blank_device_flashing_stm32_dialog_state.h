#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/periodic_timer.h"

namespace vg {

class Clock;
class SerialPortEnumerator;
struct SerialPortInfo;

// Waits for a power-cycled STM32 device: remembers the serial ports present at the start and
// polls every 500 ms until a CP210x (10C4:EA60) or FTDI (0403:6015) bridge shows up on a port
// that is not among them. A bridge present from the start counts only after its port has
// vanished (the baseline then shrinks) and come back. After a detection it counts 2, 1, 0 a
// second apart and then finishes with true; cancel finishes with false.
class BlankDeviceFlashingStm32DialogState : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds pollInterval{500};
    static constexpr std::chrono::milliseconds countdownInterval{1000};

    BlankDeviceFlashingStm32DialogState(const SerialPortEnumerator& ports, Clock& clock,
                                        QObject* parent = nullptr);

    bool deviceDetected() const { return deviceDetected_; }
    int countdown() const { return countdown_; }
    const QStringList& initialPorts() const { return initialPorts_; }
    bool isPolling() const { return polling_.isActive(); }

    // Takes the baseline and starts polling.
    void startPolling();
    // Stops both timers and finishes with false; nothing after a detection.
    void cancel();
    // Stops both timers without finishing (the dialog went away).
    void stop();

    // The bridge's name in the log for these ids ("CP210x", "FTDI"); none for any other.
    static std::optional<QString> bridgeName(const SerialPortInfo& port);

  signals:
    void changed();
    void finished(bool detected);

  private:
    QStringList currentPorts(std::vector<SerialPortInfo>* infos) const;
    void checkForNewDevice();
    void onDeviceDetected();
    void tick();

    const SerialPortEnumerator& ports_;
    PeriodicTimer polling_;
    PeriodicTimer countdownTimer_;
    bool deviceDetected_ = false;
    int countdown_ = 0;
    QStringList initialPorts_;
};

}  // namespace vg
