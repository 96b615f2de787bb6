/*
 * Turns the sheets of a picked workbook into teams, athletes, exercises and custom fields, and
 * keeps them both in memory and as JSON texts in the preferences. A load runs from the file dialog
 * through the size check and XlsxReader to the four read functions, then replaces the members and
 * stores them; a failure on the way empties both places. At construction the stored texts are
 * parsed back into the same lists. A non-empty path is what marks a sheet as in use, and changed()
 * tells observers to read the state again.
 */
#include "export/info_sheet_provider.h"

#include <QFile>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/date.h"
#include "core/debug_log.h"
#include "platform/dialog_host.h"
#include "platform/preferences_store.h"
#include "platform/stored_list.h"

namespace vg {

namespace {

constexpr const char* kInfoSheetLog = "InfoSheetProvider";

// The failure's text as the user reads it: "Exception: " and the message.
std::string infoSheetFailureText(const std::exception& e) {
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. An InfoSheetError already carries the prefix and does not get it twice.
    const std::string what = e.what();
    return what.rfind("Exception: ", 0) == 0 ? what : "Exception: " + what;
}

class InfoSheetError : public std::runtime_error {
  public:
    explicit InfoSheetError(const std::string& message)
        : std::runtime_error("Exception: " + message) {}
};

// A1 is compared in lower case, so "PLAYER METADATA" counts as well; a missing cell reads as empty
// text and does not match.
bool isTeamSheet(const XlsxSheet& sheet) {
    return !sheet.name.isEmpty() &&
           sheet.cell(1, 1).value_or(QString()).toLower() == QStringLiteral("player metadata");
}

// The cell's text, empty when it holds no value.
std::string infoSheetCellValue(const XlsxSheet& sheet, int row, int column) {
    return sheet.cell(row, column).value_or(QString()).toStdString();
}

// A missing cell and an empty one both count as no text. The heading, exercise and suggestion
// scans stop at the first such cell.
bool infoSheetHasText(const XlsxSheet& sheet, int row, int column) {
    const auto text = sheet.cell(row, column);
    return text && !text->isEmpty();
}

// Expects a name already in lower case. None makes readExercises pass over that column.
std::optional<DeviceType> infoSheetDeviceType(const QString& lowerName) {
    if (lowerName == "harnex")
        return DeviceType::nordic;
    if (lowerName == "adlox")
        return DeviceType::groin;
    if (lowerName == "stadex")
        return DeviceType::plate;
    if (lowerName == "tenvo")
        return DeviceType::cable;
    return std::nullopt;
}

// Column 2 holds the name, and the columns from 3 on hold attributes titled by row 3. No value in
// column 2 gives none, which is how readAthletes finds the end of the list.
std::optional<Athlete> readSingleAthlete(const XlsxSheet& sheet, int row, const std::string& team) {
    if (!sheet.cell(row, 2))
        return std::nullopt;
    OrderedTextMap attributes;
    // The headings decide how far to read, not the athlete's own row: with headings in columns 3
    // and 4 and none in 5, a value in column 6 is ignored. A blank value is left out without
    // ending the scan, and a repeated heading keeps its last non-empty value.
    for (int column = 3; infoSheetHasText(sheet, 3, column); ++column) {
        const std::string value = infoSheetCellValue(sheet, row, column);
        if (!value.empty())
            attributes.insert_or_assign(infoSheetCellValue(sheet, 3, column), value);
    }
    AthleteOptions options;
    if (!attributes.empty())
        options.athleteAttributesExcel = attributes;
    // The sheet gives no id and no organisation. The sheet name goes into the team id, where
    // athletesInChosenTeam looks for it.
    return Athlete("", infoSheetCellValue(sheet, row, 2), std::nullopt, team, options);
}

// The name must match in case too, and the first match wins. The result points into `sheets`, so
// it must not outlive that vector; it is null when no sheet matches.
const XlsxSheet* infoSheetNamed(const std::vector<XlsxSheet>& sheets, const char* name) {
    for (const XlsxSheet& sheet : sheets)
        if (sheet.name == QLatin1String(name))
            return &sheet;
    return nullptr;
}

// ---- the stored forms ----

std::string teamToSimplifiedJson(const Team& team) {
    nlohmann::ordered_json json{
        {"id", team.id}, {"name", team.name}, {"creationDateTime", nullptr}};
    if (team.creationDate)
        json["creationDateTime"] = millisecondsSinceEpoch(*team.creationDate);
    return json.dump();
}

Team teamFromSimplifiedJson(const nlohmann::ordered_json& json) {
    Team team{json.at("id").get<std::string>(), json.at("name").get<std::string>(), std::nullopt};
    // On a const JSON object operator[] needs an existing key, so contains() has to come first.
    // The id and name go through at(), which throws when the key is missing.
    if (json.contains("creationDateTime") && !json["creationDateTime"].is_null())
        team.creationDate =
            dateFromMillisecondsSinceEpoch(json["creationDateTime"].get<std::int64_t>());
    return team;
}

std::string athleteToSimplifiedJson(const Athlete& athlete) {
    // No organisation is stored as "", which athleteFromSimplifiedJson turns back into none.
    nlohmann::ordered_json json{
        {"firebaseId", athlete.id}, {"organisationId", athlete.organisationId.value_or("")},
        {"teamId", athlete.teamId}, {"name", athlete.name},
        {"athleteInfo", nullptr},   {"athleteAttributesExcel", nullptr}};
    if (athlete.athleteInfo)
        json["athleteInfo"] = athlete.athleteInfo->toJson();
    if (athlete.athleteAttributesExcel) {
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        for (const auto& [key, value] : *athlete.athleteAttributesExcel)
            map[key] = value;
        json["athleteAttributesExcel"] = map;
    }
    return json.dump();
}

// The four text members are required, organisationId included, even if empty. The info and the
// attributes may be absent or null, and their options then stay unset.
Athlete athleteFromSimplifiedJson(const nlohmann::ordered_json& json) {
    AthleteOptions options;
    if (json.contains("athleteInfo") && !json["athleteInfo"].is_null())
        options.athleteInfo = AthleteInfo::fromJson(json["athleteInfo"]);
    if (json.contains("athleteAttributesExcel") && !json["athleteAttributesExcel"].is_null()) {
        OrderedTextMap map;
        for (const auto& [key, value] : json["athleteAttributesExcel"].items())
            map.insert_or_assign(key, value.get<std::string>());
        options.athleteAttributesExcel = map;
    }
    const std::string organisationId = json.at("organisationId").get<std::string>();
    return Athlete(json.at("firebaseId").get<std::string>(), json.at("name").get<std::string>(),
                   organisationId.empty() ? std::nullopt : std::optional(organisationId),
                   json.at("teamId").get<std::string>(), options);
}

// The device type is stored as the text name() gives, so deviceTypeFromString must go on reading
// those texts for rosters already in the preferences.
std::string exerciseToSimplifiedJson(const Exercise& exercise) {
    return nlohmann::ordered_json{
        {"key", exercise.key}, {"name", exercise.name}, {"deviceType", name(exercise.deviceType)}}
        .dump();
}

Exercise exerciseFromSimplifiedJson(const nlohmann::ordered_json& json) {
    Exercise exercise;
    exercise.name = json.at("name").get<std::string>();
    exercise.deviceType = deviceTypeFromString(json.at("deviceType").get<std::string>());
    return exercise;  // a stored key is not read
}

template <typename T, typename F>
QStringList infoSheetJsonTexts(const std::vector<T>& items, F toJson) {
    QStringList texts;
    for (const T& item : items)
        texts << QString::fromStdString(toJson(item));
    return texts;
}

// A list of the roster in the preferences: each item the JSON text of one record. A text that
// is no JSON object, or whose object makes no record, cannot be read.
template <typename T>
StoredList<T> rosterList(const char* key, T (*fromJson)(const nlohmann::ordered_json&)) {
    return StoredList<T>(QString::fromLatin1(key),
                         [fromJson](const QString& text) -> std::optional<T> {
                             // With exceptions off, a text that does not parse gives a discarded
                             // value, for which is_object() is false, so broken text and JSON such
                             // as 5 or [] leave by the same branch. An object without a required
                             // key gets past it and makes fromJson throw.
                             const auto json = nlohmann::ordered_json::parse(
                                 text.toStdString(), nullptr, /*allow_exceptions=*/false);
                             if (!json.is_object())
                                 return std::nullopt;
                             return fromJson(json);
                         });
}

// Has the exact signature that rosterList takes a pointer to and deduces its record type from.
CustomInfoField customFieldFromJson(const nlohmann::ordered_json& json) {
    return CustomInfoField::fromJson(json);
}

StoredList<Team> storedTeams() {
    return rosterList(InfoSheetProvider::teamsKey, teamFromSimplifiedJson);
}

StoredList<Athlete> storedAthletes() {
    return rosterList(InfoSheetProvider::athletesKey, athleteFromSimplifiedJson);
}

StoredList<Exercise> storedExercises() {
    return rosterList(InfoSheetProvider::exercisesKey, exerciseFromSimplifiedJson);
}

StoredList<CustomInfoField> storedCustomFields() {
    return rosterList(InfoSheetProvider::customFieldsKey, customFieldFromJson);
}

// The records the list holds, when it is stored.
template <typename T>
void restoreFrom(const PreferencesStore& prefs, const StoredList<T>& list, std::vector<T>& into) {
    // When the read gives nothing, `into` keeps what it held.
    if (std::optional<StoredItems<T>> stored = list.read(prefs))
        into = std::move(stored->items);
}

}  // namespace

InfoSheetProvider::InfoSheetProvider(PreferencesStore& prefs, DialogHost& host, QObject* parent)
    : QObject(parent), prefs_(prefs), host_(host) {
    initializeFromPrefs();
}

// Runs from the constructor, so the roster is still empty when an unreadable path makes it return
// early.
void InfoSheetProvider::initializeFromPrefs() {
    try {
        infoSheetPath_ = prefs_.getString(pathKey).value_or(QString());
    } catch (const std::exception& e) {
        DebugLog::write(kInfoSheetLog, std::string("Error loading stored info sheet: ") + e.what());
        clearAllData();
        emit changed();
        return;
    }
    // Item by item: a record that cannot be read is left out of the roster and stays stored.
    restoreFrom(prefs_, storedTeams(), teams_);
    restoreFrom(prefs_, storedAthletes(), athletes_);
    restoreFrom(prefs_, storedExercises(), exercises_);
    restoreFrom(prefs_, storedCustomFields(), customFields_);
    emit changed();
}

// Writes the path and all four lists from the members, so these must hold the new state before the
// call.
void InfoSheetProvider::saveAllData() {
    prefs_.setString(pathKey, infoSheetPath_);
    storedTeams().write(prefs_, infoSheetJsonTexts(teams_, teamToSimplifiedJson));
    storedAthletes().write(prefs_, infoSheetJsonTexts(athletes_, athleteToSimplifiedJson));
    storedExercises().write(prefs_, infoSheetJsonTexts(exercises_, exerciseToSimplifiedJson));
    storedCustomFields().write(prefs_,
                               infoSheetJsonTexts(customFields_, [](const CustomInfoField& field) {
                                   return field.toJson().dump();
                               }));
}

// Touches the preferences only; clear() empties the members as well.
void InfoSheetProvider::clearAllData() {
    for (const char* key : {pathKey, teamsKey, athletesKey, exercisesKey, customFieldsKey})
        prefs_.remove(key);
}

// The roster is gone from memory and preferences before the first signal, so an observer reading
// it in changed() finds no half-cleared state.
void InfoSheetProvider::clear() {
    infoSheetPath_.clear();
    teams_.clear();
    athletes_.clear();
    exercises_.clear();
    customFields_.clear();
    clearAllData();
    setIsLoading(false);
    emit changed();
}

// Signals even when the flag keeps its value.
void InfoSheetProvider::setIsLoading(bool loading) {
    isLoading_ = loading;
    emit changed();
}

QCoro::Task<> InfoSheetProvider::toggleUseInfoSheet() {
    if (inUse()) {
        clear();
        co_return;
    }
    co_await pickFile();
}

QCoro::Task<> InfoSheetProvider::pickFile() {
    OpenFileRequest request;
    request.extensions = QStringList{QStringLiteral("xlsx")};
    const std::optional<QString> path = co_await host_.chooseOpenFile(request);
    if (!path) {
        emit changed();
        co_return;
    }
    co_await tryLoadingInfoSheet(*path);
}

// The path is taken by value, so the coroutine holds its own copy while suspended. An empty path
// returns without a signal or a change.
QCoro::Task<> InfoSheetProvider::tryLoadingInfoSheet(QString path) {
    if (path.isEmpty())
        co_return;
    setIsLoading(true);
    // C++ allows no co_await inside a catch handler, so the handler only records the text and the
    // dialog is awaited after the try block.
    std::optional<std::string> failure;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw InfoSheetError("Cannot open " + path.toStdString());
        // Checked before readAll() so that an oversized file is not brought into memory. The limit
        // is 50 × 1024 × 1024 = 52,428,800 bytes, and a file of exactly that size passes.
        if (file.size() > maxFileBytes)
            throw InfoSheetError("The info sheet is larger than 50 MB");
        std::vector<XlsxSheet> sheets;
        try {
            sheets = XlsxReader::read(file.readAll());
        } catch (const XlsxReadError& e) {
            throw InfoSheetError(e.what());
        }
        // All four lists are built as locals first, so a throw while reading leaves no member half
        // replaced.
        auto teams = readTeams(sheets);
        auto athletes = readAthletes(sheets);
        auto exercises = readExercises(sheets);
        auto fields = readCustomFields(sheets);
        teams_ = std::move(teams);
        athletes_ = std::move(athletes);
        exercises_ = std::move(exercises);
        customFields_ = std::move(fields);
        infoSheetPath_ = path;
        saveAllData();
    } catch (const std::exception& e) {
        failure = infoSheetFailureText(e);
    }
    if (failure) {
        DebugLog::write(kInfoSheetLog, "Error loading info sheet: " + *failure);
        // Removes the stored keys too, so a failure during saveAllData leaves no partly written
        // roster for the next start. It runs before the dialog is awaited, so observers already
        // see the empty state while the message is open.
        clear();
        setIsLoading(false);
        QString message = "Could not load info sheet:\n" + QString::fromStdString(*failure);
        co_await host_.showErrorDialog(std::move(message));
        co_return;
    }
    // This signal announces the new roster: nothing emits between replacing the members and here.
    setIsLoading(false);
}

