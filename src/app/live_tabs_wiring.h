#pragma once

namespace vg {

class AnalysisTypeHeader;
class DialogHost;
class ForceDataContainer;

namespace live_tabs_wiring {

// A press on another analysis type's tab while a recording runs changes nothing (the
// recording belongs to the type it was started in); the user is told so rather than left
// wondering whether the press was taken.
void answerTabsWhileRecording(const AnalysisTypeHeader& tabs, const ForceDataContainer& container,
                              DialogHost& dialogs);

}  // namespace live_tabs_wiring
}  // namespace vg
