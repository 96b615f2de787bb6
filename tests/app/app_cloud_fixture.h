#pragma once

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "support/account_rig.h"
#include "support/cloud_server.h"
#include "support/running_task.h"
#include "support/sent_requests.h"

namespace vg::test {

// The application against vg-cloud in-process with the demo organisation, as a user of it
// starts it.
class AppCloudTest : public AppTest {
  protected:
    ~AppCloudTest() override { app_.reset(); }

    AppOptions cloudOptions() {
        AppOptions options = this->options();
        BuildSettings& settings = options.settings;
        settings.identityUrl = cloud_.identityUrl();
        settings.tokenUrl = cloud_.tokenUrl();
        settings.databaseUrl = cloud_.databaseUrl();
        settings.functionsBaseUrl = cloud_.baseUrl().toString() + QStringLiteral("/functions");
        settings.storageUrl = cloud_.storageUrl();
        settings.webApiKey = cloud_.apiKey();
        return options;
    }

    // Signs in and waits until the organisation has been loaded.
    void signIn(const QString& email, const QString& password) {
        auto& auth = app_->registry().get<AuthProviderInterface>();
        RunningTask<void> login(auth.login(email, password));
        ASSERT_TRUE(login.waitUntilDone());
        ASSERT_FALSE(login.failed()) << login.errorText();
        auto& organisation = app_->registry().get<OrganisationProvider>();
        ASSERT_TRUE(waitUntil([&] {
            return auth.currentUser() != nullptr && !organisation.isFetchingData() &&
                   !organisation.activeOrganisationId().isEmpty();
        }));
        QCoreApplication::processEvents();
    }

    // Lets time pass while the application runs: the clock moves in steps shorter than a
    // database read's time limit, each once the application's requests are seen to have left,
    // and the replies vg-cloud gives at once are read after each step, as they would be in real
    // time, so that no request runs out for want of the loop.
    void passTime(std::chrono::milliseconds duration) {
        AccountRig::passTime(clock_, sent_, duration);
    }

    CloudServer cloud_{clock_, QString::fromUtf8(VG_DEMO_SEED)};
    // The application's requests that its client has seen leave.
    SentRequests sent_;
};

}  // namespace vg::test
