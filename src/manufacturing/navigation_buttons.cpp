/*
 * Shows the state of the manufacturing workflow as a row of buttons and sends clicks back to it.
 * The provider's changed signal and each call of setProcessing lead to refresh(), which works out
 * the whole bar again from the provider and processing_, so no handler sets a button state by
 * itself. Back and the ordinary Next step call the provider directly. The cloud check and the skip
 * question run as detached coroutines, which hold the bar and the provider through QPointer
 * because either may be destroyed while they wait.
 */
#include "manufacturing/navigation_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "calibration/glyph_icon.h"
#include "l10n/app_localizations.h"
#include "manufacturing/workflow_confirmation.h"
#include "manufacturing/workflow_style.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/run_detached.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Used for the label and for the pixmap drawn into it, so that the two sizes agree.
constexpr int kNavigationSpinnerSize = 22;

}  // namespace

// The workflow, the dialog host and the clock are kept as references and must outlive the bar. The
// complete callback may be empty; the summary's button then does nothing.
NavigationButtons::NavigationButtons(DeviceManufacturingWorkflowProvider& workflow,
                                     ViewDialogHost& dialogs, Clock& clock,
                                     std::function<void()> complete, QWidget* parent)
    : QWidget(parent),
      workflow_(workflow),
      dialogs_(dialogs),
      clock_(clock),
      complete_(std::move(complete)) {
    setObjectName(QStringLiteral("workflow_navigation"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);

    back_ = new QPushButton(QString::fromStdString(AppLocalizations::of()->previous()));
    back_->setObjectName(QStringLiteral("workflow_back"));
    back_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::arrowBack, 0xFF56CEF0));
    WorkflowStyle::styleTextButton(back_, WorkflowStyle::current);
    row->addWidget(back_);

    banner_ = new QFrame;
    banner_->setObjectName(QStringLiteral("workflow_error_banner"));
    banner_->setStyleSheet(
        QStringLiteral("QFrame#workflow_error_banner { background: %1; border-radius: 8px; }")
            .arg(WorkflowStyle::css(WorkflowStyle::errorFill)));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(12, 8, 12, 8);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(
        WorkflowStyle::icon(WorkflowStyle::Icon::errorOutline, 20, WorkflowStyle::error));
    bannerText_ = WorkflowStyle::text({}, 13, WorkflowStyle::error);
    bannerText_->setObjectName(QStringLiteral("workflow_error_text"));
    bannerText_->setWordWrap(true);
    bannerRow->addWidget(bannerText_, 1);
    row->addWidget(banner_, 1);
    // Keeps the items apart when there is no banner.
    row->addStretch(0);

    spinner_ = new QLabel;
    spinner_->setObjectName(QStringLiteral("workflow_spinner"));
    spinner_->setFixedSize(kNavigationSpinnerSize, kNavigationSpinnerSize);
    row->addWidget(spinner_);

    skip_ = new QPushButton(QStringLiteral("Skip Calibration"));
    skip_->setObjectName(QStringLiteral("workflow_skip_calibration"));
    skip_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::skipNext, 0xFF56CEF0));
    WorkflowStyle::styleTextButton(skip_, WorkflowStyle::current);
    row->addWidget(skip_);

    next_ = new QPushButton;
    next_->setObjectName(QStringLiteral("workflow_next"));
    next_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
    WorkflowStyle::styleRaisedButton(next_, WorkflowStyle::current);
    row->addWidget(next_);

    connect(back_, &QPushButton::clicked, this, [this] { workflow_.previousStep(); });
    connect(skip_, &QPushButton::clicked, this, &NavigationButtons::skipCalibration);
    connect(next_, &QPushButton::clicked, this, &NavigationButtons::handleNextButton);
    // With the bar as receiver, Qt drops the connection when the bar is destroyed, so a
    // longer-lived provider does not call into a deleted widget.
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this,
            &NavigationButtons::refresh);
    // Has to come last, as it touches nearly all the widgets made above. It also gives Next its
    // first text and icon and hides what the current step does not need.
    refresh();
}

QString NavigationButtons::errorText() const {
    // isHidden() tells whether the banner itself was hidden, while isVisible() would also be false
    // as long as the window is not shown. The text can therefore be read before the bar appears on
    // screen.
    return banner_->isHidden() ? QString() : bannerText_->text();
}

void NavigationButtons::refresh() {
    const bool onSummary = workflow_.currentStep() == ManufacturingStep::summary;
    const bool onCalibration = workflow_.currentStep() == ManufacturingStep::calibration;
    back_->setEnabled(workflow_.currentStepIndex() > 0);
    const std::optional<std::string>& error = workflow_.errorMessage();
    // The presence of a message decides, not its length: an error that holds an empty string still
    // shows the banner.
    banner_->setVisible(error.has_value());
    // The steps keep their failures in full; the banner shows the reasons, never the type
    // words of the failures they come from.
    bannerText_->setText(error ? QString::fromStdString(shownFailureText(*error)) : QString());
    spinner_->setVisible(processing_);
    skip_->setVisible(onCalibration);
    skip_->setEnabled(!processing_);
    if (onSummary) {
        next_->setText(QStringLiteral("Complete"));
        next_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::check, 0xFF1B232C));
        // The summary is the last stop, so canProceedToNext() is not asked here; a running check
        // is the one thing that disables Complete.
        next_->setEnabled(!processing_);
    } else {
        next_->setText(QStringLiteral("Next"));
        next_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::arrowForward, 0xFF1B232C));
        next_->setEnabled(!processing_ && workflow_.canProceedToNext());
    }
}

