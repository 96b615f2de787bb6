#pragma once

#include <stdexcept>
#include <string>

namespace vg {

// Writing an exported file failed; the text is the file system's report. A folder that does
// not exist reads "PathNotFoundException: …", which the saving tab recognises and answers by
// asking for another folder; every other failure reads "FileSystemException: …" with the
// system's own words.
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vg
