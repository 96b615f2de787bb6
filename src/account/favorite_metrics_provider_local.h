#pragma once

#include <vector>

#include "account/favorite_metrics_provider.h"
#include "account/safe_shared_preferences.h"
#include "platform/initial_load.h"

namespace vg {

// The favourite metrics kept in the preferences store, as the JSON texts of the two records.
// The constructor starts the initial load, which runs from the event loop; it never fails
// towards its callers: what cannot be read gives the default favourites.
class FavoriteMetricsProviderLocal : public FavoriteMetricsProvider {
    Q_OBJECT

  public:
    static constexpr const char* jumpMetricsKey = "selectedJumpMetricsKey";
    static constexpr const char* isometricMetricsKey = "selectedIsometricMetricsKey";

    explicit FavoriteMetricsProviderLocal(SafeSharedPreferences& preferences,
                                          QObject* parent = nullptr);

    QCoro::Task<> ensureInitialized() override;
    bool isInitialized() const override { return initialLoad_.isFinished(); }

    const SelectedJumpMetrics& selectedJumpMetrics() const override { return jumpMetrics_; }
    const SelectedIsometricMetrics& selectedIsometricMetrics() const override {
        return isometricMetrics_;
    }

    void toggleSelectedJumpMetric(const std::string& key, JumpType type, Stance stance) override;
    void removeSelectedJumpMetric(const std::string& key, JumpType type, Stance stance) override;
    void reorderJumpMetrics(JumpType type, const MetricKeyList& keys, Stance stance) override;

    void toggleSelectedIsometricMetric(const std::string& key) override;
    void removeAllIsometricMetrics() override;
    void reorderIsometricMetrics(const MetricKeyList& keys) override;

  private:
    void load();
    void readAll(PreferencesStore& store);
    // Stores the record's JSON text under the key; a store that cannot be opened loses the
    // write (logged). Then announces the change.
    void writeAndNotify(const char* key, const std::string& json);

    SafeSharedPreferences& preferences_;
    SelectedJumpMetrics jumpMetrics_;
    SelectedIsometricMetrics isometricMetrics_;
    InitialLoad initialLoad_;
};

}  // namespace vg
