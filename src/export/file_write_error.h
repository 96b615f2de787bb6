#pragma once

#include <QString>
#include <stdexcept>
#include <string>

namespace vg {

// Writing an exported file failed; the text is the file system's report ("FileSystemException:
// …" with the system's own words).
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The chosen file's folder does not exist (a folder typed by hand, or removed while the save
// dialog was open). Its text reads "PathNotFoundException: …"; the saving tabs name the folder.
class MissingFolderError : public FileWriteError {
  public:
    MissingFolderError(const QString& path, QString folder);

    const QString& folder() const { return folder_; }

  private:
    QString folder_;
};

}  // namespace vg
