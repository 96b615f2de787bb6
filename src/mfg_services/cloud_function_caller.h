#pragma once

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <string>

namespace vg {

// Whether a failed cloud-function call may have reached the function and been acted on: its
// answer was lost (cut short, not JSON, later than the call waits) or its connection broke after
// the request could have been delivered. A refusal, an error status and a call never sent are
// known outcomes.
bool cloudMayHaveActed(const std::exception_ptr& failure);

// The call of one cloud function: POST to the cloud-functions base URL + "/" + the function
// name with the body {"data": data} and the signed-in user's identity token; the result is
// the reply payload (the reply's "result" member when it has one, else the whole reply), an
// object. Failures carry the texts the screens show ("User not authenticated", "Permission
// denied. …", a time-out after 30 seconds, …). The serial-number and calibration services
// reach the cloud only through this.
class CloudFunctionCaller {
  public:
    virtual ~CloudFunctionCaller() = default;

    virtual QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(
        std::string functionName, nlohmann::ordered_json data) = 0;
};

}  // namespace vg
