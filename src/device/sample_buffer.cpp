/*
 * Queues samples behind a moving head index: of 10 stored samples, dropping 4 only skips them,
 * while dropping 5 also moves the remaining 5 forward.
 */
#include "device/sample_buffer.h"

#include <algorithm>

namespace vg {

void SampleBuffer::push(const ForceSample& sample) {
    storage_.push_back(sample);
    if (size() > maxSize_)
        dropFront(size() - maxSize_);
}

void SampleBuffer::dropFront(std::size_t count) {
    head_ += std::min(count, size());
    if (head_ >= size()) {
        storage_.erase(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

void SampleBuffer::clear() {
    storage_.clear();
    head_ = 0;
}

}  // namespace vg
