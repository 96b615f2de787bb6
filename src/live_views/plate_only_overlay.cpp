/*
 * Turns the device connection and the current language into the message and the active state of
 * the base overlay, both set in one function that runs at construction and again on every change
 * of either.
 */
#include "live_views/plate_only_overlay.h"

#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "l10n/localization_scope.h"

namespace vg {

PlateOnlyOverlay::PlateOnlyOverlay(QWidget* child, DeviceConnectionProvider& devices,
                                   std::function<std::string()> note, QWidget* parent)
    : DisableScreenOverlay(child, parent), devices_(devices), note_(std::move(note)) {
    connect(&devices_, &DeviceConnectionProvider::changed, this, &PlateOnlyOverlay::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &PlateOnlyOverlay::rebuild);
    }
    rebuild();
}

// The page must not have a layout yet, since this installs one. The page becomes the overlay's
// parent and so deletes it.
PlateOnlyOverlay* PlateOnlyOverlay::fillPage(QWidget& page, QWidget* content,
                                             DeviceConnectionProvider& devices,
                                             std::function<std::string()> note) {
    auto* overlay = new PlateOnlyOverlay(content, devices, std::move(note), &page);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlay);
    return overlay;
}

void PlateOnlyOverlay::rebuild() {
    const auto device = devices_.connectedDevice();
    // Connected but without a device record counts as not usable, so the page is dimmed then too.
    const bool usable =
        !devices_.isConnected() || (device && device->deviceType == DeviceType::plate);
    // Set even while the overlay is inactive, so the note is already in the current language when
    // it appears.
    setMessage(QString::fromStdString(note_()));
    setActive(!usable);
}

}  // namespace vg
