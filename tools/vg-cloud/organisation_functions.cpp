/*
 * Carries out the calls that save a recording or create an athlete, team or exercise in an
 * organisation. Each call first reads and checks its arguments, then the caller's rights, and only
 * then opens a store transaction, in which it looks up the caller's key, writes and commits. The
 * three create calls build a record and share createOnce() for the key and the write. A save
 * instead settles whether it is new or a repeat, has requireWholeFiles() compare its files with
 * the stored ones, and only then changes anything. Refusals leave as exceptions before the commit.
 */
#include "vg-cloud/organisation_functions.h"

#include <QJsonArray>

#include <QRegularExpression>
#include <QSet>
#include <limits>

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/random_id.h"
#include "vg-cloud/recording_table.h"

namespace vg::cloud {

namespace {

// A raw-data file of a saved trial: its folder and a name of that folder's pattern, below the
// recording's athlete.
bool isRawDataFile(const QString& relativePath) {
    // Anchored at the true end ("$" also matches before a final newline); ASCII digits only
    // ("\d" takes any script's).
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((?:single_jumps_raw_data|isometric_trials_raw_data)/[0-9]{4}_[0-9]{2}_[0-9]{2}-[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]+\.csv)"
        R"(|pogo_jumps_raw_data/[0-9]{4}_[0-9]{2}_[0-9]{2}-[0-9]{2}_[0-9]{2}_[0-9]{2}(?:_[0-9]+)?_pogo\.csv)")));
    // Only the shape is checked, not the calendar:
    // "single_jumps_raw_data/9999_99_99-99_99_99_1.csv" matches. The number after the time is
    // required in the first two folders and optional before "_pogo".
    return pattern.match(relativePath).hasMatch();
}

// Standard base64 with padding, nothing else (no white space, no URL alphabet).
std::optional<QByteArray> strictBase64(const QString& text) {
    // Padded base64 comes in groups of four characters. Empty text passes and gives empty content,
    // which differs from the none that stands for bad input.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again catches spellings that carry stray bits: "QR==" stands for the same
    // byte as "QQ==", is encoded back as "QQ==", and so is refused.
    if (!decoded || (*decoded).toBase64() != text.toLatin1()) {
        return std::nullopt;
    }
    return *decoded;
}

// The raw-data files a recording's JSON names: every trial's "path_to_raw_csv", wherever the
// analysis keeps its trials. Null and empty values name nothing.
void collectNamedFiles(const QJsonValue& value, QStringList& named) {
    // Walks arrays and objects to any depth and appends to `named` without removing duplicates;
    // requireWholeFiles() needs them to notice one file named for two trials.
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectNamedFiles(item, named);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto member = object.begin(); member != object.end(); ++member) {
        // A string under this key is a name; a null, like any other scalar, ends the recursion in
        // the other branch without adding anything.
        if (member.key() == QLatin1String("path_to_raw_csv") && member.value().isString()) {
            if (!member.value().toString().isEmpty())
                named << member.value().toString();
        } else {
            collectNamedFiles(member.value(), named);
        }
    }
}

// The id's member name differs by caller: "recordingId" for a save, "id" for the create calls.
QByteArray success(const char* idName, const QString& id) {
    return jsonText(QJsonObject{{"success", true}, {QLatin1StringView(idName), id}});
}

// These are both the accepted "deviceType" values and the folder names under "exercises", so a new
// entry also opens a new folder in the tree.
const QStringList kExerciseKinds{"GROIN_DEVICE", "NORDIC_DEVICE", "CABLE_DEVICE", "PLATE_DEVICE",
                                 "BLE_HUB_DEVICE"};

}  // namespace

void OrganisationFunctions::requireMember(const FunctionCall& call,
                                          const QString& organisation) const {
    if (!rights_.membership(organisation, call.caller.uid)) {
        refusePermission(QStringLiteral("not a member of organisation ") + organisation);
    }
}

