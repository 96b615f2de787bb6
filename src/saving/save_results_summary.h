#pragma once

#include <QLabel>

namespace vg {

class SaveableResults;

// The line that says how much a save would carry ("(Saving 3 jumps)"), the first that applies
// of jumps, pogo hops, isometric peaks and golf swings, whatever the picked analysis; empty
// (and hidden) when there is nothing to save. Follows the live results.
class SaveResultsSummary : public QLabel {
    Q_OBJECT

  public:
    explicit SaveResultsSummary(SaveableResults& results, QWidget* parent = nullptr);

    static QString summaryText(const SaveableResults& results);

  private:
    void refresh();

    SaveableResults& results_;
};

}  // namespace vg
