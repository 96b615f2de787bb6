#pragma once

namespace vg::test {

// Restores every class-wide setting of the system to its start-up value.
void resetClassWideState();

}  // namespace vg::test
