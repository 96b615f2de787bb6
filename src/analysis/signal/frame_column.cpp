/*
 * Builds and cuts read-only columns over a shared buffer. The vector constructor creates the
 * buffer; a slice copies the shared pointer and sets its own start and length, so a slice of a
 * slice still refers to the first buffer. Empty columns hold no buffer.
 */
#include "analysis/signal/frame_column.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vg {

FrameColumn::FrameColumn(std::vector<double> values) {
    if (values.empty())
        return;
    storage_ = std::make_shared<const std::vector<double>>(std::move(values));
    begin_ = storage_->data();
    size_ = storage_->size();
}

FrameColumn::FrameColumn(std::initializer_list<double> values)
    : FrameColumn(std::vector<double>(values)) {}

double FrameColumn::operator[](std::size_t i) const {
    if (i >= size_) {
        throw std::out_of_range("Index " + std::to_string(i) + " is outside a column of " +
                                std::to_string(size_) + " entries");
    }
    return begin_[i];
}

FrameColumn FrameColumn::slice(std::size_t from, std::size_t to) const {
    // Clipping from first keeps the bounds in the order std::clamp requires. On 5 entries,
    // slice(8, 3) becomes 5 and 5, an empty column.
    from = std::min(from, size_);
    to = std::clamp(to, from, size_);
    FrameColumn part;
    if (from == to)
        return part;
    part.storage_ = storage_;
    part.begin_ = begin_ + from;
    part.size_ = to - from;
    return part;
}

bool FrameColumn::sharesStorageWith(const FrameColumn& other) const {
    // Two empty columns share nothing here, though sameViewAs reports them as the same view.
    return storage_ != nullptr && storage_ == other.storage_;
}

bool FrameColumn::sameViewAs(const FrameColumn& other) const {
    return storage_ == other.storage_ && begin_ == other.begin_ && size_ == other.size_;
}

}  // namespace vg
