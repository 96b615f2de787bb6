#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/save_file_chooser.h"
#include "platform/completion.h"

namespace vg::test {

// A save-file dialog that records how it was opened and answers with a path set in advance,
// with a cancel, or, when the test holds the answer back, once answer() is called. The path is
// given back as set: adding the extension and asking before a replace are the real dialog's
// (WidgetDialogHost, tested there and through the saving tabs).
class FakeSaveFileChooser : public SaveFileChooser {
  public:
    struct Request {
        QString title;
        std::optional<QString> startingFolder;
        QString suggestedName;
        QStringList extensions;
    };

    void answerWith(std::optional<QString> path) {
        answer_ = std::move(path);
        holdBack_ = false;
    }
    // The next dialog stays open until answer() is called.
    void holdBack() { holdBack_ = true; }
    void answer(std::optional<QString> path) { pending_.complete(std::move(path)); }

    const std::vector<Request>& requests() const { return requests_; }

    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) override {
        std::optional<QString> folder;
        if (!request.startFolder.isEmpty())
            folder = request.startFolder;
        requests_.push_back(
            {request.title, std::move(folder), request.suggestedName, request.extensions});
        if (!holdBack_)
            co_return answer_;
        co_return co_await pending_;
    }

  private:
    std::optional<QString> answer_;
    bool holdBack_ = false;
    Completion<std::optional<QString>> pending_;
    std::vector<Request> requests_;
};

}  // namespace vg::test
