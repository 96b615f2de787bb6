#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <memory>

#include "device/stadex_meta_data.h"
#include "platform/clock.h"

namespace vg {

class BleConnectionProvider;

// One request of a plate's metadata over Bluetooth: listens to the command replies, sends the
// request and completes with the first five-byte reply. Fails with "Metadata request timed
// out" after one second, "Empty response" for an empty reply or the write's failure; replies of
// another length are logged and waited past. A reply after the request completed is ignored
// and ends the listening.
class StadexMetaDataCompleter {
  public:
    static constexpr std::chrono::milliseconds timeout{1'000};

    StadexMetaDataCompleter(BleConnectionProvider& provider, Clock& clock);

    QCoro::Task<StadexMetaData> readMetaData();

  private:
    struct Request;

    BleConnectionProvider& provider_;
    Clock& clock_;
};

}  // namespace vg
