/*
 * Rebuilds the exercise lists from each snapshot that the base class hands to processSnapshot. The
 * old lists are cleared first, so nothing is merged and an exercise gone from the database
 * disappears here too.
 */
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
    // Only the listed kinds are looked up, so other keys in the snapshot are ignored, and a kind
    // without a key keeps its empty list.
    for (const DeviceType kind : ExercisesByDevice::kinds) {
        const auto found = snapshot->find(toJson(kind));
        if (found == snapshot->end())
            continue;
        // A kind's value that is not an object fails the whole snapshot.
        const auto exercises = readChildren<Exercise>(
            *found, "exercise",
            [kind](const std::string& key, const nlohmann::ordered_json& record) {
                return Exercise::fromJson(key, record, kind);
            });
        // A kind is read completely before its first exercise is added, so a throw while reading
        // never leaves that kind half filled.
        for (const Exercise& exercise : exercises)
            exercises_.addExercise(kind, exercise);
    }
}

}  // namespace vg

#include "moc_exercise_list_provider.cpp"
