#pragma once

#include <cstddef>
#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#define VG_MEMORY_PAGE_HINTS 1
#endif

// Hints to the system about memory that is about to be filled: large buffers (a recording's
// room, the columns of a long recording) cost far more in first-touch page faults than in
// the writing itself when every 4-KB page is faulted in on its own, and more again on a
// virtual machine. Both hints are advice: where the system declines, memory behaves as
// before, and systems without them (Windows) go without.
namespace vg::memory_pages {

namespace detail {

// Gives the advice for the whole pages inside [begin, begin + bytes), if there are any.
inline void advise([[maybe_unused]] void* begin, [[maybe_unused]] std::size_t bytes,
                   [[maybe_unused]] int advice) {
#if defined(VG_MEMORY_PAGE_HINTS)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, advice);
#endif
}

}  // namespace detail

// Asks for large pages (2 MB on x86-64) behind the range where it holds whole ones: one
// fault per large page instead of one per 4-KB page.
inline void preferLargePages([[maybe_unused]] void* begin, [[maybe_unused]] std::size_t bytes) {
#if defined(VG_MEMORY_PAGE_HINTS) && defined(MADV_HUGEPAGE)
    detail::advise(begin, bytes, MADV_HUGEPAGE);
#endif
}

// Brings the pages of the range into memory now, in one call, instead of on first use.
inline void faultIn([[maybe_unused]] void* begin, [[maybe_unused]] std::size_t bytes) {
#if defined(VG_MEMORY_PAGE_HINTS) && defined(MADV_POPULATE_WRITE)
    detail::advise(begin, bytes, MADV_POPULATE_WRITE);
#endif
}

}  // namespace vg::memory_pages
