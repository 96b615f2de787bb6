#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "live_views/live_view_services.h"

namespace vg {

class AssetLocator;
class IsometricFeedbackProvider;
class LiveIsometricAnalysisProvider;
class LiveIsometricResultsRow;
class LiveIsometricsPlot;
class RecordingBtnsRow;

// The live page of the isometric analysis, top to bottom: the recording buttons with the trial
// timer, the live chart and the row of trial cards. It owns the steadiness feedback for as long
// as it is shown.
class IsometricLiveWidget : public QWidget {
    Q_OBJECT

  public:
    IsometricLiveWidget(LiveViewServices services, LiveIsometricAnalysisProvider& analysis,
                        const AssetLocator* assets = nullptr,
                        std::optional<double> textScale = std::nullopt, QWidget* parent = nullptr);
    ~IsometricLiveWidget() override;

    RecordingBtnsRow* buttons() const { return buttons_; }
    LiveIsometricsPlot* plot() const { return plot_; }
    LiveIsometricResultsRow* results() const { return results_; }
    IsometricFeedbackProvider& feedbackProvider() const { return *feedback_; }

  private:
    std::unique_ptr<IsometricFeedbackProvider> feedback_;
    RecordingBtnsRow* buttons_;
    LiveIsometricsPlot* plot_;
    LiveIsometricResultsRow* results_;
};

}  // namespace vg
