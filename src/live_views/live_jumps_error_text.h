#pragma once

#include <QLabel>

#include "live_views/live_view_services.h"

namespace vg {

// The error line of the jump live page: "Error: " and the live analysis's error text in red
// while there is one; nothing otherwise.
class LiveJumpsErrorText : public QLabel {
    Q_OBJECT

  public:
    static constexpr QRgb color = 0xFFF44336;

    explicit LiveJumpsErrorText(LiveViewServices services, QWidget* parent = nullptr);

  private:
    void rebuild();

    LiveViewServices services_;
};

// The note under the live cards while recording: live results are estimates.
class ExplainerText : public QLabel {
    Q_OBJECT

  public:
    static constexpr int pixels = 11;

    explicit ExplainerText(LiveViewServices services, QWidget* parent = nullptr);

  private:
    void rebuild();

    LiveViewServices services_;
};

}  // namespace vg
