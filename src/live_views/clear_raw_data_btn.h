#pragma once

#include <qcoro/qcorotask.h>
#include <QToolButton>

#include "live_views/live_view_services.h"

namespace vg {

// The delete button of the live pages: shown only while recorded data is held and no
// recording runs; after the user confirms, the recorded data is cleared (which resets every
// live analysis).
class ClearRawDataBtn : public QToolButton {
    Q_OBJECT

  public:
    static constexpr QRgb iconColor = 0xFFF5F5F5;
    static constexpr int iconSize = 20;

    explicit ClearRawDataBtn(LiveViewServices services, QWidget* parent = nullptr);

    // Asks for confirmation and clears; nothing without recorded data.
    QCoro::Task<> buttonClicked();

  private:
    void rebuild();

    LiveViewServices services_;
};

}  // namespace vg
