#pragma once

#include <QString>

namespace vg {

// Why the balance page cannot be used right now, if at all.
enum class CopPageOverlayType {
    none,
    comingSoon,
    simulatedDevice,
    deviceNotSupported,
    deviceNotConnected
};

// The text the page shows for it, in the current language; empty for none.
QString toTranslatedString(CopPageOverlayType type);

}  // namespace vg
