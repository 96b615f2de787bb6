// The GoogleTest main of every suite. Class-wide state of the system (display units, loaded
// metric definitions) is reset after each test so that no test sees another's settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/class_wide_state.h"

namespace {

class ResetClassWideState : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { vg::test::resetClassWideState(); }
};

}  // namespace

int main(int argc, char** argv) {
    // Widget tests draw offscreen wherever they run, also when started by hand without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetClassWideState);
    return RUN_ALL_TESTS();
}
