#pragma once

#include "account/cloud_database.h"
#include "account/favorite_metrics_provider_local.h"
#include "account/tags_provider.h"
#include "graph_test_fixture.h"
#include "isometric_trial_fixtures.h"
#include "platform/http_client.h"
#include "platform/urls.h"
#include "results/isometric_trial_details.h"
#include "support/recording_file_launcher.h"

namespace vg::test {

inline QCoro::Task<QString> isometricViewsNoToken() {
    co_return QString();
}

// The isometric results views over a shown window: favourites, an empty tag library, the
// user settings in newtons and the isometric definitions.
class IsometricViewTest : public GraphTest {
  protected:
    IsometricViewTest()
        : database_(Urls(), HttpClient(clock_)),
          tags_(database_,
                ListSession{[] { return isometricViewsNoToken(); }, [] { return QString(); }},
                signIns_, clock_),
          favourites_(preferences_.preferences()) {
        loadIsometricDefinitions();
        TaskResult<void> ready(favourites_.ensureInitialized());
        QCoreApplication::processEvents();
        tags_.clearOrganization();
        settings_->updateSelectedUnit(ForceUnit::newton);
        window_->resize(1000, 800);
    }

    IsometricTrialViewServices viewServices(RawCsvFetcher fetch = {}) {
        return {services(),
                MetricsTableServices{favourites_, *settings_, clock_,
                                     [this](const MetricsSubject&) { ++filtersOpened_; }},
                TagChooserServices{tags_, *host_, launcher_, QUrl("http://127.0.0.1/portal/")},
                std::move(fetch)};
    }

    // Shows the widget over the window (or in the given width).
    template <class W>
    W* place(W* widget, int width = 0) {
        widget->setParent(window_.get());
        widget->setGeometry(0, 0, width > 0 ? width : window_->width(), window_->height());
        widget->show();
        settle();
        return widget;
    }

    CloudDatabase database_;
    // Nobody signs in here.
    SignInSession signIns_;
    TagsProvider tags_;
    FavoriteMetricsProviderLocal favourites_;
    RecordingFileLauncher launcher_;
    int filtersOpened_ = 0;
};

}  // namespace vg::test
