#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "live_views/live_view_services.h"

namespace vg {

class AnalyseNowBtn;
class ClearRawDataBtn;
class DisableScreenOverlay;
class ExplainerText;
class LiveJumpFeedbackProvider;
class LiveJumpFeedbackWidget;
class LiveJumpPlot;
class LiveJumpResultsHeader;
class LiveJumpsErrorText;
class StartRecordingBtn;

// The content of the jump live page, top to bottom: the button row (start/stop, delete, the
// readiness gauge, view results), the live chart, the error line, the live cards and, while
// recording, the note that live results are estimates.
class JumpsLiveContent : public QWidget {
    Q_OBJECT

  public:
    JumpsLiveContent(LiveViewServices services, LiveJumpFeedbackProvider& feedback,
                     std::optional<double> textScale = {}, QWidget* parent = nullptr);

    StartRecordingBtn* startButton() const { return start_; }
    ClearRawDataBtn* clearButton() const { return clear_; }
    LiveJumpFeedbackWidget* feedbackWidget() const { return feedback_; }
    AnalyseNowBtn* analyseButton() const { return analyse_; }
    LiveJumpPlot* plot() const { return plot_; }
    LiveJumpsErrorText* errorText() const { return error_; }
    LiveJumpResultsHeader* resultsHeader() const { return results_; }
    ExplainerText* explainer() const { return explainer_; }

  private:
    StartRecordingBtn* start_;
    ClearRawDataBtn* clear_;
    LiveJumpFeedbackWidget* feedback_;
    AnalyseNowBtn* analyse_;
    LiveJumpPlot* plot_;
    LiveJumpsErrorText* error_;
    LiveJumpResultsHeader* results_;
    ExplainerText* explainer_;
};

// The live page of the jump analysis. It owns the readiness provider for as long as it is
// shown and dims its content, with a note, while a device other than a force plate is
// connected.
class JumpsLiveWidget : public QWidget {
    Q_OBJECT

  public:
    // `textScale`: none takes the system's.
    explicit JumpsLiveWidget(LiveViewServices services, std::optional<double> textScale = {},
                             QWidget* parent = nullptr);
    ~JumpsLiveWidget() override;

    JumpsLiveContent* content() const { return content_; }
    DisableScreenOverlay* overlay() const { return overlay_; }
    LiveJumpFeedbackProvider& feedbackProvider() const { return *feedbackProvider_; }

  private:
    LiveViewServices services_;
    std::unique_ptr<LiveJumpFeedbackProvider> feedbackProvider_;
    JumpsLiveContent* content_;
    DisableScreenOverlay* overlay_;
};

}  // namespace vg
