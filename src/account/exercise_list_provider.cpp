#include "account/exercise_list_provider.h"

#include "core/errors.h"

namespace vg {

ExerciseListProvider::ExerciseListProvider(CloudDatabase database, ListSession session,
                                           ErrorCallback onError, Clock& clock, QObject* parent)
    : BaseOrganisationDataGetter(QStringLiteral("exercises"), std::move(database),
                                 std::move(session), std::move(onError), clock, parent) {}

void ExerciseListProvider::processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) {
    exercises_.clearAll();
    if (!snapshot) {
        log(QStringLiteral("ExerciseListProvider: No exercises yet for this organization."));
        return;
    }
    if (!snapshot->is_object())
        throw TypeError("the exercise list is not an object");
    for (const DeviceType kind : ExercisesByDevice::kinds) {
        const auto found = snapshot->find(toJson(kind));
        if (found == snapshot->end())
            continue;
        // A kind's value that is not an object fails the whole snapshot.
        if (!found->is_object())
            throw TypeError("the exercises of " + toJson(kind) + " are not an object");
        for (const auto& [key, record] : found->items()) {
            try {
                if (!record.is_object())
                    throw TypeError("exercise " + key + " is not an object");
                exercises_.addExercise(kind, Exercise::fromJson(key, record, kind));
            } catch (const std::exception& e) {
                log(QStringLiteral("Error parsing exercise: ") + QString::fromUtf8(e.what()));
            }
        }
    }
}

}  // namespace vg
