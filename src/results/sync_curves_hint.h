#pragma once

#include <QString>

class QWidget;

namespace vg {

class Clock;
class ConstrainedTooltip;

// The hint beside the curves' sync choice of a comparison: the caption ("Sync curves at:"),
// `between` when given (a chip naming the sync point), and a small info icon, all inside one
// constrained tooltip that explains the sync, at most 250 wide.
ConstrainedTooltip* syncCurvesHint(const QString& caption, QWidget* between,
                                   const QString& explanation, Clock& clock);

}  // namespace vg
