#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace vg::test {

// Whether the label's text, written as the label writes it (wrapped or on one line), fits in
// the label: nothing of it is cut.
inline bool writtenWhole(const QLabel& label) {
    const QRect room = label.contentsRect();
    const QRect written = QFontMetrics(label.font())
                              .boundingRect(QRect(0, 0, room.width(), 100000),
                                            label.wordWrap() ? Qt::TextWordWrap : 0, label.text());
    return written.width() <= room.width() && written.height() <= room.height();
}

}  // namespace vg::test
