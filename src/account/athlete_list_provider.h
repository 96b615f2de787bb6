#pragma once

#include <vector>

#include "account/base_organisation_data_getter.h"
#include "core/athlete_metadata.h"

namespace vg {

// The athletes of the active organisation ("athlete_metadata"), sorted by name. An athlete
// account (a membership with the athlete role and a linked athlete) lists only its own
// athlete.
class AthleteListProvider final : public BaseOrganisationDataGetter {
    Q_OBJECT

  public:
    AthleteListProvider(CloudDatabase database, ListSession session, ErrorCallback onError,
                        Clock& clock, QObject* parent = nullptr);

    const std::vector<AthleteMetadata>& athletes() const { return athletes_; }

  protected:
    void processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) override;
    void processChild(const std::string& id, const nlohmann::ordered_json& record) override;
    void clearList() override { athletes_.clear(); }
    std::optional<QString> singleChildId() const override;

  private:
    std::optional<std::string> organisationId() const;

    std::vector<AthleteMetadata> athletes_;
};

}  // namespace vg
