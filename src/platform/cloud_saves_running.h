#pragma once

#include <cstddef>

namespace vg {

// The cloud saves under way as the questions before a restart, a clear and a shutdown tell of
// them. A save of an earlier recording runs on while the next one is recorded or after the
// data was cleared: starting over or clearing leaves it running, but closing the application
// ends it as it ends one of the recording held.
struct CloudSavesRunning {
    // A save of the recording the container holds is under way.
    bool ofRecordingHeld = false;
    // The recordings whose saves are under way, that one included.
    std::size_t recordings = 0;
};

}  // namespace vg
