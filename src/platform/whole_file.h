#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vg {

// Writes `bytes` as the whole content of `path`, or leaves what was there: the bytes go to a
// file beside it that takes its place only once it holds every byte. Returns the reason when
// nothing was written.
//
// Every file this system saves goes through here. QSaveFile on its own is not enough: Qt 6.4
// writes a buffered file's last bytes in commit(), which does not see that write fall short (a
// full disk, a size limit) and puts the cut file in place as if it were whole. Unbuffered,
// every byte is written, and checked, before the commit.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace vg
