#pragma once

#include <QList>
#include <QUrl>

#include "platform/file_launcher.h"

namespace vg::test {

// A file launcher that opens nothing and records the URLs it was asked to open.
class RecordingFileLauncher : public FileLauncher {
  public:
    bool openUrl(const QUrl& url) override {
        urls.append(url);
        return true;
    }

    QList<QUrl> urls;
};

}  // namespace vg::test
