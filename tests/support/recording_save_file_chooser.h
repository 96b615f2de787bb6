#pragma once

#include <optional>
#include <vector>

#include "platform/save_file_chooser.h"

namespace vg::test {

// A save-file dialog that shows nothing: it records what it was asked and answers with the
// path set by answerWith(), or as if cancelled (the default).
class RecordingSaveFileChooser : public SaveFileChooser {
  public:
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) override;

    void answerWith(std::optional<QString> path) { answer_ = std::move(path); }

    const std::vector<SaveFileRequest>& requests() const { return requests_; }

  private:
    std::optional<QString> answer_;
    std::vector<SaveFileRequest> requests_;
};

}  // namespace vg::test
