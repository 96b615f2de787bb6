#include "platform/crash_report_sink.h"

namespace vg {
namespace {

class NoCrashReports final : public CrashReportSink {
  public:
    void report(Report) override {}
};

}  // namespace

QCoro::Task<> CrashReportSink::reportAndWait(Report report) {
    this->report(std::move(report));
    co_return;
}

CrashReportSink& CrashReportSink::none() {
    static NoCrashReports sink;
    return sink;
}

}  // namespace vg