// At least one team sheet is required, and its absence fails the whole load. Teams get an empty
// id, so the sheet name is what identifies them.
std::vector<Team> InfoSheetProvider::readTeams(const std::vector<XlsxSheet>& sheets) {
    std::vector<Team> teams;
    for (const XlsxSheet& sheet : sheets)
        if (isTeamSheet(sheet))
            teams.push_back(Team{"", sheet.name.toStdString(), std::nullopt});
    if (teams.empty())
        throw InfoSheetError("Error in reading teams: Exception: No teams found in info sheet");
    return teams;
}

std::vector<Athlete> InfoSheetProvider::readAthletes(const std::vector<XlsxSheet>& sheets) {
    std::vector<Athlete> athletes;
    for (const XlsxSheet& sheet : sheets) {
        if (!isTeamSheet(sheet))
            continue;
        const std::string team = sheet.name.toStdString();
        // Row 3 holds the headings, so athletes start in row 4. Names in B4 and B5 and no value in
        // B6 give two athletes; rows from 7 on are not reached.
        for (int row = 4;; ++row) {
            auto athlete = readSingleAthlete(sheet, row, team);
            if (!athlete)
                break;
            athletes.push_back(std::move(*athlete));
        }
    }
    return athletes;
}

std::vector<Exercise> InfoSheetProvider::readExercises(const std::vector<XlsxSheet>& sheets) {
    std::vector<Exercise> exercises;
    // A missing sheet gives an empty list and a log entry, not a failed load as with missing
    // teams.
    const XlsxSheet* sheet = infoSheetNamed(sheets, "Exercises");
    if (!sheet) {
        DebugLog::write(kInfoSheetLog, "Error: Could not open Exercises worksheet!");
        return exercises;
    }
    // Row 4 names the devices from column 2 on: "Harnex" in B4 files the names from B5 down to the
    // first blank under nordic. An unknown heading skips just its own column, while a blank one
    // ends the scan.
    for (int column = 2; infoSheetHasText(*sheet, 4, column); ++column) {
        const auto type = infoSheetDeviceType(sheet->cell(4, column)->toLower());
        if (!type)
            continue;
        for (int row = 5; infoSheetHasText(*sheet, row, column); ++row) {
            Exercise exercise;
            exercise.name = infoSheetCellValue(*sheet, row, column);
            exercise.deviceType = *type;
            exercises.push_back(std::move(exercise));
        }
    }
    return exercises;
}

