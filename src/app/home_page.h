#pragma once

#include <QWidget>

namespace vg {

// The first page of the window until the recording page takes its place: the application's
// name and version on the page background and, below them, the content it is given (the live
// plot column).
class HomePage : public QWidget {
    Q_OBJECT

  public:
    // Takes the content; none: the name and version alone, centred.
    explicit HomePage(const QString& versionText, QWidget* content = nullptr,
                      QWidget* parent = nullptr);
};

}  // namespace vg
