#pragma once

#include <QUrl>

namespace vg {

// Opens a URL (a saved file) with the system's default handler, without waiting for it. The
// application's implementation is the desktop's (DesktopFileLauncher); tests record the URLs.
class FileLauncher {
  public:
    virtual ~FileLauncher() = default;
    // Returns whether the system accepted the request; a failure is not shown to the user.
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace vg
