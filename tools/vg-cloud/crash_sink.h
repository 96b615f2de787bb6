#pragma once

#include <QJsonArray>
#include <QString>

#include "platform/clock.h"
#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"

namespace vg::cloud {

class CloudStore;

// The crash-report sink: POST /api/{project}/events with the DSN's key in the header
// "X-VG-Crash-Key". An event is accepted only under one of the seed's crash keys (none: every
// event is refused, 401), must be a JSON object, is kept in order and answered {"id": …}.
class CrashSink {
  public:
    CrashSink(CloudStore& store, const Clock& clock) : store_(store), clock_(clock) {}

    Reply handle(const IncomingRequest& request, const QString& project) const;

    // The events received, oldest first, as they were sent.
    QJsonArray events() const;

  private:
    CloudStore& store_;
    const Clock& clock_;
};

}  // namespace vg::cloud
