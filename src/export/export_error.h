#pragma once

#include <stdexcept>
#include <string>

namespace vg {

// A failure of the workbook export that the user reads as it stands: its text is
// "Exception: " followed by the message ("Exception: Path not found").
class ExportError : public std::runtime_error {
  public:
    explicit ExportError(const std::string& message)
        : std::runtime_error("Exception: " + message), message_(message) {}

    // The message without the "Exception: " prefix.
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

}  // namespace vg
