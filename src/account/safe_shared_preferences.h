#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/preferences_store.h"

namespace vg {

// The one way to the preferences store. It opens the store on first use and keeps it; when the
// backing file is not well-formed it deletes the file and opens an empty store, once per run:
// a second format error in the same run is passed on, so a file that keeps coming back broken
// is never deleted in a loop. The application owns exactly one instance.
class SafeSharedPreferences {
  public:
    using Opener = std::function<std::unique_ptr<PreferencesStore>(const QString& filePath)>;

    // The store kept in `folder` (its file PreferencesStore::fileName). `open` reads the file;
    // tests may give one that fails as they need.
    explicit SafeSharedPreferences(QString folder, Clock& clock = Clock::system(),
                                   Opener open = {});
    ~SafeSharedPreferences();

    // The store. Throws the store's error when it cannot be opened (after the one repair);
    // an error other than a format error is logged the first time only.
    PreferencesStore& getInstance();
    // The same, for start-up, whose opener turns an unreadable file into a store that is not
    // kept: nothing is logged but the repair.
    PreferencesStore& open();
    // The store without the repair: a backing file that is not well-formed throws its
    // PreferencesFormatError and stays where it is. For readers that must never delete the
    // file themselves.
    PreferencesStore& getInstanceWithoutRepair();
    // Deletes the backing file, if there is one.
    void clearCorruptedPreferences();
    // Writes the store's pending changes now (when it is open); for quitting.
    void flush();

    QString filePath() const;
    bool recoveryAttempted() const { return recoveryAttempted_; }

  private:
    QString folder_;
    Opener open_;
    std::unique_ptr<PreferencesStore> store_;
    bool recoveryAttempted_ = false;
    bool openFailureLogged_ = false;
};

}  // namespace vg
