// The GoogleTest main of every suite. Class-wide state of the system (display units, loaded
// metric definitions) is reset after each test so that no test sees another's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/class_wide_state.h"

namespace {

class ResetClassWideState : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { vg::test::resetClassWideState(); }
};

// Qt's file dialogs keep their sidebar width, history and view in QtProject.conf of the user's
// configuration folder, and read them back when the next dialog opens. Each test process gets a
// configuration folder of its own, removed at its end: no test sees what another test, an
// earlier run or the developer's own Qt programs left there, and none is left in the user's.
class OwnConfigFolder {
  public:
    OwnConfigFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vigrant-test-config-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            setenv("XDG_CONFIG_HOME", folder_.c_str(), /*overwrite=*/1);
        }
    }
    ~OwnConfigFolder() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    OwnConfigFolder(const OwnConfigFolder&) = delete;
    OwnConfigFolder& operator=(const OwnConfigFolder&) = delete;

  private:
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
    // Widget tests draw offscreen wherever they run, also when started by hand without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    const OwnConfigFolder config;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetClassWideState);
    return RUN_ALL_TESTS();
}
