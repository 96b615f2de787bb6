#pragma once

#include <QWidget>

namespace vg {

// The first page of the window until the recording page takes its place: the application's
// name and version on the page background.
class HomePage : public QWidget {
    Q_OBJECT

  public:
    explicit HomePage(const QString& versionText, QWidget* parent = nullptr);
};

}  // namespace vg
