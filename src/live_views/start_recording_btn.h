#pragma once

#include <qcoro/qcorotask.h>
#include <QPushButton>
#include <optional>
#include <tuple>

#include "live_views/live_view_services.h"

namespace vg {

class CopProvider;

class AppLocalizations;

// The start/stop button of the live pages. It follows the device connection and the force
// data container and is in one of four states: recording (stop), ready (start or restart),
// not ready with recorded data kept (connect a device) and not ready without data (disabled
// start). A start failure is reported and shown as an error snackbar while the button is
// still on screen.
class StartRecordingBtn : public QPushButton {
    Q_OBJECT

  public:
    enum class State { recording, ready, notReadyDataKept, notReadyEmpty };

    static constexpr QRgb iconColor = 0xFFF5F5F5;
    static constexpr QRgb disabledIconColor = 0xFF252F39;
    static constexpr int iconSize = 20;

    // `copMode`: the button starts centre-of-pressure recordings.
    StartRecordingBtn(LiveViewServices services, bool copMode = false, QWidget* parent = nullptr);

    State state() const { return state_; }
    bool copMode() const { return copMode_; }
    // The balance test that a centre-of-pressure start hands the device link to, so that its
    // countdown can stop the recording.
    void setCopProvider(CopProvider* cop) { cop_ = cop; }

    // Starts a recording (its own failures handled); completes when the start has ended.
    QCoro::Task<> recordBtnClicked();
    // Stops the recording without waiting.
    void stopBtnClicked();

    // A failure's text as the snackbar shows it: without a leading "Exception: ".
    static QString snackbarText(const QString& failure);

  private:
    void rebuild();
    void onPressed();

    LiveViewServices services_;
    bool copMode_;
    CopProvider* cop_ = nullptr;
    State state_ = State::notReadyEmpty;
    // What the button shows: its state, whether data is held, the catalogue of its texts.
    std::optional<std::tuple<State, bool, const AppLocalizations*>> shown_;
};

}  // namespace vg
