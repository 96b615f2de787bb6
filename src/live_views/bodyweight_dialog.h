#pragma once

#include <QFrame>
#include <chrono>
#include <functional>
#include <optional>

#include "live/bodyweight_measurement.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vg {

class Clock;
class ClockAnimation;
class ForceDataContainer;
class UserSettingsProvider;
class ViewDialogHost;

// Where a confirmed bodyweight goes (newtons): the isometric or the pogo live analysis.
using BodyweightDestination = std::function<void(std::optional<double> newtons)>;

// The bodyweight dialog before an isometric or a pogo recording: a panel 400 wide with the
// title, the state of its own BodyweightMeasurement (status, force, progress) and the cancel
// and confirm buttons. Confirming (by the user, or by the measurement's countdown while the
// dialog is still shown) hands the trimmed mean to the destination and closes the dialog with
// true; cancelling closes it with false and stores nothing. The measurement lives and dies
// with the dialog.
class BodyweightMeasurementDialogContent : public QFrame {
    Q_OBJECT

  public:
    static constexpr int panelWidth = 400;
    static constexpr int measuringBarWidth = 240;
    static constexpr std::chrono::milliseconds forceAnimation{300};

    // `stability`: the stability query of the live forces (the container's).
    BodyweightMeasurementDialogContent(ViewDialogHost& host,
                                       BodyweightMeasurement::StabilitySource stability,
                                       Clock& clock, UserSettingsProvider& settings,
                                       BodyweightDestination destination,
                                       QWidget* parent = nullptr);
    ~BodyweightMeasurementDialogContent() override;

    BodyweightMeasurement& measurement() { return measurement_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* forceLabel() const { return force_; }
    QLabel* averageLabel() const { return average_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

    void onConfirm();
    void onCancel();

  private:
    void rebuild();
    void onAutoConfirm();
    void close(bool confirmed);
    QString forceText(double newtons) const;

    ViewDialogHost& host_;
    UserSettingsProvider& settings_;
    BodyweightDestination destination_;
    BodyweightMeasurement measurement_;
    // The shown force (N) moves to each new value instead of jumping.
    ClockAnimation* shownForce_;
    bool closed_ = false;
    QLabel* title_;
    QLabel* status_;
    QLabel* average_;
    QLabel* force_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};

// Registers the dialog under `name` (a click outside does not close it); each opening measures
// anew and sends the confirmed value to `destination`.
void registerBodyweightMeasurementDialog(ViewDialogHost& host, const QString& name,
                                         const ForceDataContainer& container, Clock& clock,
                                         UserSettingsProvider& settings,
                                         BodyweightDestination destination);

}  // namespace vg