void NavigationButtons::setProcessing(bool processing) {
    // Set before turnSpinner(), which returns at once while the flag is false. Clearing the flag
    // is also what stops the animation: the frame already scheduled finds it false and schedules
    // no other.
    processing_ = processing;
    if (processing_) {
        spinnerTurn_ = 0.0;
        turnSpinner();
    }
    refresh();
}

// Draws one frame and schedules the next, so one call keeps itself going until processing_ is
// cleared. A second call during that time would start a second chain of frames; handleNextButton
// prevents this by returning while processing_ is set.
void NavigationButtons::turnSpinner() {
    if (!processing_)
        return;
    spinner_->setPixmap(GlyphIcon::pixmap(GlyphIcon::Glyph::spinner,
                                          QColor::fromRgba(WorkflowStyle::current),
                                          kNavigationSpinnerSize, spinnerTurn_));
    // Keeps the turn from 0.0 to just below 1.0, going back to 0.0 when the next step would reach
    // 1.0. With 0.1 a frame and 50 ms between frames, a turn takes a little over half a second.
    spinnerTurn_ = spinnerTurn_ + 0.1 >= 1.0 ? 0.0 : spinnerTurn_ + 0.1;
    clock_.callAfter(spinnerFrame, this, [this] { turnSpinner(); });
}

void NavigationButtons::handleNextButton() {
    // The method is public, so the disabled button alone does not keep a second check from
    // starting.
    if (processing_)
        return;
    if (workflow_.currentStep() == ManufacturingStep::summary) {
        if (complete_)
            complete_();
        return;
    }
    if (workflow_.currentStep() != ManufacturingStep::calibration) {
        workflow_.nextStep();
        return;
    }
    // Must come before the coroutine starts. That runs at once up to its first suspension, and a
    // check that is answered without waiting would already have called setProcessing(false);
    // setting the flag afterwards would leave the bar busy for good.
    setProcessing(true);
    runDetached(checkThenMoveOn(this, &workflow_), "NavigationButtons", "Calibration check");
}

// Static, so that nothing in it relies on an implicit this after the wait. Both pointers are
// tested again after the co_await, since the bar or the provider may have gone in the meantime.
QCoro::Task<> NavigationButtons::checkThenMoveOn(
    QPointer<NavigationButtons> bar, QPointer<DeviceManufacturingWorkflowProvider> workflow) {
    bool calibrated = false;
    if (workflow) {
        QCoro::Task<bool> check = workflow->checkCalibrationInFirebase();
        calibrated = co_await std::move(check);
    }
    // The operator may have left the step while the cloud answered: only the step that asked
    // moves on.
    if (calibrated && workflow && workflow->currentStep() == ManufacturingStep::calibration)
        workflow->nextStep();
    // Reached for a device that is calibrated and for one that is not. In the second case the step
    // stays the same and Next and Skip become usable again.
    if (bar)
        bar->setProcessing(false);
}

void NavigationButtons::skipCalibration() {
    // The flag is tested but not set here: the spinner belongs to the cloud check, and the open
    // question is not shown as processing.
    if (processing_)
        return;
    runDetached(confirmSkip(this, &workflow_, dialogs_), "NavigationButtons", "Skip calibration");
}

QWidget* NavigationButtons::skipConfirmation(ViewDialogHost& dialogs) {
    return new WorkflowConfirmation(
        dialogs, {QStringLiteral("Skip Calibration?"),
                  QStringLiteral("Are you sure you want to skip calibration?\n\nNote: The device "
                                 "will need to be calibrated before it can be used for accurate "
                                 "measurements."),
                  QStringLiteral("Skip Calibration"), true});
}

QCoro::Task<> NavigationButtons::confirmSkip(QPointer<NavigationButtons> bar,
                                             QPointer<DeviceManufacturingWorkflowProvider> workflow,
                                             ViewDialogHost& dialogs) {
    // The callback captures this pointer by value. The host is not guarded as the bar and the
    // provider are, so it has to exist for as long as the dialog is open.
    ViewDialogHost* host = &dialogs;
    DialogRequest request{QString::fromLatin1(skipDialogName),
                          [host] { return skipConfirmation(*host); }, true};
    const QVariant answer = co_await dialogs.openWidgetDialog(std::move(request));
    // An invalid answer counts as a no, just like false. If the bar or the provider was destroyed
    // while the question was open, even a yes changes nothing.
    if (!answer.isValid() || !answer.toBool() || !bar || !workflow)
        co_return;
    // Recorded before the move, so that whatever reacts to the new step already finds the
    // calibration marked as not completed.
    workflow->setCalibrationCompleted(false);
    workflow->nextStep();
}

}  // namespace vg

#include "moc_navigation_buttons.cpp"
