#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace vg {

// A file that cannot be read as a small regular file. what() is the reason alone ("no such
// file", "not a regular file", "larger than 1048576 bytes", the system's error), for the
// caller to name the file as it names it.
class SmallFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole content of a small regular file, for the inputs a start reads (settings,
// preferences). A folder, a device or a pipe in the file's place is refused before it is
// opened (a pipe would block the start, a device never end), and the read stops past
// `largestFile` bytes whatever size the file claims. Throws SmallFileError.
QByteArray readSmallFile(const QString& path, qint64 largestFile);

}  // namespace vg
