#pragma once

#include <QPushButton>

#include "live_views/live_view_services.h"

namespace vg {

// The movement page's "Analyse" button in place of "View results": after a golf-swing
// recording on both plates it opens the golf swing results. Hidden without a recording device.
class SaveMovementDataBtn : public QPushButton {
    Q_OBJECT

  public:
    static constexpr std::size_t minimumSamples = 50;

    explicit SaveMovementDataBtn(LiveViewServices services, QWidget* parent = nullptr);

  private:
    void rebuild();
    void onPressed();
    bool recordingHasSecondPlate() const;

    LiveViewServices services_;
};

}  // namespace vg