void OrganisationFunctions::requireManager(const FunctionCall& call,
                                           const QString& organisation) const {
    const std::optional<Membership> membership = rights_.membership(organisation, call.caller.uid);
    if (!membership) {
        refusePermission(QStringLiteral("not a member of organisation ") + organisation);
    }
    // Reading the role relies on refusePermission() not returning for a caller without membership.
    // Every role but athlete passes.
    if (membership->role == MemberRole::athlete) {
        refusePermission(QStringLiteral("athletes cannot create records"));
    }
}

void OrganisationFunctions::refuseOtherDestination(const FunctionCall& call,
                                                   const QString& recordingId,
                                                   const StoredRecording& stored) const {
    // The athlete by name, as its caller knew it when saving, while the caller may still see
    // it: after a change of organisation the application may not have that organisation's
    // list to find it in.
    QString name;
    // Looks at the organisation the recording is stored in, which may not be the one this call
    // names and whose membership was checked.
    const std::optional<Membership> membership =
        rights_.membership(stored.organisation, call.caller.uid);
    // An athlete member is given the name only when the recording belongs to its own linked
    // athlete; other roles see any athlete's name in that organisation.
    if (membership && (membership->role != MemberRole::athlete ||
                       membership->linkedAthleteId == stored.athlete)) {
        name =
            tree_
                .read({QStringLiteral("organisations"), stored.organisation,
                       QStringLiteral("athlete_metadata"), stored.athlete, QStringLiteral("name")})
                .toString();
    }
    QJsonObject details{{"organisationId", stored.organisation},
                        {"athleteId", stored.athlete},
                        {"recordingId", recordingId}};
    // The name is empty when the caller may not see it or the tree has none. The details then
    // leave it out, and the message below uses the athlete's id instead.
    if (!name.isEmpty()) {
        details.insert(QStringLiteral("athleteName"), name);
    }
    throw FunctionError{
        409,
        QStringLiteral("already-exists: the recording is already saved to athlete %1 of "
                       "organisation %2")
            .arg(name.isEmpty() ? stored.athlete : name, stored.organisation),
        details};
}

