/*
 * Holds the favourite metrics in memory and stores them as two JSON texts, one for the jump lists
 * and one for the isometric list. The constructor queues load(), and ensureInitialized() waits for
 * it to finish. Later changes edit the lists in memory and go through writeAndNotify, which writes
 * the text concerned as a whole and emits changed().
 */
#include "account/favorite_metrics_provider_local.h"

#include <algorithm>

#include "core/debug_log.h"

namespace vg {

namespace {

// Toggles the key in the list: the first occurrence goes, or the key is appended.
void toggle(MetricKeyList& keys, const std::string& key) {
    // Toggling b in a, b, c gives a, c; toggling it again gives a, c, b, so a key that returns
    // loses its old place.
    const auto found = std::ranges::find(keys, key);
    if (found == keys.end())
        keys.push_back(key);
    else
        keys.erase(found);
}

}  // namespace

FavoriteMetricsProviderLocal::FavoriteMetricsProviderLocal(SafeSharedPreferences& preferences,
                                                           QObject* parent)
    : FavoriteMetricsProvider(parent), preferences_(preferences) {
    // Queued, so the load runs from the event loop after construction, and a caller can be waiting
    // in ensureInitialized() before it starts.
    QMetaObject::invokeMethod(this, &FavoriteMetricsProviderLocal::load, Qt::QueuedConnection);
}

QCoro::Task<> FavoriteMetricsProviderLocal::ensureInitialized() {
    return initialLoad_.wait();
}

// ---- initial load ---------------------------------------------------------------------------

void FavoriteMetricsProviderLocal::load() {
    // A second run would replace the lists in memory with the stored ones, so a finished load is
    // final.
    if (initialLoad_.isFinished())
        return;
    jumpMetrics_.clear();
    isometricMetrics_ = SelectedIsometricMetrics();
    // The handler lets no std::exception out, so finish() is reached after a failed load too and
    // those waiting go on with the defaults.
    try {
        readAll(preferences_.getInstance());
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Error loading favourite metrics: ") + e.what());
        jumpMetrics_ = SelectedJumpMetrics::defaults();
        isometricMetrics_ = SelectedIsometricMetrics();
    }
    // Nobody observes the provider before start-up has awaited this load: no notification.
    initialLoad_.finish();
}

void FavoriteMetricsProviderLocal::readAll(PreferencesStore& store) {
    // A key holding something other than a text throws from here: the whole load falls back.
    const auto jumpText = store.getString(jumpMetricsKey);
    // Both texts are fetched before either list is set. Bad JSON, in contrast, is caught
    // separately for each text below, so a damaged jump text does not cost the user the isometric
    // list.
    const auto isometricText = store.getString(isometricMetricsKey);
    jumpMetrics_ = SelectedJumpMetrics::defaults();
    if (jumpText) {
        try {
            // When parsing or fromJson throws, the assignment does not take place and the defaults
            // set above remain. They also remain when no text is stored.
            jumpMetrics_ =
                SelectedJumpMetrics::fromJson(nlohmann::json::parse(jumpText->toStdString()));
        } catch (const std::exception& e) {
            DebugLog::write(std::string("Error loading jump metrics: ") + e.what() +
                            ", using defaults");
        }
    }
    if (isometricText) {
        try {
            isometricMetrics_ = SelectedIsometricMetrics::fromJson(
                nlohmann::json::parse(isometricText->toStdString()));
        } catch (const std::exception& e) {
            DebugLog::write(std::string("Error loading isometric metrics: ") + e.what() +
                            ", using defaults");
        }
    }
}

// ---- changes --------------------------------------------------------------------------------

void FavoriteMetricsProviderLocal::writeAndNotify(const char* key, const std::string& json) {
    try {
        // A failed write is logged and the change still announced, because the list in memory has
        // already changed and the views must show it.
        preferences_.getInstance().setString(QLatin1String(key), QString::fromStdString(json));
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Failed to write favourite metrics: ") + e.what());
    }
    emit changed();
}

void FavoriteMetricsProviderLocal::toggleSelectedJumpMetric(const std::string& key, JumpType type,
                                                            Stance stance) {
    // Leaves before the write and the signal, unlike reorderJumpMetrics, which does both for this
    // type as well.
    if (type == JumpType::cmrj)
        return;
    // getJumpMetrics gives a reference into jumpMetrics_, so the toggle changes the stored object
    // itself and toJson() below already includes it.
    toggle(jumpMetrics_.getJumpMetrics(type, stance), key);
    writeAndNotify(jumpMetricsKey, jumpMetrics_.toJson().dump());
}

void FavoriteMetricsProviderLocal::removeSelectedJumpMetric(const std::string& key, JumpType type,
                                                            Stance stance) {
    // This is a plain toggle, so a key that is not in the list would be added; callers must pass
    // one that is there.
    toggleSelectedJumpMetric(key, type, stance);
}

void FavoriteMetricsProviderLocal::reorderJumpMetrics(JumpType type, const MetricKeyList& keys,
                                                      Stance stance) {
    // CMRJ's list is a scratch list that nobody reads: the assignment is lost.
    jumpMetrics_.getJumpMetrics(type, stance) = keys;
    writeAndNotify(jumpMetricsKey, jumpMetrics_.toJson().dump());
}

void FavoriteMetricsProviderLocal::toggleSelectedIsometricMetric(const std::string& key) {
    toggle(isometricMetrics_.selectedIsometricMetrics, key);
    writeAndNotify(isometricMetricsKey, isometricMetrics_.toString());
}

void FavoriteMetricsProviderLocal::removeAllIsometricMetrics() {
    isometricMetrics_.selectedIsometricMetrics.clear();
    writeAndNotify(isometricMetricsKey, isometricMetrics_.toString());
}

void FavoriteMetricsProviderLocal::reorderIsometricMetrics(const MetricKeyList& keys) {
    // The new list replaces the old one unchecked: keys left out are dropped, and duplicates are
    // kept.
    isometricMetrics_.selectedIsometricMetrics = keys;
    writeAndNotify(isometricMetricsKey, isometricMetrics_.toString());
}

}  // namespace vg

#include "moc_favorite_metrics_provider_local.cpp"
