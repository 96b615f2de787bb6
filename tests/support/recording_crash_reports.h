#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/crash_report_sink.h"

namespace vg::test {

// A crash-report sink that keeps every report, for tests of what the device link reports.
class RecordingCrashReports : public CrashReportSink {
  public:
    void report(Report report) override { reports.push_back(std::move(report)); }

    // The value of a context entry of a report, none when it has no such entry.
    static std::optional<std::string> contextOf(const Report& report, const std::string& key) {
        for (const auto& [k, v] : report.context) {
            if (k == key)
                return v;
        }
        return std::nullopt;
    }

    std::vector<Report> reports;
};

}  // namespace vg::test
