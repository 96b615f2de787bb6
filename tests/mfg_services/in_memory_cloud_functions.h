#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mfg_services/cloud_function_caller.h"
#include "platform/completion.h"

namespace vg::test {

// The four manufacturing cloud functions kept in memory: a plain implementation of the call
// interface for the services' logic (the HTTP client is tested against vg-cloud). It keeps
// serial-number rows and calibration records as received and answers as the registry does.
class InMemoryCloudFunctions : public CloudFunctionCaller {
  public:
    struct Call {
        std::string functionName;
        nlohmann::ordered_json data;
    };

    QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(std::string functionName,
                                                            nlohmann::ordered_json data) override;

    // A row of the serial-number registry, as if recorded earlier.
    void addSerialRow(const std::string& deviceTypeKey, nlohmann::ordered_json row);

    // Every call received, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<nlohmann::ordered_json>& calibrationRecords() const { return records_; }

    // The next call fails with Failure(message) instead of answering.
    void failNextCall(std::string message) { failure_ = std::move(message); }
    // Every call from now on fails with Failure(message); none: calls are answered again.
    void failEveryCall(std::optional<std::string> message) { everyCallFails_ = std::move(message); }
    // The next call answers with this payload instead of the registry's answer.
    void replyNextCall(nlohmann::ordered_json payload) { reply_ = std::move(payload); }
    // Calls wait until release() while held.
    void hold() { held_ = true; }
    void release();

  private:
    nlohmann::ordered_json answer(const std::string& functionName,
                                  const nlohmann::ordered_json& data);

    std::vector<Call> calls_;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> serialRows_;
    std::vector<nlohmann::ordered_json> records_;
    std::optional<std::string> failure_;
    std::optional<std::string> everyCallFails_;
    std::optional<nlohmann::ordered_json> reply_;
    bool held_ = false;
    std::vector<Completion<bool>> waiting_;
};

}  // namespace vg::test
