/*
 * Stores the request, then gives the preset answer, which stays for later calls too.
 */
#include "support/recording_save_file_chooser.h"

namespace vg::test {

QCoro::Task<std::optional<QString>> RecordingSaveFileChooser::chooseSaveFile(
    SaveFileRequest request) {
    requests_.push_back(std::move(request));
    co_return answer_;
}

}  // namespace vg::test
