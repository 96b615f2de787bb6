#pragma once

#include <string>

#include "synthetic/synthetic_jump.h"

namespace vg::test {

// The raw-force CSV a finished recording is stored as (one or two plate columns).
std::string csvOf(const synthetic::SyntheticRecording& recording);

}  // namespace vg::test
