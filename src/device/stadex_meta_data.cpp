#include "device/stadex_meta_data.h"

namespace vg {

std::string StadexMetaData::toString() const {
    return "StadexMetaData: " + firmwareVersion.versionString() +
           ", anotherConnected: " + (anotherConnected ? "true" : "false") +
           ", adcType: " + vg::toString(adcType);
}

}  // namespace vg
