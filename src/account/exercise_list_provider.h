#pragma once

#include <vector>

#include "account/base_organisation_data_getter.h"
#include "account/exercises_by_device.h"

namespace vg {

// The exercises of the active organisation ("exercises"), per device kind, in the order of
// the database.
class ExerciseListProvider final : public BaseOrganisationDataGetter {
    Q_OBJECT

  public:
    ExerciseListProvider(CloudDatabase database, ListSession session, ErrorCallback onError,
                         Clock& clock, QObject* parent = nullptr);

    const ExercisesByDevice& exercises() const { return exercises_; }
    std::vector<Exercise> exercisesFor(DeviceType kind) const { return exercises_.forDevice(kind); }

  protected:
    void processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) override;
    void clearList() override { exercises_.clearAll(); }

  private:
    ExercisesByDevice exercises_;
};

}  // namespace vg
