#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "core/cop_test_conditions.h"

namespace vg {

class SafeSharedPreferences;

// The conditions of the next balance test (target time, eyes closed, unstable surface,
// secondary task), kept across runs under "cop_test_conditions" as one line of key:value
// pairs. One instance lives for the whole process: the settings column changes it, the
// example playback and the centre-of-pressure test read it. Each setter replaces the
// conditions, writes them and notifies; a store that cannot be read or written only costs a
// debug line, the conditions in memory stay valid.
class CopConditionsManager : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* preferencesKey = "cop_test_conditions";

    // Reads the stored conditions at once; the defaults hold until then and when none are
    // stored.
    explicit CopConditionsManager(SafeSharedPreferences& preferences, QObject* parent = nullptr);

    const CopTestConditions& conditions() const { return conditions_; }

    void chosenDurationSecs(std::int64_t seconds);
    void eyesClosed(bool value);
    void unstableSurface(bool value);
    void hasSecondaryTask(bool value);

    // Reads the stored text again and notifies once (not when the store cannot be read).
    void loadAllSettings();

    // "duration_seconds:15,eyes_closed:false,unstable_surface:false,has_secondary_task:false".
    static QString toStoredText(const CopTestConditions& conditions);
    // The stored text read leniently: items without exactly one ':' and unknown keys are
    // skipped, a duration that is no integer reads as 15, a flag is set only by "true".
    static CopTestConditions fromStoredText(const QString& text);

  signals:
    void changed();

  private:
    void replace(const CopTestConditions& conditions);
    void saveTestConditions();

    SafeSharedPreferences& preferences_;
    CopTestConditions conditions_;
};

}  // namespace vg
