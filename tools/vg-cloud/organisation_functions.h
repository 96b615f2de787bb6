#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include "platform/clock.h"
#include "vg-cloud/create_key_table.h"
#include "vg-cloud/function_call.h"

namespace vg::cloud {

class CloudStore;
class DataTree;
class OrganisationRights;
class RecordingTable;
struct StoredRecording;

// The cloud functions that add to an organisation: save_recording (the recording and its
// raw-force files in one transaction) and create_athlete, create_team, create_exercise. Each
// returns the JSON text of its result, or throws FunctionError. Members only; an athlete member
// creates nothing and saves only for its own linked athlete.
//
// A save that carries a "saveKey" is stored once per key of its user: a repeat of the user's
// key (the client's retry after a reply that was lost) replaces that recording and its raw-data
// files with what the repeat carries, in the same transaction, and is answered with its id; a
// file that the repeat neither sends nor names is removed, and one it names is kept. A save whose
// recording names a raw-data file that it neither carries nor holds for that recording is
// refused, so that no record names a file the cloud does not have. With "saveAttempt" numbers, an
// attempt that arrives after a later one of the same key stores nothing. Keys are looked up within
// their user only, so that another user's save with the same key is a save of its own.
//
// A create call that carries a "createKey" makes one record per key of its user: a repeat of
// the key (the transport's own resend, or the coach's next press after a reply that was lost)
// stores nothing and is answered with the id of the record the key's first call made, whatever
// it carries. A repeat of the key by another function or for another organisation is refused
// (already-exists, 409). A call without a key makes a new record each time.
class OrganisationFunctions {
  public:
    OrganisationFunctions(CloudStore& store, DataTree& tree, RecordingTable& recordings,
                          const OrganisationRights& rights, const Clock& clock)
        : store_(store),
          tree_(tree),
          recordings_(recordings),
          rights_(rights),
          clock_(clock),
          createKeys_(store) {}

    QByteArray saveRecording(const FunctionCall& call);
    QByteArray createAthlete(const FunctionCall& call);
    QByteArray createTeam(const FunctionCall& call);
    QByteArray createExercise(const FunctionCall& call);

  private:
    // The caller's membership; refused when the caller is not a member, or (for records
    // other than its own recordings) an athlete.
    void requireMember(const FunctionCall& call, const QString& organisation) const;
    void requireManager(const FunctionCall& call, const QString& organisation) const;
    // A repeat of the user's save key that names another organisation or athlete than the
    // recording stored under it: refused with already-exists (409), with where the recording
    // is in the details (the athlete also by name while the caller may see it).
    // The raw-data files the recording names, each once; refused when it names one for two
    // trials, or one that the save neither carries nor holds for the recording (`held`, its
    // files stored before), or when a carried file would replace another recording's file
    // with other bytes (already-exists, 409, whose details give as "takenPaths" every name of
    // those files' seconds that other recordings hold).
    QSet<QString> requireWholeFiles(const QJsonObject& recording,
                                    const QList<QPair<QString, QByteArray>>& carried,
                                    const QSet<QString>& held, const QString& recordingId) const;
    [[noreturn]] void refuseOtherDestination(const FunctionCall& call, const QString& recordingId,
                                             const StoredRecording& stored) const;
    // Writes `record` under `folder` with a new id, once per create key of the caller (see
    // above), and answers with the record's id.
    QByteArray createOnce(const FunctionCall& call, const QString& function,
                          const QString& organisation, const QStringList& folder,
                          const QJsonObject& record);

    CloudStore& store_;
    DataTree& tree_;
    RecordingTable& recordings_;
    const OrganisationRights& rights_;
    const Clock& clock_;
    CreateKeyTable createKeys_;
};

}  // namespace vg::cloud
