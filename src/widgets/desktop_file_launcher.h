#pragma once

#include "platform/file_launcher.h"

namespace vg {

// Opens URLs with the desktop's default handler (QDesktopServices).
class DesktopFileLauncher : public FileLauncher {
  public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace vg
