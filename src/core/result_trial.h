#pragma once

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/raw_data.h"

namespace vg {

// The base of every stored analysis result (single jump, isometric trial, pogo results,
// balance trial, golf swing): the trial fields every result shares and its force series.
// Results are changed in place by the views (archive flag, comment, tags) and written by
// their own toJson.
class ResultTrial {
  public:
    using Date = vg::Date;

    virtual ~ResultTrial() = default;

    // The path of the result in the cloud database, checked: throws StateError when it is
    // not set or has fewer than 7 parts ("organisations/<org>/athletes/<athlete>/recordings/
    // <recording>/…"). Code that only asks whether a path is set tests storedFirebasePath().
    const std::string& firebasePath() const;
    const std::string& storedFirebasePath() const { return firebasePath_; }
    void setFirebasePath(std::string path) { firebasePath_ = std::move(path); }

    std::optional<std::string> comment;
    std::vector<std::string> tags;
    bool isArchived = false;
    bool importedFromExcelFile = false;
    double sampleRate = 960;                  // of the result's force series, Hz
    std::optional<std::string> pathToRawCsv;  // storage path of the raw-force CSV
    std::optional<std::string> appVersion;
    std::string deviceSerial;
    std::optional<std::string> recordingComment;
    Date date;  // when the result was produced

    // The result's force series, or nullptr. Shared read-only: RawData never changes.
    virtual std::shared_ptr<const RawData> rawData() const { return rawData_; }
    virtual void setRawData(std::shared_ptr<const RawData> rawData) {
        rawData_ = std::move(rawData);
    }

  protected:
    // The stored forms carry a comment only when one was written and the tags only when there
    // are any.
    void writeCommentAndTags(nlohmann::ordered_json& json) const;

    // Stamped with the current time; readers of stored results set `date` afterwards.
    ResultTrial() : ResultTrial(std::chrono::system_clock::now()) {}
    explicit ResultTrial(Date date) : date(date) {}
    ResultTrial(const ResultTrial&) = default;
    ResultTrial& operator=(const ResultTrial&) = default;

  private:
    std::string firebasePath_;
    std::shared_ptr<const RawData> rawData_;
};

}  // namespace vg
