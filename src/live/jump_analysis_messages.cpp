#include "live/jump_analysis_messages.h"

#include <chrono>
#include <exception>

#include "analysis/signal/csv_helper.h"
#include "core/errors.h"

namespace vg {

namespace {

using Json = nlohmann::ordered_json;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::shared_ptr<SingleJumpResult> recordOf(const Json& map, std::int64_t jumpIndex,
                                           const JumpRecordStamp& stamp) {
    return std::make_shared<SingleJumpResult>(
        SingleJumpResult::fromJson(map, jumpIndex, stamp.singlePlate, stamp.deviceSerial,
                                   stamp.appVersion, stamp.sampleRate, stamp.date));
}

std::string describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

WindowAnalysisReply analyseJumpWindow(const WindowAnalysisRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    WindowAnalysisReply reply;
    reply.generation = request.generation;
    const FrameColumn& time = request.frame.time();
    if (!time.empty()) {
        reply.startTime = time.data()[0];
        reply.endTime = time.data()[time.size() - 1];
    }
    try {
        JumpAnalyser analyser;
        analyser.loadData(request.frame);
        analyser.setParameters(request.zeroCorrection, request.sampleRate, request.sjThreshold);
        analyser.runAnalysis(std::nullopt, request.minPeakHeight);
        const std::vector<Json> maps = analyser.takeResults();
        reply.resultCount = maps.size();
        reply.usedPeakHeight = analyser.usedPeakHeight();
        // A window without candidates reports no height: the analyser keeps the last run's,
        // and this analyser has had no other.
        for (const Json& map : maps)
            reply.jumps.push_back(recordOf(map, 0, request.stamp));
    } catch (...) {
        reply.jumps.clear();
        reply.error = describe(std::current_exception());
    }
    reply.workerMilliseconds = millisecondsSince(start);
    return reply;
}

FullAnalysisReply analyseJumpRecording(const FullAnalysisRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    FullAnalysisReply reply;
    reply.generation = request.generation;
    try {
        JumpAnalyser analyser;
        analyser.setParameters(request.zeroCorrection, request.stamp.sampleRate,
                               request.sjThreshold);
        if (!request.forces)
            throw StateError("No data loaded for analysis");
        // The frame the recording's raw-force CSV reads back as, built straight from the
        // columns: writing and parsing megabytes of text would double the wait for results.
        analyser.loadData(
            CSVHelper::loadDataFromColumns(*request.forces, request.stamp.sampleRate));
        analyser.runAnalysis(request.overrides);
        const std::vector<Json> maps = analyser.takeResults();
        for (std::size_t i = 0; i < maps.size(); ++i) {
            auto record = recordOf(maps[i], static_cast<std::int64_t>(i), request.stamp);
            // The user's choice is keyed by the analysis's own index of the jump, which
            // differs from the list position after a jump that gave no result.
            record->plotAnnotations.jumpTypeWasOverridden =
                record->detectedJumpIndex && request.overrides.contains(*record->detectedJumpIndex);
            reply.jumps.push_back(std::move(record));
        }
    } catch (...) {
        reply.jumps.clear();
        reply.error = describe(std::current_exception());
    }
    reply.workerMilliseconds = millisecondsSince(start);
    return reply;
}

}  // namespace vg
