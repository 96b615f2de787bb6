/*
 * Copies the three label texts from the build's settings as they are, so an empty one replaces the
 * default too.
 */
#include "labels/label_settings.h"

#include "platform/build_settings.h"

namespace vg {

LabelSettings LabelSettings::fromBuildSettings(const BuildSettings& settings) {
    LabelSettings labels;
    labels.originCountry = settings.originCountry;
    labels.makerAddressLines = settings.makerAddressLines;
    labels.makerContactLines = settings.makerContactLines;
    return labels;
}

}  // namespace vg
