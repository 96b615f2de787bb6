#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "mfg_services/stadex_read_session.h"

namespace vg {

// A plate read connection that can also read the plate's ADC gains. Its caller writes gains
// itself with gainCommunicator().setAdcGain() on port(), with streaming stopped.
class StadexReadWriteSession : public StadexReadSession {
    Q_OBJECT

  public:
    StadexReadWriteSession(std::string portName, const SerialPortEnumerator& ports, Clock& clock,
                           QObject* parent = nullptr);

    // The gains in channel order (four, or one), none without a well-formed reply (the
    // exchange never fails for the device's sake); the not-open StateError when closed.
    QCoro::Task<std::optional<std::vector<int>>> requestAllAdcGains();

    const UsbDeviceCommunicator& gainCommunicator() const { return gainCommunicator_; }

  private:
    UsbDeviceCommunicator gainCommunicator_;
};

}  // namespace vg
