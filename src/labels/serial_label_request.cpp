#include "labels/serial_label_request.h"

namespace vg {

SerialLabelRequest SpecsLabelRequest::toLabelRequest() const {
    SerialLabelRequest request;
    request.deviceType = specs.key;
    request.serialNumber = serialNumber;
    request.includeLogisticsLabel = includeLogisticsLabel;
    request.labelFormat = labelFormat;
    request.pairedSerialNumber = pairedSerialNumber;
    // Case-sensitive, as the keys are upper case.
    request.includeMaxLoadLabel =
        includeMaxLoadLabel && (specs.key.contains(QLatin1StringView("STADEX")) ||
                                specs.key.contains(QLatin1StringView("ADLOX")));
    request.includeSerialLabel = includeSerialLabel;
    request.packageDimensions = specs.packageDimensions;
    request.packageWeight = specs.formattedWeight();
    request.productDisplayName = specs.displayName();
    request.productSku = specs.generateSKU();
    return request;
}

}  // namespace vg
