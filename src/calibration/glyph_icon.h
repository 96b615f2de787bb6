#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace vg {

// The small line icons of the calibration screens, drawn here: search, stop, play, two
// circling arrows (sync), an arrow into a tray (download) or out of it (upload), a circling
// arrow either way (restart, refresh), a filled circle, a check mark and an error sign in a
// circle, and the chevrons of a collapsible card. The spinner is an open arc turned by
// `turn` (0 to 1).
class GlyphIcon {
  public:
    enum class Glyph {
        search,
        stop,
        play,
        sync,
        download,
        upload,
        restart,
        refresh,
        filledCircle,
        check,
        error,
        expand,
        collapse,
        spinner,
    };

    static QPixmap pixmap(Glyph glyph, QColor color, int size, qreal turn = 0.0);
    static QIcon icon(Glyph glyph, QColor color, int size = 18);
};

}  // namespace vg
