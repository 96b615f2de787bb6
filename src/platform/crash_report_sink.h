#pragma once

#include <qcoro/qcorotask.h>
#include <string>
#include <utility>
#include <vector>

namespace vg {

// Where services send the failures that deserve a crash report (a recording that cannot
// start, a scan that cannot start, a hub whose own serial cannot be read). The application's
// crash-report client implements it; tests record the reports.
class CrashReportSink {
  public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    struct Report {
        // The failure's kind, as the report names it ("BridgeSerialReadFailedException").
        std::string type;
        // Its text.
        std::string message;
        // Context entries sent with this report only ("context" = "BLE start scan error").
        Entries context;
        // Tags sent with this report only ("error_stage" = "Setting sample rate").
        Entries tags;
    };

    virtual ~CrashReportSink() = default;

    // Files the report; returns at once and never fails.
    virtual void report(Report report) = 0;
    // Files the report and completes once it has been handed over or given up on; never
    // fails. A sink that sends nothing completes at once.
    virtual QCoro::Task<> reportAndWait(Report report);

    // A sink that drops every report: for a build without crash reporting.
    static CrashReportSink& none();
};

}  // namespace vg
