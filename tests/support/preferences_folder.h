#pragma once

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "account/safe_shared_preferences.h"
#include "support/manual_clock.h"

namespace vg::test {

// A preferences store in a temporary folder for the tests of the settings providers: write
// the backing file before a provider opens it, read back what the providers stored.
class PreferencesFolder {
  public:
    PreferencesFolder();

    SafeSharedPreferences& preferences() { return *preferences_; }
    // The store itself (opened on first use).
    PreferencesStore& store() { return preferences_->getInstance(); }

    // Replaces the backing file. Call before the store is first opened.
    void writeFile(const QJsonObject& content);
    // Writes what the store holds and reads the backing file back.
    QJsonObject stored();
    // Whether something was stored since the last stored() (or since the store was opened).
    bool hasNewWrites() { return store().hasUnsavedChanges(); }

    // A new access point over the same folder, as after a restart.
    void restart();

  private:
    QTemporaryDir dir_;
    ManualClock clock_;
    std::unique_ptr<SafeSharedPreferences> preferences_;
};

}  // namespace vg::test