QByteArray OrganisationFunctions::saveRecording(const FunctionCall& call) {
    const FunctionArguments arguments(call.data);
    const QString organisation = arguments.key(QStringLiteral("organisationId"));
    const QString athlete = arguments.key(QStringLiteral("athleteId"));
    const QJsonObject recording = arguments.object(QStringLiteral("recording"));
    const QJsonArray files = arguments.array(QStringLiteral("rawDataFiles"));
    const std::optional<QString> saveKey = arguments.optionalKey(QStringLiteral("saveKey"));
    // A missing "saveAttempt" and a null one both mean an unnumbered save. Numbers start at 1,
    // which leaves 0 free for a key first stored without a number.
    const QJsonValue attemptValue = call.data.value(QStringLiteral("saveAttempt"));
    const std::optional<qint64> attempt =
        attemptValue.isUndefined() || attemptValue.isNull()
            ? std::nullopt
            : std::optional(arguments.integer(QStringLiteral("saveAttempt"), 1,
                                              std::numeric_limits<qint32>::max()));

    // Membership comes before the athlete lookup, so an outsider gets the same refusal whether or
    // not the athlete exists.
    requireMember(call, organisation);
    if (!rights_.hasAthlete(organisation, athlete)) {
        refuseArgument(QStringLiteral("unknown athleteId ") + athlete);
    }
    // Can be dereferenced because requireMember() has already refused a caller without a
    // membership.
    const Membership membership = *rights_.membership(organisation, call.caller.uid);
    if (membership.role == MemberRole::athlete && membership.linkedAthleteId != athlete) {
        refusePermission(QStringLiteral("an athlete saves only its own recordings"));
    }

    // The final slash matters to the prefix test below: without it, athlete "a1" would also match
    // paths of athlete "a12".
    const QString folder =
        QStringLiteral("organisations/%1/athletes/%2/").arg(organisation, athlete);
    QList<QPair<QString, QByteArray>> objects;
    QSet<QString> names;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files[i].isObject()) {
            refuseArgument(QStringLiteral("rawDataFiles[%1] must be an object").arg(i));
        }
        const FunctionArguments file(files[i].toObject(),
                                     QStringLiteral("rawDataFiles[%1].").arg(i));
        const QString path = file.text(QStringLiteral("storagePath"));
        if (!path.startsWith(folder)) {
            refusePermission(QStringLiteral("storagePath %1 is outside %2").arg(path, folder));
        }
        // What follows the folder must match the whole pattern, so further folders or ".." in the
        // path are refused.
        if (!isRawDataFile(path.mid(folder.size()))) {
            refuseArgument(QStringLiteral("storagePath %1 is not a raw-data file name").arg(path));
        }
        // Two entries with one path would leave only the later content stored, so the save is
        // refused instead.
        if (names.contains(path)) {
            refuseArgument(QStringLiteral("storagePath %1 is given twice").arg(path));
        }
        const std::optional<QByteArray> content = strictBase64(file.text(QStringLiteral("data")));
        if (!content) {
            refuseArgument(QStringLiteral("data of %1 is not base64").arg(path));
        }
        names.insert(path);
        objects.append({path, *content});
    }

    // Opened once the arguments have passed, so that the key lookup, the comparison with stored
    // files and all writes belong to one transaction.
    CloudStore::Transaction transaction(store_);
    const qint64 now = clock_.now().toMSecsSinceEpoch();
    const QString uid = call.caller.uid;
    const std::optional<RecordingTable::SavedUnderKey> earlier =
        saveKey ? recordings_.savedUnderKey(uid, *saveKey) : std::nullopt;
    QString id;
    // Stays empty for a new recording, which may therefore name only files that this save carries.
    QSet<QString> held;
    if (earlier) {
        // A repeat of the user's save: after a reply that was lost, or a later press that
        // stores what the coach changed since. The one recording becomes what the repeat
        // carries, the coach's latest edits, and keeps its id.
        id = earlier->recordingId;
        const std::optional<StoredRecording> stored = recordings_.recording(id);
        if (!stored) {
            throw FunctionError{500, QStringLiteral("internal: the saved recording is gone")};
        }
        // Tested before the attempt number, so a late attempt for another athlete is refused
        // rather than answered as a success.
        if (stored->organisation != organisation || stored->athlete != athlete) {
            refuseOtherDestination(call, id, *stored);
        }
        // An attempt that reaches the server after a later one of the same save (its client
        // gave up waiting and sent the later one) leaves the later one stored.
        if (attempt && *attempt <= earlier->attempt) {
            return success("recordingId", id);
        }
        // The names already stored for the recording; inside this block the list hides the
        // argument array `files`.
        const QStringList files = recordings_.filesOf(id);
        held = QSet<QString>(files.begin(), files.end());
    } else {
        id = randomId();
    }
    // Must come before the first write and after `held` is filled: it judges the save against the
    // stored state as it was before this call.
    const QSet<QString> named = requireWholeFiles(recording, objects, held, id);

    if (earlier) {
        recordings_.replaceRecording(id, jsonText(recording), now);
        // An unnumbered repeat keeps the stored number. If 3 is stored and such a repeat follows,
        // a late attempt 2 is still ignored.
        recordings_.putSaveKey(uid, *saveKey, {id, attempt.value_or(earlier->attempt)});
        // What the record still names stays, whether this save carries it again or not.
        for (const QString& name : std::as_const(held)) {
            // With a, b and c held, a save that carries a and names b removes only c. Here `names`
            // are the carried paths and `named` those in the recording's JSON.
            if (!names.contains(name) && !named.contains(name)) {
                recordings_.removeFile(id, name);
            }
        }
    } else {
        recordings_.putRecording(id, {organisation, athlete, uid, jsonText(recording)}, now);
        if (saveKey) {
            // 0 is below the smallest permitted attempt, so any numbered repeat of this key counts
            // as later.
            recordings_.putSaveKey(uid, *saveKey, {id, attempt.value_or(0)});
        }
    }
    for (const auto& [name, content] : objects) {
        // A file of the same name is this recording's own (a repeat sends it again), or another
        // recording's with the same bytes (requireWholeFiles): replacing it changes nothing
        // that another record names.
        recordings_.putObject(name, {organisation, content, "text/csv"}, now);
        // On a repeat this also runs for files the recording already holds, since carried names
        // were not removed above.
        recordings_.addFile(id, name);
    }
    transaction.commit();
    return success("recordingId", id);
}

