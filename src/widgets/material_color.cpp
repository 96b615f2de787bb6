/*
 * Builds the primary swatch on first use and looks shades up by exact level.
 */
#include "widgets/material_color.h"

namespace vg {

QColor ColorSwatch::shade(int level) const {
    const auto found = shades.find(level);
    // Nothing is interpolated: level 150 gives the primary colour.
    return found != shades.end() ? found->second : primary;
}

const ColorSwatch& materialColor() {
    // Built once and kept until the program ends, so the returned reference stays valid.
    static const ColorSwatch swatch = [] {
        ColorSwatch s;
        s.primary = QColor::fromRgba(colors::accent);
        const std::pair<int, double> opacities[] = {{50, 0.1},  {100, 0.2}, {200, 0.3}, {300, 0.4},
                                                    {400, 0.5}, {500, 0.6}, {600, 0.7}, {700, 0.8},
                                                    {800, 0.9}, {900, 0.9}};
        for (const auto& [level, opacity] : opacities) {
            QColor color = s.primary;
            // Just the alpha changes, so a shade's look depends on what lies beneath it.
            color.setAlphaF(static_cast<float>(opacity));
            s.shades.emplace(level, color);
        }
        return s;
    }();
    return swatch;
}

}  // namespace vg
