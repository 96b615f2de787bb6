/*
 * Copies a product-table row and its page choices into the plain label request, reading the
 * package data off the row.
 */
#include "labels/serial_label_request.h"

namespace vg {

SerialLabelRequest SpecsLabelRequest::toLabelRequest() const {
    SerialLabelRequest request;
    request.deviceType = product.key;
    request.serialNumber = serialNumber;
    request.includeLogisticsLabel = includeLogisticsLabel;
    request.labelFormat = labelFormat;
    request.pairedSerialNumber = pairedSerialNumber;
    // Case-sensitive, as the keys are upper case.
    request.includeMaxLoadLabel =
        includeMaxLoadLabel && (product.key.contains(QLatin1StringView("STADEX")) ||
                                product.key.contains(QLatin1StringView("ADLOX")));
    request.includeSerialLabel = includeSerialLabel;
    request.packageDimensions = product.packageDimensions;
    request.packageWeight = product.formattedWeight();
    // plateColor is not set here: it only picks a plate row where SKU and name are left out, and
    // both are assigned from the row.
    request.productDisplayName = product.displayName();
    request.productSku = product.generateSKU();
    return request;
}

}  // namespace vg
