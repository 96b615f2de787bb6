/*
 * Runs the manufacturing workflow as one large dialog: a header, a sidebar with the steps, the
 * current step's screen and the navigation buttons. The dialog owns the workflow state, and its
 * changed() signal makes the content area show the current step, whose screen buildScreen()
 * creates. Closing from the header asks first, while the navigation bar and the summary call the
 * close callback directly. openDeviceManufacturingWorkflow() is the way in: it turns away users
 * who are not administrators, then opens the dialog and waits until it is closed.
 */
#include "manufacturing/device_manufacturing_workflow_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "manufacturing/bootloader_step.h"
#include "manufacturing/calibration_step.h"
#include "manufacturing/device_selection_step.h"
#include "manufacturing/dialog_header.h"
#include "manufacturing/firmware_integration_test_step.h"
#include "manufacturing/firmware_upload_step.h"
#include "manufacturing/label_printing_step.h"
#include "manufacturing/navigation_buttons.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/step_content.h"
#include "manufacturing/stepper_sidebar.h"
#include "manufacturing/summary_step.h"
#include "manufacturing/workflow_confirmation.h"
#include "manufacturing/workflow_style.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/run_detached.h"
#include "widgets/dialog_body.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Stands in for a step whose optional services were not supplied, so the workflow still has a
// screen to show there.
QWidget* missingStepNote(const QString& what) {
    auto* note = new QWidget;
    auto* layout = new QVBoxLayout(note);
    QLabel* text = WorkflowStyle::text(what + QStringLiteral(" is not part of this build."), 15,
                                       WorkflowStyle::dimText);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return note;
}

// Only the thin side is fixed; the layout stretches the line along the other one.
QFrame* workflowDivider(Qt::Orientation orientation) {
    auto* line = new QFrame;
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(WorkflowStyle::css(WorkflowStyle::faint)));
    return line;
}

}  // namespace

DeviceManufacturingWorkflowDialog::DeviceManufacturingWorkflowDialog(Services services,
                                                                     std::function<void()> close,
                                                                     QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      close_(std::move(close)),
      workflow_(std::make_unique<DeviceManufacturingWorkflowProvider>(services_.calibration)) {
    setObjectName(QStringLiteral("device_manufacturing_workflow"));
    // The steps' own scrolling areas and backgrounds take the panel colour.
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor::fromRgba(WorkflowStyle::panel));
    setPalette(panel);
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 60); border-radius: 3px;"
        " min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new DialogHeader;
    column->addWidget(header_);
    column->addWidget(workflowDivider(Qt::Horizontal));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    sidebar_ = new StepperSidebar(*workflow_);
    middle->addWidget(sidebar_);
    middle->addWidget(workflowDivider(Qt::Vertical));
    // The content area gets a function instead of finished screens, so a screen is built from the
    // workflow's state at the time of the call.
    content_ = new StepContent(services_.clock,
                               [this](ManufacturingStep step) { return buildScreen(step); });
    middle->addWidget(content_, 1);
    column->addLayout(middle, 1);
    column->addWidget(workflowDivider(Qt::Horizontal));
    navigation_ =
        new NavigationButtons(*workflow_, services_.dialogs, services_.clock, [this] { close_(); });
    column->addWidget(navigation_);

    connect(header_, &DialogHeader::closeRequested, this,
            &DeviceManufacturingWorkflowDialog::confirmExit);
    // With content_ as the context object the connection ends when content_ is deleted, so the
    // lambda cannot run on a deleted widget. The signal is not limited to step changes, so
    // showStep() may be called again with the step already on view.
    connect(workflow_.get(), &DeviceManufacturingWorkflowProvider::changed, content_,
            [this] { content_->showStep(workflow_->currentStep()); });
    // No change has been signalled yet, so the first step is shown by hand.
    content_->showStep(workflow_->currentStep());
}

// Left to QWidget's destructor, these children would outlive the workflow_ member, which is
// destroyed as soon as this body ends. The header is not given the workflow and can wait for the
// normal clean-up.
DeviceManufacturingWorkflowDialog::~DeviceManufacturingWorkflowDialog() {
    // The views observe the workflow state: they go first.
    delete navigation_;
    delete content_;
    delete sidebar_;
}

// Each side takes 95% of the window, or less where that would leave under minimumInset free at
// either edge. A length of 1000 gives 950 unless two insets need more than 50. The lower bound of
// 0 keeps a tiny window from giving a negative size.
QSize DeviceManufacturingWorkflowDialog::sizeFor(const QSize& window) {
    const auto side = [](int length) {
        const int share = static_cast<int>(std::lround(length * 0.95));
        return std::max(0, std::min(share, length - 2 * minimumInset));
    };
    return {side(window.width()), side(window.height())};
}

// The host may put the dialog into its holder after construction, so the holder is looked up at
// each change of parent and not in the constructor.
bool DeviceManufacturingWorkflowDialog::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        followHolder();
    return QWidget::event(event);
}

// Moves the event filter from the old parent to the new one, so that only the current holder's
// resizes count. A holder without a size yet is left alone here; its first resize event sets the
// dialog's size through eventFilter().
void DeviceManufacturingWorkflowDialog::followHolder() {
    if (holder_)
        holder_->removeEventFilter(this);
    holder_ = parentWidget();
    if (!holder_)
        return;
    holder_->installEventFilter(this);
    if (!holder_->size().isEmpty())
        setFixedSize(sizeFor(holder_->size()));
}

bool DeviceManufacturingWorkflowDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == holder_ && event->type() == QEvent::Resize)
        setFixedSize(sizeFor(holder_->size()));
    // The event is only observed: passing it on to the base class lets the holder handle its own
    // resize as usual.
    return QWidget::eventFilter(watched, event);
}

