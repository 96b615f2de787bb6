/*
 * Supplies the sink that discards reports, as one function-local static that its callers share by
 * reference.
 */
#include "device/crash_report_sink.h"

namespace vg {
namespace {

class NoCrashReports final : public CrashReportSink {
  public:
    void report(Report) override {}
};

}  // namespace

CrashReportSink& CrashReportSink::none() {
    static NoCrashReports sink;
    return sink;
}

}  // namespace vg
