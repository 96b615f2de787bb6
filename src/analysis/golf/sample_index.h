#pragma once

#include <compare>
#include <cstddef>

namespace vg::golf {

// A sample index that knows what it counts from. The golf analysis works with two kinds that
// must never mix: indexes into the whole recording and indexes counted from the first sample
// of one swing's window. Only SwingWindow converts between them.
template <typename Origin>
class SampleIndex {
  public:
    constexpr explicit SampleIndex(std::ptrdiff_t value) : value_(value) {}

    constexpr std::ptrdiff_t value() const { return value_; }
    // For indexing a series of this origin; the caller has checked the bounds.
    constexpr std::size_t position() const { return static_cast<std::size_t>(value_); }

    constexpr SampleIndex operator+(std::ptrdiff_t samples) const {
        return SampleIndex(value_ + samples);
    }
    constexpr SampleIndex operator-(std::ptrdiff_t samples) const {
        return SampleIndex(value_ - samples);
    }
    friend constexpr std::ptrdiff_t operator-(SampleIndex a, SampleIndex b) {
        return a.value_ - b.value_;
    }
    friend constexpr auto operator<=>(SampleIndex, SampleIndex) = default;

  private:
    std::ptrdiff_t value_;
};

struct RecordingOrigin;
struct WindowOrigin;

// The index of a sample in the whole recording.
using RecordingIndex = SampleIndex<RecordingOrigin>;
// The index of a sample counted from the first sample of a swing's window.
using WindowIndex = SampleIndex<WindowOrigin>;

// The samples analysed for one swing: from `first` to `last` of the recording, both included.
struct SwingWindow {
    RecordingIndex first;
    RecordingIndex last;

    std::size_t size() const { return static_cast<std::size_t>(last - first + 1); }
    RecordingIndex toRecording(WindowIndex index) const { return first + index.value(); }
    WindowIndex toWindow(RecordingIndex index) const { return WindowIndex(index - first); }
    WindowIndex lastInWindow() const { return toWindow(last); }
};

}  // namespace vg::golf
