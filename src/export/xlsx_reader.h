#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vg {

// A workbook the user gave that cannot be read: not a zip archive, an archive beyond the
// reader's limits, XML that is malformed or declares a document type.
class XlsxReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One worksheet as text: every cell that holds a value, by 1-based row and column. A number
// cell's text is its stored value text, a shared or inline string its text (rich-text runs
// joined).
struct XlsxSheet {
    QString name;
    std::map<std::pair<int, int>, QString> cells;

    // The cell's text, or none when the cell holds no value.
    std::optional<QString> cell(int row, int column) const;
};

// Reads the worksheets of an xlsx workbook from its bytes, in the workbook's own sheet order.
// The bytes come from a file the user picked, so the archive is read under limits: the
// number of entries, each entry's decompressed size and the total decompressed size are
// capped whatever the archive's headers claim, and XML with a document type declaration is
// refused (no entity is ever expanded).
class XlsxReader {
  public:
    struct Limits {
        int maxEntries = 2000;
        std::int64_t maxEntryBytes = 50LL * 1024 * 1024;
        std::int64_t maxTotalBytes = 50LL * 1024 * 1024;
    };

    // Throws XlsxReadError.
    static std::vector<XlsxSheet> read(const QByteArray& bytes, const Limits& limits);
    static std::vector<XlsxSheet> read(const QByteArray& bytes) { return read(bytes, Limits{}); }
};

}  // namespace vg
