#pragma once

#include <QByteArray>

#include "platform/clock.h"
#include "vg-cloud/function_call.h"

namespace vg::cloud {

class CloudStore;
class DataTree;
class OrganisationRights;
class RecordingTable;

// The cloud functions that add to an organisation: save_recording (the recording and its
// raw-force files in one transaction; a save that carries a "saveKey" is stored once, and a
// repeat of the key is answered with the first save's id) and create_athlete, create_team,
// create_exercise. Each returns the JSON text of its result, or throws FunctionError. Members only;
// an athlete member creates nothing and saves only for its own linked athlete.
class OrganisationFunctions {
  public:
    OrganisationFunctions(CloudStore& store, DataTree& tree, RecordingTable& recordings,
                          const OrganisationRights& rights, const Clock& clock)
        : store_(store), tree_(tree), recordings_(recordings), rights_(rights), clock_(clock) {}

    QByteArray saveRecording(const FunctionCall& call);
    QByteArray createAthlete(const FunctionCall& call);
    QByteArray createTeam(const FunctionCall& call);
    QByteArray createExercise(const FunctionCall& call);

  private:
    // The caller's membership; refused when the caller is not a member, or (for records
    // other than its own recordings) an athlete.
    void requireMember(const FunctionCall& call, const QString& organisation) const;
    void requireManager(const FunctionCall& call, const QString& organisation) const;
    // A repeated save key stands for the same save: refused with already-exists (409), and
    // the first save's destination in the details for its own caller, when the repeat names
    // another organisation or athlete, or comes from another user.
    void requireSameDestination(const FunctionCall& call, const QString& recordingId,
                                const QString& organisation, const QString& athlete) const;

    CloudStore& store_;
    DataTree& tree_;
    RecordingTable& recordings_;
    const OrganisationRights& rights_;
    const Clock& clock_;
};

}  // namespace vg::cloud
