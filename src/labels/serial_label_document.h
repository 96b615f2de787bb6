#pragma once

#include <QByteArray>
#include <QDate>
#include <vector>

#include "labels/label_images.h"
#include "labels/label_settings.h"
#include "labels/serial_label_request.h"

namespace vg {

// The pages a label document can hold, in the order they are added.
enum class LabelPageKind { serial, plateMaxLoad, adloxMaxLoad, logistics, serialBarcode };

// The label PDF of a device: up to five 57 × 32 mm pages.
class SerialLabelDocument {
  public:
    // The pages the request asks for: the serial label when asked; the plate's or the groin
    // device's max-load label when asked and the device-type text names one; the logistics
    // label when asked; the QR page unless the device is a plate without a paired serial.
    static std::vector<LabelPageKind> pagesOf(const SerialLabelRequest& request);

    // The PDF bytes. `today` is the date printed on the logistics label. Throws when an
    // image cannot be read, a barcode cannot be made or the PDF cannot be written.
    static QByteArray generate(const SerialLabelRequest& request, const AssetReader& readAsset,
                               const LabelSettings& settings, const QDate& today);
};

}  // namespace vg
