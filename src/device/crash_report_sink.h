#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vg {

// Where the device link sends the failures that deserve a crash report (a scan that cannot
// start, a hub whose own serial cannot be read). The application forwards them to its
// crash-report client; tests record them.
class CrashReportSink {
  public:
    struct Report {
        // The failure's kind, as the report names it ("BridgeSerialReadFailedException").
        std::string type;
        // Its text.
        std::string message;
        // Context entries sent with this report only ("context" = "BLE start scan error").
        std::vector<std::pair<std::string, std::string>> context;
    };

    virtual ~CrashReportSink() = default;

    // Files the report; returns at once and never fails.
    virtual void report(Report report) = 0;

    // A sink that drops every report: for a build without crash reporting.
    static CrashReportSink& none();
};

}  // namespace vg
