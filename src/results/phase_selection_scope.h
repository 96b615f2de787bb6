#pragma once

#include <QObject>
#include <optional>

#include "results/jump_band_keys.h"

namespace vg {

// The selected phase keys that a dialog shares with the graph and the pickers beneath it. The
// dialog that shows the phases owns the scope and hands it down to the views that read or edit
// the selection; a view built without a scope has no selection and never rebuilds on a
// change of one. Every change assigns a whole new set, and each assignment is announced.
class PhaseSelectionScope : public QObject {
    Q_OBJECT

  public:
    explicit PhaseSelectionScope(PhaseKeySet initial = {}, QObject* parent = nullptr);

    const PhaseKeySet& selection() const { return selection_; }
    // Replaces the selection and announces it (also when the new set equals the old one).
    void assign(PhaseKeySet selection);

    // The current selection of that scope, or none without a scope.
    static std::optional<PhaseKeySet> selectedKeys(const PhaseSelectionScope* scope);

  signals:
    void selectionChanged();

  private:
    PhaseKeySet selection_;
};

}  // namespace vg
