#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/force_sample.h"

namespace vg {

// A live analysis's copy of the recording's force columns, grown a few samples at a time as they
// come, so that an analysis of the whole recording gets its inputs without a long copy on the UI
// thread. `Columns` has the vectors `cha1` and `cha2`; what a sample adds is the caller's.
template <class Columns>
class GrowingForceColumns {
  public:
    // Copies the samples of recording `recording` (the container's recordingNumber) logged
    // since the last call; `append(columns, sample)` adds one. A copy that a job still shares
    // is left as it is and continued in a new one. A copy of another recording is never
    // continued, whatever its length: the analysis of a recording reads that recording alone.
    template <class Append>
    void copyNew(std::uint64_t recording, const std::vector<ForceSample>& logged, Append append) {
        // Fewer samples than copied cannot belong to the recording copied: start again.
        if (!columns_ || recording != recording_ || logged.size() < copied_) {
            columns_ = std::make_shared<Columns>();
            copied_ = 0;
            recording_ = recording;
        }
        if (logged.size() == copied_)
            return;
        if (columns_.use_count() > 1)
            columns_ = std::make_shared<Columns>(*columns_);
        columns_->cha1.reserve(logged.capacity());
        columns_->cha2.reserve(logged.capacity());
        for (const ForceSample& sample : std::span(logged).subspan(copied_))
            append(*columns_, sample);
        copied_ = logged.size();
    }

    // The copy so far; none before the first copyNew and after clear().
    const std::shared_ptr<Columns>& columns() const { return columns_; }
    // How many samples the copy holds.
    std::size_t copied() const { return copied_; }
    void clear() {
        columns_.reset();
        copied_ = 0;
    }

  private:
    std::shared_ptr<Columns> columns_;
    std::size_t copied_ = 0;
    std::uint64_t recording_ = 0;
};

}  // namespace vg
