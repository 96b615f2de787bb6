#pragma once

#include <QMetaType>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "core/csv_export_utils.h"
#include "core/date.h"
#include "core/device_type.h"
#include "core/single_jump_result.h"

namespace vg {

// The messages between the live jump analysis and its worker. Every field is a value the
// sender gives up: frames share only read-only columns, results are handed over whole, and
// neither side keeps a reference to what it sent. Each request carries the generation of the
// provider's state it was cut from; the reply echoes it, and a reply of an older generation
// is dropped.

// What every jump record built from an analysis is stamped with.
struct JumpRecordStamp {
    bool singlePlate = false;
    std::string deviceSerial;
    std::string appVersion;
    double sampleRate = 960;
    Date date;
};

// One 6-second window of the growing recording.
struct WindowAnalysisRequest {
    std::uint64_t generation = 0;
    DataFrame frame = DataFrame::empty();
    std::optional<double> minPeakHeight;
    double sampleRate = 960;
    double sjThreshold = 5.0;
    bool zeroCorrection = true;
    JumpRecordStamp stamp;
};

struct WindowAnalysisReply {
    std::uint64_t generation = 0;
    // The jumps of the window, as records (jump index 0).
    std::vector<std::shared_ptr<SingleJumpResult>> jumps;
    // How many result maps the analysis gave (the records above, one each).
    std::size_t resultCount = 0;
    // The peak height the analysis used; none when it found no jump candidate.
    std::optional<double> usedPeakHeight;
    // The sample times of the window's first and last sample.
    double startTime = 0;
    double endTime = 0;
    // What the analysis threw, instead of results.
    std::optional<std::string> error;
    // Time the worker spent on the window.
    double workerMilliseconds = 0;
};

// The whole recording once logging has stopped: its two force columns, which the worker reads
// as the analysis reads the recording's raw-force CSV (CSVHelper::loadDataFromColumns). The
// columns are shared read-only: nobody changes them once a request holds them.
struct FullAnalysisRequest {
    std::uint64_t generation = 0;
    std::shared_ptr<const ForceColumns> forces;
    JumpTypeOverrides overrides;
    double sjThreshold = 5.0;
    bool zeroCorrection = true;
    JumpRecordStamp stamp;
};

struct FullAnalysisReply {
    std::uint64_t generation = 0;
    // Jump i has jump index i.
    std::vector<std::shared_ptr<SingleJumpResult>> jumps;
    std::optional<std::string> error;
    double workerMilliseconds = 0;
};

// The work itself, pure and callable on any thread. Neither throws: a failure becomes the
// reply's error.
WindowAnalysisReply analyseJumpWindow(const WindowAnalysisRequest& request);
FullAnalysisReply analyseJumpRecording(const FullAnalysisRequest& request);

}  // namespace vg

Q_DECLARE_METATYPE(vg::WindowAnalysisRequest)
Q_DECLARE_METATYPE(vg::WindowAnalysisReply)
Q_DECLARE_METATYPE(vg::FullAnalysisRequest)
Q_DECLARE_METATYPE(vg::FullAnalysisReply)
