/*
 * Adapts the account side's version provider to the interface the shell reads, keeping no copy of
 * its values. Each getter asks the provider again, so a reader that refreshes on the changed
 * signal gets the current state. The provider is held by reference and must outlive this object.
 */
#pragma once

#include "account/force_update_provider.h"
#include "shell/update_status.h"

namespace vg {

// The version check as the recording page and the version line see it.
class ForceUpdateStatus final : public UpdateStatus {
  public:
    explicit ForceUpdateStatus(ForceUpdateProvider& provider, QObject* parent = nullptr)
        : UpdateStatus(parent), provider_(provider) {
        // Signal to signal: the provider's change is re-emitted as this object's own.
        connect(&provider_, &ForceUpdateProvider::changed, this, &UpdateStatus::changed);
    }

    bool isUpdateRequired() const override { return provider_.isUpdateRequired(); }
    QString currentVersion() const override { return provider_.currentVersion(); }
    QString currentVersionWithBuild() const override { return provider_.currentVersionWithBuild(); }
    QString latestRecommendedVersion() const override {
        return provider_.latestRecommendedVersion();
    }
    void launchAppOrPlayStore() override { provider_.launchAppOrPlayStore(); }

  private:
    ForceUpdateProvider& provider_;
};

}  // namespace vg
