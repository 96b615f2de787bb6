/*
 * Opens the preferences store on demand and hands out one shared instance. getInstance() adds
 * logging around open(), which keeps the first store that opens and, on a format error, deletes
 * the file and tries once more. getInstanceWithoutRepair() fills the same store_, so whichever
 * call succeeds first decides what the others return. Neither flag is ever reset here, so the one
 * repair and the one log line hold for the object's whole life.
 */
#include "account/safe_shared_preferences.h"

#include <QDir>
#include <QFile>

#include "core/debug_log.h"

namespace vg {

namespace {

void logSafeSharedPreferences(const std::string& message) {
    DebugLog::write("SafeSharedPreferences", message);
}

}  // namespace

SafeSharedPreferences::SafeSharedPreferences(QString folder, Clock& clock, Opener open)
    : folder_(std::move(folder)), open_(std::move(open)) {
    // The default opener keeps a reference to the clock, so the clock must outlive this object.
    if (!open_) {
        open_ = [&clock](const QString& filePath) {
            return PreferencesStore::open(filePath, clock);
        };
    }
}

SafeSharedPreferences::~SafeSharedPreferences() = default;

QString SafeSharedPreferences::filePath() const {
    return QDir(folder_).filePath(QLatin1String(PreferencesStore::fileName));
}

PreferencesStore& SafeSharedPreferences::getInstance() {
    try {
        return open();
    } catch (const PreferencesFormatError&) {
        throw;  // the repair has said what went wrong
    } catch (const std::exception& e) {
        // Every user of the store comes here when it cannot be read: said once, not per user.
        if (!openFailureLogged_) {
            openFailureLogged_ = true;
            logSafeSharedPreferences(std::string("Unexpected error during getInstance: ") +
                                     e.what());
        }
        throw;
    }
}

PreferencesStore& SafeSharedPreferences::open() {
    if (store_)
        return *store_;
    try {
        // If the opener throws, store_ stays null and the next call tries the file again.
        store_ = open_(filePath());
        return *store_;
    } catch (const PreferencesFormatError& e) {
        if (recoveryAttempted_) {
            logSafeSharedPreferences(
                std::string("Preferences are corrupted again; not retrying: ") + e.what());
            throw;
        }
        // Set before trying, so that a second failure in this run is never retried.
        recoveryAttempted_ = true;
        try {
            clearCorruptedPreferences();
            store_ = open_(filePath());
            return *store_;
        } catch (const std::exception& again) {
            logSafeSharedPreferences(std::string("Failed to clear corrupted preferences: ") +
                                     again.what());
            // Passes on the second failure, not the format error that led here: a file that cannot
            // be deleted reaches the caller as PreferencesReadError.
            throw;
        }
    }
}

PreferencesStore& SafeSharedPreferences::getInstanceWithoutRepair() {
    if (!store_)
        store_ = open_(filePath());
    return *store_;
}

void SafeSharedPreferences::clearCorruptedPreferences() {
    const QString path = filePath();
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    // A missing file is no failure: open() goes on to open the path afresh.
    if (!QFile::exists(path)) {
        logSafeSharedPreferences("Preferences file not found at expected location");
        return;
    }
    logSafeSharedPreferences("Deleting corrupted file: " + shown);
    QFile file(path);
    if (!file.remove()) {
        const std::string error =
            "cannot delete " + shown + ": " + file.errorString().toStdString();
        logSafeSharedPreferences("Error clearing corrupted preferences: " + error);
        throw PreferencesReadError(error);
    }
    logSafeSharedPreferences("Corrupted file deleted successfully");
}

void SafeSharedPreferences::flush() {
    if (store_)
        store_->flush();
}

}  // namespace vg
