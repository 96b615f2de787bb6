#pragma once

#include <QPushButton>

#include "core/device_type.h"
#include "live_views/live_view_services.h"

namespace vg {

// The view-results button at the right end of every live page's button row. After a
// recording it has the live provider of the picked analysis analyse the recording, clears the
// other types' results and opens the type's results page 100 ms later, so that the page finds
// the analysis already running. A recording of a device that only runs isometric tests always
// opens the isometric results. Centre of pressure and movement have buttons of their own in
// this place; it is hidden for them.
class AnalyseNowBtn : public QPushButton {
    Q_OBJECT

  public:
    enum class Kind { viewResults, onlyIsometrics, movement, centerOfPressure };

    // More samples than this make a recording worth analysing.
    static constexpr std::size_t minimumSamples = 50;

    explicit AnalyseNowBtn(LiveViewServices services, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // Dispatches by the picked analysis type.
    void btnClicked();
    void jumpAnalysisClicked();
    void pogoAnalysisClicked();
    void isometricAnalysisClicked();
    void movementAnalysisClicked();

  private:
    void rebuild();
    void onPressed();
    // The kind of device of the recording, else of the connected device, else a plate.
    DeviceType deviceKind() const;
    bool recordingHasSecondPlate() const;
    void showDualPlateSnackbar(const std::string& title, const std::string& message);

    LiveViewServices services_;
    Kind kind_ = Kind::viewResults;
};

}  // namespace vg
