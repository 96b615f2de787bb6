/*
 * Maps the reason for blocking the balance page to its text, read from the current localizations
 * at each call, so text already shown keeps its old language until someone asks again.
 */
#include "live_views/cop_page_overlay_type.h"

#include "l10n/app_localizations.h"

namespace vg {

QString toTranslatedString(CopPageOverlayType type) {
    const auto texts = AppLocalizations::of();
    switch (type) {
        case CopPageOverlayType::none:
            return {};
        case CopPageOverlayType::comingSoon:
            return QString::fromStdString(texts->copFeatureComingSoon());
        case CopPageOverlayType::simulatedDevice:
            return QString::fromStdString(texts->copSimulatedDeviceNotWorking());
        case CopPageOverlayType::deviceNotSupported:
            return QString::fromStdString(texts->copDeviceNotSupported());
        case CopPageOverlayType::deviceNotConnected:
            return QString::fromStdString(texts->deviceNotConnected());
    }
    // Reached only by a value outside the enumerators.
    return {};
}

}  // namespace vg
