#pragma once

#include <utility>

#include "core/debug_log.h"
#include "platform/failure.h"

namespace vg {

// Calls a caller's progress or status callback, if one is set. A failing callback is logged
// under the component and must not turn the operation that reports into a failure.
template <typename Callback, typename... Args>
void callCallback(const Callback& callback, const char* component, Args&&... args) {
    if (!callback)
        return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (...) {
        DebugLog::write(component, "Callback failed: " + currentFailureText());
    }
}

}  // namespace vg
