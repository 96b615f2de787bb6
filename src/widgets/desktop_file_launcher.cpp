/*
 * Passes a URL to the desktop and returns whether Qt reports success.
 */
#include "widgets/desktop_file_launcher.h"

#include <QDesktopServices>

namespace vg {

bool DesktopFileLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace vg
