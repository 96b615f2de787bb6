/*
 * Keeps the Team records in one vector, which the overrides refill or empty and readers see
 * through a const reference.
 */
#pragma once

#include <vector>

#include "account/base_organisation_data_getter.h"
#include "core/organisation_records.h"

namespace vg {

// The teams of the active organisation ("teams"), sorted by name.
class TeamListProvider final : public BaseOrganisationDataGetter {
    Q_OBJECT

  public:
    TeamListProvider(CloudDatabase database, ListSession session, ErrorCallback onError,
                     Clock& clock, QObject* parent = nullptr);

    // The reference shows later snapshots too; iterators and element references do not outlive the
    // next one.
    const std::vector<Team>& teams() const { return teams_; }

  protected:
    void processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) override;
    void clearList() override { teams_.clear(); }

  private:
    std::vector<Team> teams_;
};

}  // namespace vg