// Makes two checks without writing: carried files against other recordings' files, then the names
// in the JSON against what is carried or held. Clashes come first, so a save with both problems
// gets the 409 with the taken names.
QSet<QString> OrganisationFunctions::requireWholeFiles(
    const QJsonObject& recording, const QList<QPair<QString, QByteArray>>& carried,
    const QSet<QString>& held, const QString& recordingId) const {
    QSet<QString> carriedNames;
    QStringList clashing;
    for (const auto& [name, content] : carried) {
        carriedNames.insert(name);
        // A name another recording's trial has: the file would change under that record.
        for (const QString& other : recordings_.recordingsHolding(name)) {
            // For a new save the id is fresh, so every holder counts as another recording; for a
            // repeat, its own files may change content.
            if (other == recordingId)
                continue;
            const std::optional<StoredObject> stored = recordings_.object(name);
            // Equal bytes may be shared between recordings. The first differing holder settles the
            // matter, and the break keeps the name from being listed again.
            if (stored && stored->content != content) {
                clashing << name;
                break;
            }
        }
    }
    if (!clashing.isEmpty()) {
        // Every name of the clashing files' seconds that other recordings hold, so that the
        // client names its files anew in one go.
        QStringList taken;
        // The prefix reaches past the last slash (+ 1) and over the 19 characters of date and
        // time: "…/2031_02_03-04_05_06_7.csv" is cut after "04_05_06". Two clashing files of the
        // same second find the same names, hence the test for duplicates.
        for (const QString& name : std::as_const(clashing)) {
            // The folder and the file's date, "yyyy_MM_dd-HH_mm_ss" (checked by isRawDataFile).
            const QString second = name.left(name.lastIndexOf(QLatin1Char('/')) + 1 + 19);
            for (const QString& held : recordings_.namesHeldByOthers(second, recordingId))
                if (!taken.contains(held))
                    taken << held;
        }
        // The message shows only the first clashing path; "takenPaths" has the names for all of
        // them.
        throw FunctionError{
            409,
            QStringLiteral("already-exists: storagePath %1 is a file of another recording")
                .arg(clashing.first()),
            {{"takenPaths", QJsonArray::fromStringList(taken)}}};
    }
    QStringList namedList;
    collectNamedFiles(recording, namedList);
    QSet<QString> named;
    for (const QString& name : std::as_const(namedList)) {
        if (named.contains(name)) {
            refuseArgument(
                QStringLiteral("the recording names raw-data file %1 for two trials").arg(name));
        }
        named.insert(name);
        // A record never names a file the cloud does not hold for it.
        if (!carriedNames.contains(name) && !held.contains(name)) {
            refuseArgument(QStringLiteral("the recording names raw-data file %1, which the save "
                                          "neither carries nor holds for the recording")
                               .arg(name));
        }
    }
    // Handed back so that saveRecording() can keep held files that the new JSON still names.
    return named;
}

QByteArray OrganisationFunctions::createAthlete(const FunctionCall& call) {
    const FunctionArguments arguments(call.data);
    const QString organisation = arguments.key(QStringLiteral("organisationId"));
    const FunctionArguments athlete(arguments.object(QStringLiteral("athlete")),
                                    QStringLiteral("athlete."));
    const QString name = athlete.name(QStringLiteral("name"));
    const QString team = athlete.key(QStringLiteral("team_id"));
    // Read straight from the call's data because it may be absent, null or an object, and each
    // case is handled differently below.
    const QJsonValue info = call.data[QStringLiteral("athlete")][QStringLiteral("player_info")];
    if (!info.isUndefined() && !info.isNull() && !info.isObject()) {
        refuseArgument(QStringLiteral("athlete.player_info must be an object or null"));
    }
    if (!DataTree::hasKeyNames(info)) {
        refuseArgument(QStringLiteral(
            "athlete.player_info: member names are 1-128 bytes without / . # $ [ ], control "
            "characters or unpaired surrogates"));
    }

    requireManager(call, organisation);
    // Asked only after the caller's rights, so someone who may not create records learns nothing
    // about which teams exist.
    if (!rights_.hasTeam(organisation, team)) {
        refuseArgument(QStringLiteral("unknown team_id ") + team);
    }
    QJsonObject record{{"name", name}, {"team_id", team}};
    // A null or missing "player_info" is left out of the record instead of being written as null.
    if (info.isObject()) {
        record.insert(QStringLiteral("player_info"), info);
    }
    // The function name is stored with the create key and compared on a repeat. Changing this
    // string would make repeats of keys stored earlier end in a 409.
    return createOnce(
        call, QStringLiteral("create_athlete"), organisation,
        {QStringLiteral("organisations"), organisation, QStringLiteral("athlete_metadata")},
        record);
}

