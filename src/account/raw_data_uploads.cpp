/*
 * Turns a recording's jump, pogo and isometric results into the list of CSV files a save sends.
 * Each prepare step picks a free name and passes it to add(), which reserves it, copies the CSV
 * bytes and changes the trial itself; the recording is const, but its results sit behind shared
 * pointers. What add() logs in written_ is what restorePaths() later undoes.
 */
#include "account/raw_data_uploads.h"

#include <QDateTime>
#include <memory>

#include "core/result_trial.h"

namespace vg {

// The other methods dereference fileNames_ unchecked, so a null argument is replaced by a registry
// of this object's own.
RawDataUploads::RawDataUploads(QString organisationId, QString athleteId,
                               std::shared_ptr<RawFileNames> fileNames)
    : base_(QStringLiteral("organisations/%1/athletes/%2/").arg(organisationId, athleteId)),
      fileNames_(fileNames ? std::move(fileNames) : std::make_shared<RawFileNames>()) {}

QString RawDataUploads::fileDate(const Date& date) {
    // Milliseconds are dropped, so trials of the same second share this text and only the number
    // tells their files apart.
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(date))
        .toString(QStringLiteral("yyyy_MM_dd-HH_mm_ss"));
}

// Covers all three kinds, archived isometric trials included: they send nothing, but their names
// still count.
void RawDataUploads::takeNamesOf(const Recording& recording) {
    const auto take = [this](const ResultTrial& trial) {
        if (trial.pathToRawCsv)
            fileNames_->take(QString::fromStdString(*trial.pathToRawCsv));
    };
    if (recording.jumpAnalysis)
        for (const std::shared_ptr<SingleJumpResult>& jump : recording.jumpAnalysis->jumps)
            if (jump)
                take(*jump);
    if (recording.pogoJumpAnalysis)
        take(*recording.pogoJumpAnalysis);
    if (recording.isometricAnalysis)
        for (const IsometricTrial& trial : recording.isometricAnalysis->trials)
            take(trial);
}

// With _0 and _1 taken and `n` at 0, returns the name ending in _2 and leaves `n` at 3.
QString RawDataUploads::numberedPath(const QString& folder, const Date& date, int& n) const {
    QString path;
    do {
        path =
            base_ + folder + QLatin1Char('/') + fileDate(date) + QStringLiteral("_%1.csv").arg(n++);
    } while (fileNames_->isTaken(path));
    return path;
}

// The caller has checked that the trial has raw data. The former path must be logged before the
// last line overwrites it.
void RawDataUploads::add(ResultTrial& trial, TrialLocator locate, const QString& path) {
    fileNames_->take(path);
    entries_.push_back({path, QByteArray::fromStdString(trial.rawData()->toCsvBytes())});
    written_.push_back({std::move(locate), path.toStdString(), trial.pathToRawCsv});
    trial.pathToRawCsv = path.toStdString();
}

void RawDataUploads::prepareJumpsForUpload(const Recording& recording) {
    if (!recording.jumpAnalysis)
        return;
    takeNamesOf(recording);
    int n = 0;
    for (const std::shared_ptr<SingleJumpResult>& jump : recording.jumpAnalysis->jumps) {
        // A skipped jump uses up no number.
        if (!jump || !jump->rawData() || jump->pathToRawCsv)
            continue;
        // The lambda's shared pointer keeps the jump alive until the paths are given back.
        add(
            *jump, [jump]() -> ResultTrial* { return jump.get(); },
            numberedPath(QStringLiteral("single_jumps_raw_data"), jump->date, n));
    }
}

void RawDataUploads::preparePogoForUpload(const Recording& recording) {
    const std::shared_ptr<PogoAnalysisResults> pogo = recording.pogoJumpAnalysis;
    if (!pogo || !pogo->rawData() || pogo->pathToRawCsv)
        return;
    add(
        *pogo, [pogo]() -> ResultTrial* { return pogo.get(); }, pogoPath(pogo->date));
}

QString RawDataUploads::pogoPath(const Date& date) const {
    // One pogo result per recording: its name has no number. Its own earlier attempts' name is
    // the record's own file, which a repeat replaces; only a name another recording holds
    // makes it take a number, the first free one.
    const QString stem = base_ + QStringLiteral("pogo_jumps_raw_data/") + fileDate(date);
    QString path = stem + QStringLiteral("_pogo.csv");
    for (int n = 1; fileNames_->isHeldElsewhere(path); ++n)
        path = stem + QStringLiteral("_%1_pogo.csv").arg(n);
    return path;
}

void RawDataUploads::prepareIsometricForUpload(const Recording& recording) {
    const std::shared_ptr<IsometricAnalysisResults> results = recording.isometricAnalysis;
    if (!results)
        return;
    takeNamesOf(recording);
    int n = 0;
    for (std::size_t index = 0; index < results->trials.size(); ++index) {
        IsometricTrial& trial = results->trials[index];
        if (!trial.rawData() || trial.isArchived || trial.pathToRawCsv)
            continue;
        // By position: the list may change while the save runs.
        const TrialLocator locate = [results, index]() -> ResultTrial* {
            // If the list has shifted, this yields another trial, which restorePaths() leaves
            // alone because its path differs.
            return index < results->trials.size() ? &results->trials[index] : nullptr;
        };
        add(trial, locate,
            numberedPath(QStringLiteral("isometric_trials_raw_data"), trial.date, n));
    }
}

// The names stay taken in fileNames_, so a retry sharing that registry numbers its jump and
// isometric files past them. A second call finds no path still matching and changes nothing.
void RawDataUploads::restorePaths() {
    for (const WrittenPath& path : written_) {
        ResultTrial* trial = path.locate();
        // A trial whose path changed since is left as it is now.
        if (trial != nullptr && trial->pathToRawCsv == path.written)
            trial->pathToRawCsv = path.previous;
    }
}

}  // namespace vg
