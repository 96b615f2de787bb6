#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>
#include <vector>

namespace vg::crawl {

// A list of controls by state and name, read from a text file: one entry a line,
//   STATE | CONTROL | NOTE
// where STATE and CONTROL are wildcard patterns (* and ?) over the state's name and the
// control's label or key, and NOTE says why the entry is there. Lines starting with # and
// blank lines are left out.
class ControlList {
  public:
    struct Entry {
        QString state;
        QString control;
        QString note;
        QRegularExpression statePattern;
        QRegularExpression controlPattern;
    };

    // Throws std::runtime_error for a file that cannot be read or a line without a note.
    static ControlList read(const QString& path);

    // The entry that names this control in this state, if any.
    const Entry* find(const QString& state, const QString& label, const QString& key) const;
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace vg::crawl
