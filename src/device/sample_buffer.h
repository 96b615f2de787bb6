#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "core/force_sample.h"

namespace vg {

// A first-in first-out run of samples, readable as one contiguous span (oldest first). Adding
// and dropping are amortised O(1): dropped samples are only skipped, and the live part moves
// to the front once the skipped part is as long as it. With a maximum size, adding to a full
// buffer drops the oldest sample.
class SampleBuffer {
  public:
    static constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

    explicit SampleBuffer(std::size_t maxSize = unbounded) : maxSize_(maxSize) {}

    void push(const ForceSample& sample);
    void dropFront(std::size_t count);
    void clear();

    std::span<const ForceSample> samples() const { return {storage_.data() + head_, size()}; }
    std::span<ForceSample> mutableSamples() { return {storage_.data() + head_, size()}; }
    std::size_t size() const { return storage_.size() - head_; }
    bool empty() const { return size() == 0; }
    const ForceSample& front() const { return storage_[head_]; }
    const ForceSample& back() const { return storage_.back(); }

  private:
    std::vector<ForceSample> storage_;
    std::size_t head_ = 0;
    std::size_t maxSize_;
};

}  // namespace vg