std::vector<CustomInfoField> InfoSheetProvider::readCustomFields(
    const std::vector<XlsxSheet>& sheets) {
    std::vector<CustomInfoField> fields;
    const XlsxSheet* sheet = infoSheetNamed(sheets, "Custom data");
    if (!sheet) {
        DebugLog::write(kInfoSheetLog, "Error: Could not open Custom data worksheet!");
        return fields;
    }
    // Titles stand in row 3 from column 3 on, with the suggestions below them down to the first
    // blank. A title without suggestions still makes a field.
    for (int column = 3; infoSheetHasText(*sheet, 3, column); ++column) {
        CustomInfoField field;
        field.title = infoSheetCellValue(*sheet, 3, column);
        for (int row = 4; infoSheetHasText(*sheet, row, column); ++row)
            field.suggestions.push_back(infoSheetCellValue(*sheet, row, column));
        fields.push_back(std::move(field));
    }
    return fields;
}

// The chosen athlete may belong to the former team, so it is dropped. Both changes come before the
// single signal, so observers do not see the new team with the old athlete.
void InfoSheetProvider::setChosenTeam(std::optional<Team> team) {
    chosenAthlete_.reset();
    chosenTeam_ = std::move(team);
    emit changed();
}

void InfoSheetProvider::setChosenAthlete(std::optional<Athlete> athlete) {
    chosenAthlete_ = std::move(athlete);
    emit changed();
}

void InfoSheetProvider::setChosenExercise(std::optional<Exercise> exercise) {
    chosenExercise_ = std::move(exercise);
    emit changed();
}

// Compares with the team's name, not its id, because readAthletes puts the sheet name in teamId.
// The result holds copies, so changing them leaves the roster as it is.
std::vector<Athlete> InfoSheetProvider::athletesInChosenTeam() const {
    std::vector<Athlete> result;
    if (!chosenTeam_)
        return result;
    for (const Athlete& athlete : athletes_)
        if (athlete.teamId == chosenTeam_->name)
            result.push_back(athlete);
    return result;
}

std::vector<Exercise> InfoSheetProvider::exercisesForDeviceType(DeviceType type) const {
    std::vector<Exercise> result;
    for (const Exercise& exercise : exercises_)
        if (exercise.deviceType == type)
            result.push_back(exercise);
    return result;
}

}  // namespace vg

#include "moc_info_sheet_provider.cpp"
