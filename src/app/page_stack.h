#pragma once

class QStackedWidget;

namespace vg {

// Closes every page above the first one (the results pages over the recording page) and shows
// the first: what Back and a finished save do. The pages go with the next event-loop turn.
void closePagesAboveFirst(QStackedWidget& pages);

}  // namespace vg
