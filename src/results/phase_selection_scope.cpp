/*
 * Holds one set of phase keys and signals each replacement of it.
 */
#include "results/phase_selection_scope.h"

namespace vg {

PhaseSelectionScope::PhaseSelectionScope(PhaseKeySet initial, QObject* parent)
    : QObject(parent), selection_(std::move(initial)) {}

void PhaseSelectionScope::assign(PhaseKeySet selection) {
    // Stored before the signal, so a directly connected slot that calls selection() reads the new
    // set.
    selection_ = std::move(selection);
    emit selectionChanged();
}

std::optional<PhaseKeySet> PhaseSelectionScope::selectedKeys(const PhaseSelectionScope* scope) {
    if (scope == nullptr)
        return std::nullopt;
    return scope->selection();
}

}  // namespace vg

#include "moc_phase_selection_scope.cpp"
