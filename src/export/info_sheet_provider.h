#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "core/athlete.h"
#include "core/organisation_records.h"
#include "export/xlsx_reader.h"

namespace vg {

class DialogHost;
class PreferencesStore;

// The roster of an info sheet: a workbook the user keeps instead of cloud athletes, with one
// sheet per team ("Player Metadata" in A1), an "Exercises" sheet and a "Custom data" sheet.
// It is read once when the user turns the info sheet on, kept in memory and in the
// preferences (five keys written and removed together) so that it survives a restart, and it
// holds the team, athlete and exercise chosen for the next workbook export.
//
// One instance lives for the whole run (the root view creates it); the workbook tab and the
// custom-field inputs observe changed(). UI thread only.
class InfoSheetProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* pathKey = "info_sheet_path";
    static constexpr const char* teamsKey = "info_sheet_teams";
    static constexpr const char* athletesKey = "info_sheet_athletes";
    static constexpr const char* exercisesKey = "info_sheet_exercises";
    static constexpr const char* customFieldsKey = "info_sheet_custom_fields";
    // A picked file larger than this is refused before it is read.
    static constexpr qint64 maxFileBytes = 50LL * 1024 * 1024;

    // Restores the roster from the preferences, record by record: one that cannot be read is
    // left out and stays in the preferences. A stored path that is no text drops the five keys.
    InfoSheetProvider(PreferencesStore& prefs, DialogHost& host, QObject* parent = nullptr);

    // With an info sheet in use, stops using it; otherwise asks for a workbook and loads it.
    QCoro::Task<> toggleUseInfoSheet();
    // Asks for a workbook (".xlsx") and loads it; a cancelled choice only notifies.
    QCoro::Task<> pickFile();
    // Reads the workbook at `path` and, when it reads, keeps and stores its roster. A failure
    // clears the roster and shows "Could not load info sheet:\n" and the failure's text.
    QCoro::Task<> tryLoadingInfoSheet(QString path);

    const QString& infoSheetPath() const { return infoSheetPath_; }
    bool inUse() const { return !infoSheetPath_.isEmpty(); }
    const std::vector<Team>& teams() const { return teams_; }
    const std::vector<Athlete>& athletes() const { return athletes_; }
    const std::vector<Exercise>& exercises() const { return exercises_; }
    // The custom fields' own records: the custom-field inputs write their values in place.
    std::vector<CustomInfoField>& customFields() { return customFields_; }
    const std::vector<CustomInfoField>& customFields() const { return customFields_; }
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);

    const std::optional<Team>& chosenTeam() const { return chosenTeam_; }
    // Clears the chosen athlete too.
    void setChosenTeam(std::optional<Team> team);
    const std::optional<Athlete>& chosenAthlete() const { return chosenAthlete_; }
    void setChosenAthlete(std::optional<Athlete> athlete);
    const std::optional<Exercise>& chosenExercise() const { return chosenExercise_; }
    void setChosenExercise(std::optional<Exercise> exercise);
    void clearChosenExerciseNoNotify() { chosenExercise_.reset(); }

    // The athletes whose team is the chosen team's name, in roster order; none without a team.
    std::vector<Athlete> athletesInChosenTeam() const;
    std::vector<Exercise> exercisesForDeviceType(DeviceType type) const;

    // The roster of a workbook's sheets; throws with the texts the load failure shows.
    static std::vector<Team> readTeams(const std::vector<XlsxSheet>& sheets);
    static std::vector<Athlete> readAthletes(const std::vector<XlsxSheet>& sheets);
    static std::vector<Exercise> readExercises(const std::vector<XlsxSheet>& sheets);
    static std::vector<CustomInfoField> readCustomFields(const std::vector<XlsxSheet>& sheets);

  signals:
    void changed();

  private:
    void initializeFromPrefs();
    void saveAllData();
    void clearAllData();
    void clear();

    PreferencesStore& prefs_;
    DialogHost& host_;
    QString infoSheetPath_;
    std::vector<Team> teams_;
    std::vector<Athlete> athletes_;
    std::vector<Exercise> exercises_;
    std::vector<CustomInfoField> customFields_;
    bool isLoading_ = false;
    std::optional<Team> chosenTeam_;
    std::optional<Athlete> chosenAthlete_;
    std::optional<Exercise> chosenExercise_;
};

}  // namespace vg
