#pragma once

#include <QString>

class QFrame;
class QWidget;

namespace vg {

// Shows `content` in a frameless popup 4 px below `anchor`, sized to the content. The popup
// closes on a click outside it and deletes itself (with the content) when closed. A translucent
// popup lets a content with rounded corners show them.
QFrame* showPopupBelow(QWidget* anchor, QWidget* content, const QString& frameName,
                       bool translucent);

}  // namespace vg