void DeviceManufacturingWorkflowDialog::paintEvent(QPaintEvent*) {
    DialogBody::paintRounded(*this, QColor::fromRgba(WorkflowStyle::panel), 12);
}

// Makes a new screen for a step. Services held as pointers are optional and are checked before
// they are dereferenced; if one is absent, the step gets a note instead. A new step needs a case
// here, or it falls through to the note after the switch.
QWidget* DeviceManufacturingWorkflowDialog::buildScreen(ManufacturingStep step) {
    Services& s = services_;
    DeviceManufacturingWorkflowProvider& workflow = *workflow_;
    switch (step) {
        case ManufacturingStep::deviceSelection:
            return new DeviceSelectionStep(workflow);
        case ManufacturingStep::bootloader:
            return new BootloaderStep(s.bootloader, workflow);
        case ManufacturingStep::serialNumber:
            // Programming serials needs all three services, so the lack of any one of them gives
            // the note.
            if (!s.scanner || !s.serials || !s.serialRecords)
                return missingStepNote(QStringLiteral("Serial number programming"));
            return new SerialNumberStep(
                {s.bootloader.tools, *s.scanner, s.ports, *s.serials, *s.serialRecords, workflow,
                 s.clock, s.dialogs, s.userEmail},
                &s.dialogs);
        case ManufacturingStep::firmwareUpload:
            if (!s.firmware)
                return missingStepNote(QStringLiteral("Firmware upload"));
            return new FirmwareUploadStep({*s.firmware, workflow, s.ports, s.dialogs, s.clock});
        case ManufacturingStep::calibration:
            return new CalibrationStep({s.ports, s.calibration, s.clock, workflow});
        case ManufacturingStep::labelPrinting:
            if (!s.labels || !s.connection)
                return missingStepNote(QStringLiteral("Label printing"));
            return new LabelPrintingStep(
                {workflow, *s.connection, s.connectionChanges, *s.labels, s.dialogs});
        case ManufacturingStep::firmwareIntegrationTest:
            if (!s.integrationTest)
                return missingStepNote(QStringLiteral("The firmware integration test"));
            return new FirmwareIntegrationTestStep(s.integrationTest, workflow);
        case ManufacturingStep::summary:
            // Finishing from the summary closes at once, without the question that confirmExit()
            // asks.
            return new SummaryStep(workflow, s.clock, [this] { close_(); });
    }
    return missingStepNote(QString::fromStdString(toString(step)));
}

// A slot cannot wait for the answer, so the question runs as a detached coroutine and this call
// returns while it is still open.
void DeviceManufacturingWorkflowDialog::confirmExit() {
    runDetached(askExit(this, services_.dialogs), "DeviceManufacturingWorkflowDialog",
                "Exit confirmation");
}

// The dialog comes as a QPointer because it may be destroyed while the answer is pending. The host
// is held by reference across the wait and must outlive it.
QCoro::Task<> DeviceManufacturingWorkflowDialog::askExit(
    QPointer<DeviceManufacturingWorkflowDialog> dialog, ViewDialogHost& dialogs) {
    ViewDialogHost* host = &dialogs;
    DialogRequest request{QString::fromLatin1(exitDialogName),
                          [host]() -> QWidget* {
                              return new WorkflowConfirmation(
                                  *host, {QStringLiteral("Exit Workflow?"),
                                          QStringLiteral("Are you sure you want to exit? Your "
                                                         "progress will be lost."),
                                          QStringLiteral("Exit"), false});
                          },
                          true};
    const QVariant answer = co_await dialogs.openWidgetDialog(std::move(request));
    // An invalid answer means that nothing was chosen, and false means that the user stays. The
    // last check skips the close when the dialog went away in the meantime.
    if (answer.isValid() && answer.toBool() && dialog)
        dialog->close_();
}

// The services are taken by value because the coroutine outlives the caller's expression: a
// reference to a temporary would dangle after the first suspension.
QCoro::Task<> openDeviceManufacturingWorkflow(
    bool isAdmin, DeviceManufacturingWorkflowDialog::Services services) {
    ViewDialogHost& dialogs = services.dialogs;
    if (!isAdmin) {
        showErrorSnackbar(dialogs,
                          QStringLiteral("The manufacturing workflow is for administrators only"));
        co_return;
    }
    ViewDialogHost* host = &dialogs;
    // The close callback must name the dialog, yet it is handed to the constructor before the
    // dialog exists. Both lambdas therefore share this slot, which is filled right after
    // construction. The QPointer in it turns null when the dialog is destroyed, so a later close
    // does nothing.
    auto shown = std::make_shared<QPointer<QWidget>>();
    DialogRequest request;
    request.name = QString::fromLatin1(DeviceManufacturingWorkflowDialog::dialogName);
    // A click beside the dialog must not throw away the progress, unlike the exit question, which
    // may be dismissed that way.
    request.barrierDismissible = false;
    // The same constant limits the size in sizeFor(), so the host's margins and the dialog's size
    // agree.
    const int inset = DeviceManufacturingWorkflowDialog::minimumInset;
    request.insets = QMargins(inset, inset, inset, inset);
    request.build = [services, host, shown]() -> QWidget* {
        auto* dialog = new DeviceManufacturingWorkflowDialog(services, [host, shown] {
            if (*shown)
                host->closeDialogShowing(*shown);
        });
        *shown = dialog;
        return dialog;
    };
    // The task ends when the dialog is closed; its result is not used.
    co_await dialogs.openWidgetDialog(std::move(request));
}

}  // namespace vg

#include "moc_device_manufacturing_workflow_dialog.cpp"
