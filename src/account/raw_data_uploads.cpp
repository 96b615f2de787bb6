#include "account/raw_data_uploads.h"

#include <QDateTime>
#include <memory>

#include "core/result_trial.h"

namespace vg {

RawDataUploads::RawDataUploads(QString organisationId, QString athleteId)
    : base_(QStringLiteral("organisations/%1/athletes/%2/").arg(organisationId, athleteId)) {}

QString RawDataUploads::fileDate(const Date& date) {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(date))
        .toString(QStringLiteral("yyyy_MM_dd-HH_mm_ss"));
}

void RawDataUploads::add(ResultTrial& trial, TrialLocator locate, const QString& folder,
                         const QString& fileName) {
    const QString path = base_ + folder + QLatin1Char('/') + fileName;
    entries_.push_back({path, QByteArray::fromStdString(trial.rawData()->toCsvBytes())});
    written_.push_back({std::move(locate), path.toStdString(), trial.pathToRawCsv});
    trial.pathToRawCsv = path.toStdString();
}

void RawDataUploads::prepareJumpsForUpload(const Recording& recording) {
    if (!recording.jumpAnalysis)
        return;
    int n = 0;
    for (const std::shared_ptr<SingleJumpResult>& jump : recording.jumpAnalysis->jumps) {
        if (!jump || !jump->rawData() || jump->pathToRawCsv)
            continue;
        const QString name = fileDate(jump->date) + QStringLiteral("_%1.csv").arg(n++);
        add(
            *jump, [jump]() -> ResultTrial* { return jump.get(); },
            QStringLiteral("single_jumps_raw_data"), name);
    }
}

void RawDataUploads::preparePogoForUpload(const Recording& recording) {
    const std::shared_ptr<PogoAnalysisResults> pogo = recording.pogoJumpAnalysis;
    if (!pogo || !pogo->rawData() || pogo->pathToRawCsv)
        return;
    add(
        *pogo, [pogo]() -> ResultTrial* { return pogo.get(); },
        QStringLiteral("pogo_jumps_raw_data"), fileDate(pogo->date) + QStringLiteral("_pogo.csv"));
}

void RawDataUploads::prepareIsometricForUpload(const Recording& recording) {
    const std::shared_ptr<IsometricAnalysisResults> results = recording.isometricAnalysis;
    if (!results)
        return;
    int n = 0;
    for (std::size_t index = 0; index < results->trials.size(); ++index) {
        IsometricTrial& trial = results->trials[index];
        if (!trial.rawData() || trial.isArchived || trial.pathToRawCsv)
            continue;
        // By position: the list may change while the save runs.
        const TrialLocator locate = [results, index]() -> ResultTrial* {
            return index < results->trials.size() ? &results->trials[index] : nullptr;
        };
        add(trial, locate, QStringLiteral("isometric_trials_raw_data"),
            fileDate(trial.date) + QStringLiteral("_%1.csv").arg(n++));
    }
}

void RawDataUploads::restorePaths() {
    for (const WrittenPath& path : written_) {
        ResultTrial* trial = path.locate();
        // A trial whose path changed since is left as it is now.
        if (trial != nullptr && trial->pathToRawCsv == path.written)
            trial->pathToRawCsv = path.previous;
    }
}

}  // namespace vg
