#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

#include "live_views/live_view_services.h"

class QVBoxLayout;

namespace vg {

class OvBox;

// The legend that the live charts lay over their top-left corner: the plotted channels (one
// "force" line for one-channel devices, else left, right and total) and, in the isometric
// analysis, the dashed reference line (minimum force, or "BW" for a plate that finds the
// bodyweight). Follows the device connection, the user settings and the choice provider; with
// no device connected, the recording the chart still shows (its channels and device kind).
class GraphLegend : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb channel1Color = 0xFF56CEF0;
    static constexpr QRgb channel2Color = 0xFFF4743B;
    static constexpr QRgb totalColor = 0xFF8AF28E;
    static constexpr QRgb referenceColor = 0xFF92959C;
    static constexpr QRgb labelColor = 0x8AFFFFFF;
    static constexpr int labelPixels = 11;

    enum class Swatch { bar, dashed };
    struct Item {
        QString label;
        QRgb color;
        Swatch swatch;
    };

    explicit GraphLegend(LiveViewServices services, QWidget* parent = nullptr);

    // The items, in order, as shown now.
    std::vector<Item> items() const;
    OvBox* panel() const { return panel_; }

  private:
    void rebuild();
    QWidget* item(const Item& item);

    LiveViewServices services_;
    OvBox* panel_;
    QVBoxLayout* column_;
    std::vector<Item> shown_;
};

}  // namespace vg
