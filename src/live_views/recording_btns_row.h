#pragma once

#include <QWidget>
#include <functional>

#include "core/shared_enums.h"
#include "live_views/live_view_services.h"

namespace vg {

class AnalyseNowBtn;
class CopProvider;
class ClearRawDataBtn;
class IsometricTrialSource;
class StartRecordingBtn;

// The row of recording buttons at the top of the isometric, pogo and centre-of-pressure live
// pages, chosen by the picked analysis type: start/stop and delete on the left, the view-results
// button on the right and, between them, the isometric trial timer (isometric and the types
// that share its row) or the centre-of-pressure countdown. The centre-of-pressure row starts
// centre-of-pressure recordings.
class RecordingBtnsRow : public QWidget {
    Q_OBJECT

  public:
    enum class Row { isometrics, pogo, cop };

    // `trials`: the live isometric analysis for the trial timer; none leaves the timer out.
    RecordingBtnsRow(LiveViewServices services, IsometricTrialSource* trials = nullptr,
                     QWidget* parent = nullptr);

    // The balance test for the centre-of-pressure row's countdown, start and save button, and
    // how its save button opens the saving dialog; without a test the row has neither.
    void setCopParts(CopProvider* cop, std::function<void()> openSaving);

    Row row() const { return row_; }
    static Row rowFor(AnalysisType type);
    StartRecordingBtn* startButton() const { return start_; }
    ClearRawDataBtn* clearButton() const { return clear_; }
    AnalyseNowBtn* analyseButton() const { return analyse_; }
    // The view between the buttons (timer or countdown), or none.
    QWidget* middle() const { return middle_; }
    // The centre-of-pressure row's save button, or none.
    QWidget* saveButton() const { return save_; }

  private:
    void rebuild();

    LiveViewServices services_;
    IsometricTrialSource* trials_;
    Row row_ = Row::isometrics;
    bool built_ = false;
    StartRecordingBtn* start_ = nullptr;
    ClearRawDataBtn* clear_ = nullptr;
    AnalyseNowBtn* analyse_ = nullptr;
    QWidget* middle_ = nullptr;
    QWidget* save_ = nullptr;
    CopProvider* cop_ = nullptr;
    std::function<void()> openCopSaving_;
};

}  // namespace vg
