/*
 * Binds the configured cloud storage and the signed-in account into one callable that downloads a
 * raw CSV by its path.
 */
#include "app/signed_in_raw_csv.h"

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "account/raw_csv_storage.h"
#include "platform/build_settings.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

RawCsvFetcher signedInRawCsvFetcher(const BuildSettings& settings, Clock& clock,
                                    AuthProviderInterface& auth,
                                    OrganisationProvider& organisation) {
    const RawCsvStorage storage{Urls(settings), HttpClient(clock)};
    AuthProviderInterface* user = &auth;
    OrganisationProvider* organisations = &organisation;
    // The storage is copied into the fetcher, but both providers are held by pointer and must
    // outlive it. The active organisation is read on every call, so switching it affects the next
    // fetch.
    return [storage, user, organisations](QString path) {
        return RawCsvStorage::fetchSignedIn(storage, *user, organisations->activeOrganisationId(),
                                            std::move(path));
    };
}

}  // namespace vg
