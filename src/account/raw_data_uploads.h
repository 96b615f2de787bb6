#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/recording_save_key.h"
#include "core/recording.h"

namespace vg {

class ResultTrial;

// One raw-force file a cloud save sends: where it is stored and its CSV bytes.
struct RawDataUpload {
    QString storagePath;
    QByteArray data;
};

// The raw-force files of one cloud save. Each prepare step adds, in the order of the trials,
// one file per trial that has raw data and no stored file yet, and writes the file's storage
// path into the trial at once, so that the recording's JSON names it. Files are stored below
// "organisations/<organisation>/athletes/<athlete>/", named after the trial's date in local
// time and numbered from 0 per kind, skipping every number whose name is taken: by a trial of
// the recording, by an earlier attempt to save it, or by another recording (`fileNames`), so
// that no file replaces another trial's. The pogo file's name has no number ("<date>_pogo.csv")
// unless another recording holds that name: then "<date>_<n>_pogo.csv", n the first free from 1.
// After a failed save restorePaths() gives every trial the path it had before, so that a retry
// sends its file again.
class RawDataUploads {
  public:
    RawDataUploads(QString organisationId, QString athleteId,
                   std::shared_ptr<RawFileNames> fileNames = {});

    void prepareJumpsForUpload(const Recording& recording);
    void preparePogoForUpload(const Recording& recording);
    // Archived trials send nothing.
    void prepareIsometricForUpload(const Recording& recording);

    const std::vector<RawDataUpload>& entries() const { return entries_; }
    void restorePaths();

    // "yyyy_MM_dd-HH_mm_ss" of the date in local time.
    static QString fileDate(const Date& date);

  private:
    // Finds the trial again when the paths are given back; null when it is gone.
    using TrialLocator = std::function<ResultTrial*()>;

    void add(ResultTrial& trial, TrialLocator locate, const QString& path);
    // The path of the first numbered name of the folder from `n` on that is not taken; `n`
    // moves past it.
    QString numberedPath(const QString& folder, const Date& date, int& n) const;
    // Every name the recording's trials hold is taken.
    void takeNamesOf(const Recording& recording);
    QString pogoPath(const Date& date) const;

    struct WrittenPath {
        TrialLocator locate;
        std::string written;
        std::optional<std::string> previous;
    };

    QString base_;
    std::shared_ptr<RawFileNames> fileNames_;
    std::vector<RawDataUpload> entries_;
    std::vector<WrittenPath> written_;
};

}  // namespace vg