QByteArray OrganisationFunctions::createTeam(const FunctionCall& call) {
    const FunctionArguments arguments(call.data);
    const QString organisation = arguments.key(QStringLiteral("organisationId"));
    const FunctionArguments team(arguments.object(QStringLiteral("team")), QStringLiteral("team."));
    const QString name = team.name(QStringLiteral("name"));
    // In milliseconds since the epoch; the server's clock fills in when the client gives no date.
    const qint64 created = team.optionalInteger(QStringLiteral("creation_date"))
                               .value_or(clock_.now().toMSecsSinceEpoch());

    requireManager(call, organisation);
    return createOnce(call, QStringLiteral("create_team"), organisation,
                      {QStringLiteral("organisations"), organisation, QStringLiteral("teams")},
                      QJsonObject{{"name", name}, {"creation_date", double(created)}});
}

QByteArray OrganisationFunctions::createExercise(const FunctionCall& call) {
    const FunctionArguments arguments(call.data);
    const QString organisation = arguments.key(QStringLiteral("organisationId"));
    // The kind becomes a path segment of the folder written below, so only the listed values are
    // let through.
    const QString kind = arguments.oneOf(QStringLiteral("deviceType"), kExerciseKinds);
    const FunctionArguments exercise(arguments.object(QStringLiteral("exercise")),
                                     QStringLiteral("exercise."));
    const QString name = exercise.name(QStringLiteral("name"));
    const std::optional<QString> limbLength =
        exercise.optionalKey(QStringLiteral("limb_length_id"));

    requireManager(call, organisation);
    QJsonObject record{{"name", name}};
    if (limbLength) {
        record.insert(QStringLiteral("limb_length_id"), *limbLength);
    }
    return createOnce(
        call, QStringLiteral("create_exercise"), organisation,
        {QStringLiteral("organisations"), organisation, QStringLiteral("exercises"), kind}, record);
}

// The caller must have checked rights and arguments already; this method looks only at the key. It
// returns the first call's id for a repeated key, otherwise the id of the record it writes.
QByteArray OrganisationFunctions::createOnce(const FunctionCall& call, const QString& function,
                                             const QString& organisation, const QStringList& folder,
                                             const QJsonObject& record) {
    const std::optional<QString> key =
        FunctionArguments(call.data).optionalKey(QStringLiteral("createKey"));
    CloudStore::Transaction transaction(store_);
    const std::optional<CreateKeyTable::Created> earlier =
        key ? createKeys_.created(call.caller.uid, *key) : std::nullopt;
    if (earlier) {
        // Only the function and organisation are compared, not the record: a repeat with another
        // name is still answered with the first record's id, and its new content is dropped.
        if (earlier->function != function || earlier->organisation != organisation) {
            throw FunctionError{409, QStringLiteral("already-exists: createKey %1 was given to "
                                                    "%2 for organisation %3")
                                         .arg(*key, earlier->function, earlier->organisation)};
        }
        // Leaves without a commit, as only a lookup has taken place.
        return success("id", earlier->recordId);
    }
    const QString id = randomId();
    // Copies `folder` to append the id, giving for example organisations, the organisation's id,
    // "teams" and the new id as the path.
    tree_.write(QStringList(folder) << id, record);
    // Stored before the same commit as the record, so that a key and the record it points to are
    // kept together. Without a key nothing is remembered, and a resend makes a second record.
    if (key) {
        createKeys_.put(call.caller.uid, *key, {function, organisation, id});
    }
    transaction.commit();
    return success("id", id);
}

}  // namespace vg::cloud
