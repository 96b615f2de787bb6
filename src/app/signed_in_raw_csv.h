#pragma once

#include "results/jump_comparison_dialog.h"

namespace vg {

class AuthProviderInterface;
class Clock;
class OrganisationProvider;
struct BuildSettings;

// The one download of stored raw-force CSVs that the comparison dialogs and the isometric
// trial plot share: the storage of the configured cloud, with the signed-in user's token and
// the active organisation at the time of each fetch (paths outside it are refused unsent).
RawCsvFetcher signedInRawCsvFetcher(const BuildSettings& settings, Clock& clock,
                                    AuthProviderInterface& auth,
                                    OrganisationProvider& organisation);

}  // namespace vg
