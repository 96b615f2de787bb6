/*
 * Shows how the manufacturing of one device stands: its configuration row by row, the steps still
 * missing with their reasons, and buttons to start another device or close. The constructor builds
 * the fixed frame once; rebuild() then fills it from the workflow provider, at the end of
 * construction and again on each changed signal. The provider's list of unfinished steps alone
 * decides between the complete and the incomplete look, while the check marks of the rows are
 * worked out separately. The provider is used but not owned, and must outlive the screen.
 */
#include "manufacturing/summary_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/port_wording.h"
#include "manufacturing/stepper_sidebar.h"
#include "manufacturing/workflow_serial_wording.h"
#include "manufacturing/workflow_style.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/clock.h"

namespace vg {

namespace {

// An upper limit, not a fixed width: the column still shrinks with a narrower panel.
constexpr int kSummaryWidth = 640;

// The rule is tied to the object name because a QLabel is a QFrame too: a plain QFrame rule would
// give each label inside the box its own border and fill.
QFrame* summaryBox(const QString& objectName, QRgb fill, QRgb border) {
    auto* box = new QFrame;
    box->setObjectName(objectName);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                      " border-radius: 12px; }")
                           .arg(objectName, WorkflowStyle::css(fill), WorkflowStyle::css(border)));
    return box;
}

// The large check mark in a green ring; for an unfinished device an exclamation mark in a red
// ring.
class SummaryCheckRing : public QWidget {
  public:
    // The size is fixed because paintEvent() draws both marks at absolute coordinates within a
    // square of 96.
    SummaryCheckRing() { setFixedSize(96, 96); }

    void setFinished(bool finished) {
        finished_ = finished;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour =
            QColor::fromRgba(finished_ ? WorkflowStyle::completed : WorkflowStyle::error);
        painter.setPen(QPen(colour, 4));
        painter.setBrush(
            QColor::fromRgba(finished_ ? WorkflowStyle::completedFill : WorkflowStyle::errorFill));
        // Half of the 4-pixel pen, 2, lies outside the ellipse's outline; an inset of 3 keeps it
        // inside the widget with 1 to spare for the smoothed edge.
        painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
        painter.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (finished_) {
            const QPolygonF tick{{30, 50}, {43, 63}, {68, 36}};
            painter.drawPolyline(tick);
        } else {
            painter.drawLine(QPointF(48, 26), QPointF(48, 56));
            // With the round cap a single point becomes a dot as wide as the pen, 7. It sits on
            // the bar's axis, x = 48, which is the middle of the ring.
            painter.drawPoint(QPointF(48, 70));
        }
    }

  private:
    bool finished_ = true;
};

using AttemptOutcome = DeviceManufacturingWorkflowProvider::AttemptOutcome;

// Goes from the most exact wording to the most general: the reason stored with the last attempt,
// then a cancellation, then a fixed phrase for the step. Meant for steps the provider lists as
// unfinished; it does not itself check whether the step succeeded.
QString unfinishedReason(const DeviceManufacturingWorkflowProvider& workflow,
                         ManufacturingStep step) {
    // A step that knows why its last attempt fell short says so ("programmed, not verified:
    // …", "flashed, not verified: …", "could not run: …").
    const auto attempt = workflow.lastAttempt(step);
    if (attempt && attempt->reason)
        return QString::fromStdString(*attempt->reason);
    // Tested before the switch because the wording is the same for each step; otherwise a
    // cancelled serial number step would read "the last programming failed".
    if (attempt && attempt->outcome == AttemptOutcome::cancelled)
        return QStringLiteral("cancelled");
    // Only attempts without a stored reason, and steps never attempted, get this far. Where the
    // phrase depends on attempt, its presence tells a failure from a step not begun: the firmware
    // test reads "failed" with an attempt and "not run" without one.
    switch (step) {
        case ManufacturingStep::deviceSelection:
            return QStringLiteral("not chosen");
        case ManufacturingStep::serialNumber:
            return attempt ? QStringLiteral("the last programming failed")
                           : QStringLiteral("not programmed into the device");
        case ManufacturingStep::firmwareUpload:
            return QStringLiteral("not uploaded");
        case ManufacturingStep::calibration:
            return QStringLiteral("not completed");
        case ManufacturingStep::firmwareIntegrationTest:
            return attempt ? QStringLiteral("failed") : QStringLiteral("not run");
        default:
            return QStringLiteral("not done");
    }
}

constexpr const char* kNotRequired = "Not required";

}  // namespace

// The look is settled here from ok and there is no way to change it later, so SummaryStep makes
// new rows instead of updating old ones. When ok is false, the icon and the value are dimmed and
// the check mark is not created at all, rather than hidden.
SummaryRow::SummaryRow(char32_t icon, const QString& label, const QString& value, bool ok,
                       QWidget* parent)
    : QWidget(parent), label_(label), value_(value), ok_(ok) {
    setObjectName(QStringLiteral("summary_row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(14);
    QLabel* sign =
        WorkflowStyle::icon(icon, 22, ok ? WorkflowStyle::current : WorkflowStyle::dimText);
    sign->setFixedWidth(28);
    row->addWidget(sign);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(WorkflowStyle::text(label, 12, WorkflowStyle::dimText));
    QLabel* shown = WorkflowStyle::text(value, 15, ok ? 0xFFF5F5F5 : WorkflowStyle::dimText, true);
    shown->setObjectName(QStringLiteral("summary_value"));
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    if (ok) {
        QLabel* check =
            WorkflowStyle::icon(WorkflowStyle::Icon::checkCircle, 20, WorkflowStyle::completed);
        check->setObjectName(QStringLiteral("summary_check"));
        row->addWidget(check);
    }
}

// The build functions also set members that rebuild() writes to, such as rowsLayout_,
// unfinishedList_ and completedAt_, so rebuild() must stay behind all of them, at the very end.
SummaryStep::SummaryStep(DeviceManufacturingWorkflowProvider& workflow, Clock& clock,
                         std::function<void()> closeWorkflow, QWidget* parent)
    : QWidget(parent),
      workflow_(workflow),
      clock_(clock),
      closeWorkflow_(std::move(closeWorkflow)) {
    setObjectName(QStringLiteral("summary_step"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("summary_content"));
    auto* outer = new QHBoxLayout(content);
    auto* middle = new QWidget;
    middle->setMaximumWidth(kSummaryWidth);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The stretch factors 1, 100 and 1 give the middle nearly all the width until it reaches its
    // maximum of 640; beyond that the two sides share the rest equally, which keeps the column
    // centred.
    outer->addStretch(1);
    outer->addWidget(middle, 100);
    outer->addStretch(1);
    outer->setContentsMargins(24, 24, 24, 24);
    heading_ = WorkflowStyle::text({}, 26, 0xFFF5F5F5, true);
    heading_->setObjectName(QStringLiteral("summary_heading"));
    heading_->setAlignment(Qt::AlignCenter);
    column->addWidget(heading_);
    subtitle_ = WorkflowStyle::text({}, 14, WorkflowStyle::dimText);
    subtitle_->setObjectName(QStringLiteral("summary_subtitle"));
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    column->addWidget(subtitle_);
    ring_ = new SummaryCheckRing;
    column->addWidget(ring_, 0, Qt::AlignHCenter);
    column->addWidget(buildUnfinished());
    column->addWidget(buildConfiguration());
    completedAtBox_ = buildCompletedAt();
    column->addWidget(completedAtBox_);
    nextSteps_ = buildNextSteps();
    column->addWidget(nextSteps_);

    another_ =
        new QPushButton(QString::fromStdString(AppLocalizations::of()->configureAnotherDevice()));
    another_->setObjectName(QStringLiteral("summary_configure_another"));
    another_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::add, 0xFF1B232C));
    WorkflowStyle::styleRaisedButton(another_, WorkflowStyle::current);
    close_ = new QPushButton(QString::fromStdString(AppLocalizations::of()->close()));
    close_->setObjectName(QStringLiteral("summary_close"));
    close_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::close, WorkflowStyle::current));
    WorkflowStyle::styleTextButton(close_, WorkflowStyle::current);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(another_);
    buttons->addWidget(close_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    LabelViewStyle::scrollVertically(this, content);

    // The workflow is reset before the move, so that the first step is opened on the cleared
    // workflow and not on the values of the device just summarised.
    connect(another_, &QPushButton::clicked, this, [this] {
        workflow_.reset();
        workflow_.goToStep(ManufacturingStep::deviceSelection);
    });
    connect(close_, &QPushButton::clicked, this, [this] {
        // The callback may be left empty by the caller; calling an empty std::function would
        // throw.
        if (closeWorkflow_)
            closeWorkflow_();
    });
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this, &SummaryStep::rebuild);
    rebuild();
}

QString SummaryStep::getDeviceName(const std::optional<DeviceType>& type) {
    return type ? QString::fromStdString(displayName(*type)) : QStringLiteral("Not selected");
}

// Uses the 24-hour clock and drops the seconds: seven minutes past two in the afternoon ends in
// "14:07".
QString SummaryStep::formatDateTime(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Makes the card with its title and an empty rowsLayout_; the rows live in a layout of their own
// so that rebuild() can clear them without touching the title.
QWidget* SummaryStep::buildConfiguration() {
    QFrame* card = summaryBox(QStringLiteral("summary_configuration"), WorkflowStyle::panel,
                              WorkflowStyle::faint);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->addWidget(
        WorkflowStyle::text(QStringLiteral("Configuration Summary"), 17, 0xFFF5F5F5, true));
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(0);
    column->addLayout(rowsLayout_);
    return card;
}

// The time label starts empty and gets its text in rebuild(). The box is returned for the
// constructor to keep, since it is shown only for a finished device.
QWidget* SummaryStep::buildCompletedAt() {
    QFrame* box = summaryBox(QStringLiteral("summary_completed_at"), WorkflowStyle::completedFill,
                             WorkflowStyle::completed);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(
        WorkflowStyle::icon(WorkflowStyle::Icon::schedule, 22, WorkflowStyle::completed));
    row->addWidget(WorkflowStyle::text(QStringLiteral("Completed at"), 14, 0xFFF5F5F5, true));
    completedAt_ = WorkflowStyle::text({}, 14, WorkflowStyle::completed, true);
    completedAt_->setObjectName(QStringLiteral("summary_completed_time"));
    row->addWidget(completedAt_, 1);
    return box;
}

// Unlike the other build functions, this one stores its box itself, in unfinished_, besides
// returning it for the layout.
QWidget* SummaryStep::buildUnfinished() {
    QFrame* box = summaryBox(QStringLiteral("summary_unfinished"), WorkflowStyle::errorFill,
                             WorkflowStyle::error);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(
        WorkflowStyle::icon(WorkflowStyle::Icon::errorOutline, 22, WorkflowStyle::error));
    title->addWidget(WorkflowStyle::text(QStringLiteral("Missing or failed steps"), 15,
                                         WorkflowStyle::error, true),
                     1);
    column->addLayout(title);
    unfinishedList_ = WorkflowStyle::text({}, 14, 0xFFF5F5F5);
    unfinishedList_->setObjectName(QStringLiteral("summary_unfinished_list"));
    unfinishedList_->setWordWrap(true);
    column->addWidget(unfinishedList_);
    unfinished_ = box;
    return box;
}

// The lines are fixed text; rebuild() only shows or hides the box as a whole.
QWidget* SummaryStep::buildNextSteps() {
    QFrame* box = summaryBox(QStringLiteral("summary_next_steps"), WorkflowStyle::currentFill,
                             WorkflowStyle::current);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    column->addWidget(
        WorkflowStyle::text(QStringLiteral("Next Steps"), 15, WorkflowStyle::current, true));
    for (const char* line :
         {"1. Disconnect device from USB", "2. Attach label to device (if printed)",
          "3. Package device for shipping or storage", "4. Update inventory system"})
        column->addWidget(WorkflowStyle::text(QString::fromLatin1(line), 13, 0xFFDDE3E9));
    return box;
}

// Replaces the rows and sets each text and visibility that depends on the workflow, so it can run
// any number of times. Row pointers obtained earlier from rows() are dangling afterwards.
void SummaryStep::rebuild() {
    // takeAt() gives null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so the two are deleted separately; without the first delete the old rows
    // would stay on the screen as children of the card.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    using Icon = WorkflowStyle::Icon;
    // A serial never written into the device in this run is not the device's.
    const std::optional<QString> serial = WorkflowSerialWording::shown(workflow_);
    const auto& port = workflow_.comPort();
    const auto text = [](const std::optional<std::string>& value, const char* none) {
        return value ? QString::fromStdString(*value) : QString::fromLatin1(none);
    };
    // Every row, the heading and the list of missing steps tell the outcome of each step's
    // last attempt for the device type and serial now in the workflow, as the provider gives
    // it. A step the device type does not need reads "Not required", with its check mark.
    const auto required = [this](ManufacturingStep step) { return workflow_.isStepRequired(step); };
    const auto succeeded = [this](ManufacturingStep step) {
        return workflow_.lastAttemptSucceeded(step);
    };
    // The requirement is tested first, so a step the device type does not need reads "Not
    // required" even if an attempt at it succeeded.
    const auto status = [&](ManufacturingStep step, const char* done, const char* notDone) {
        return QString::fromLatin1(!required(step)   ? kNotRequired
                                   : succeeded(step) ? done
                                                     : notDone);
    };
    // Goes with status(): a calibration that is required but has not succeeded reads "Not
    // completed" and gets no check mark, while one that is not required gets it without any
    // attempt.
    const auto ok = [&](ManufacturingStep step) { return !required(step) || succeeded(step); };
    // Uses succeeded() and not ok(), so the device type is never excused as not required; a type
    // can be named here and still lack its check mark.
    rowsLayout_->addWidget(new SummaryRow(Icon::devices, QStringLiteral("Device Type"),
                                          getDeviceName(workflow_.deviceType()),
                                          succeeded(ManufacturingStep::deviceSelection)));
    // A serial that was only chosen, or written without being confirmed, gets no check mark.
    rowsLayout_->addWidget(
        new SummaryRow(Icon::tag, QStringLiteral("Serial Number"),
                       serial.value_or(QString::fromLatin1(
                           required(ManufacturingStep::serialNumber) ? "Not set" : kNotRequired)),
                       ok(ManufacturingStep::serialNumber)));
    // The port belongs to no step, so its check mark only says that one is chosen. It has no part
    // in deciding whether the device is finished.
    rowsLayout_->addWidget(new SummaryRow(Icon::usb, PortWording::caption(),
                                          text(port, "Not selected"), port.has_value()));
    rowsLayout_->addWidget(new SummaryRow(Icon::memory, QStringLiteral("Firmware"),
                                          firmwareText(workflow_),
                                          ok(ManufacturingStep::firmwareUpload)));
    rowsLayout_->addWidget(
        new SummaryRow(Icon::tune, QStringLiteral("Calibration"),
                       status(ManufacturingStep::calibration, "Completed", "Not completed"),
                       ok(ManufacturingStep::calibration)));
    // The row passes true in either case: a skipped label is shown with a check mark, like a
    // printed one.
    rowsLayout_->addWidget(new SummaryRow(Icon::label, QStringLiteral("Label"),
                                          succeeded(ManufacturingStep::labelPrinting)
                                              ? QStringLiteral("Printed")
                                              : QStringLiteral("Skipped"),
                                          true));
    rowsLayout_->addWidget(new SummaryRow(Icon::listAlt, QStringLiteral("Firmware Test"),
                                          firmwareTestText(workflow_),
                                          ok(ManufacturingStep::firmwareIntegrationTest)));

    // Taken from the provider's list and not from the rows above, so a row without a check mark,
    // such as a port not selected, does not by itself make the device incomplete.
    const QStringList unfinished = unfinishedLines(workflow_);
    const bool finished = unfinished.isEmpty();
    heading_->setText(finished ? QStringLiteral("Manufacturing Complete")
                               : QStringLiteral("Manufacturing Incomplete"));
    subtitle_->setText(
        finished ? QStringLiteral("Device has been successfully configured and is ready for use")
                 : QStringLiteral("This device is not ready for use: finish the steps below, "
                                  "or set it aside."));
    // The cast is unchecked; it holds because the constructor puts nothing but a SummaryCheckRing
    // into ring_.
    static_cast<SummaryCheckRing*>(ring_)->setFinished(finished);
    unfinished_->setVisible(!finished);
    // join() puts the separator only between lines, so the first bullet is added in front: two
    // lines a and b become "• a", a line break and "• b". An empty list would leave a lone bullet,
    // but the box is hidden then.
    unfinishedList_->setText(QStringLiteral("• ") + unfinished.join(QStringLiteral("\n• ")));
    completedAtBox_->setVisible(finished);
    nextSteps_->setVisible(finished);
    // The clock is read at each rebuild, so the time shown is that of the latest change the
    // workflow reported, or of the screen's construction if there was none since. It is set for an
    // unfinished device too, where its box is hidden.
    completedAt_->setText(formatDateTime(clock_.now()));
}

// Tests in the same order as the other texts: whether the step is required, whether it was
// attempted, and only then how the attempt ended. An outcome other than succeeded or not verified
// reads the same as no attempt; the details are left to the list of unfinished steps.
QString SummaryStep::firmwareText(const DeviceManufacturingWorkflowProvider& workflow) {
    constexpr ManufacturingStep step = ManufacturingStep::firmwareUpload;
    if (!workflow.isStepRequired(step))
        return QString::fromLatin1(kNotRequired);
    // The workflow does not learn which version the image was, so none is named.
    const auto attempt = workflow.lastAttempt(step);
    if (!attempt)
        return QStringLiteral("Not uploaded");
    // The outcomes are all named and there is no default, so a compiler that warns about unhandled
    // enumerators points here when one is added. Those that break out share the text after the
    // switch.
    switch (attempt->outcome) {
        case AttemptOutcome::succeeded:
            return QStringLiteral("Installed");
        case AttemptOutcome::notVerified:
            return QStringLiteral("Not verified");
        case AttemptOutcome::failed:
        case AttemptOutcome::cancelled:
        case AttemptOutcome::couldNotRun:
        case AttemptOutcome::notRecorded:
            break;
    }
    return QStringLiteral("Not uploaded");
}

// Tells more outcomes apart than firmwareText() does: a test that was cancelled or could not run
// gave no verdict on the device, so neither is called "Failed".
QString SummaryStep::firmwareTestText(const DeviceManufacturingWorkflowProvider& workflow) {
    constexpr ManufacturingStep step = ManufacturingStep::firmwareIntegrationTest;
    if (!workflow.isStepRequired(step))
        return QString::fromLatin1(kNotRequired);
    const auto attempt = workflow.lastAttempt(step);
    if (!attempt)
        return QStringLiteral("Not run");
    switch (attempt->outcome) {
        case AttemptOutcome::succeeded:
            return QStringLiteral("Passed");
        case AttemptOutcome::cancelled:
            return QStringLiteral("Cancelled");
        case AttemptOutcome::couldNotRun:
            return QStringLiteral("Could not run");
        // These share the "Failed" after the switch, so an attempt whose outcome was not recorded
        // or not verified never reads as passed.
        case AttemptOutcome::failed:
        case AttemptOutcome::notVerified:
        case AttemptOutcome::notRecorded:
            break;
    }
    return QStringLiteral("Failed");
}

// Keeps the provider's order and gives one line per step, label first: a calibration with no
// attempt becomes "Calibration: not completed". An empty result is what rebuild() takes to mean a
// finished device.
QStringList SummaryStep::unfinishedLines(const DeviceManufacturingWorkflowProvider& workflow) {
    QStringList lines;
    for (ManufacturingStep step : workflow.unfinishedSteps())
        lines << QString::fromLatin1(StepItem::labels[std::size_t(step)]) + QStringLiteral(": ") +
                     unfinishedReason(workflow, step);
    return lines;
}

QString SummaryStep::headingText() const {
    return heading_->text();
}

QString SummaryStep::subtitleText() const {
    return subtitle_->text();
}

// Gives the lines without their bullets, worked out anew from the workflow instead of cut from the
// label's text. isHidden() looks at the box's own state, so the answer is right even while the
// screen itself is not yet shown, when isVisible() would be false.
QStringList SummaryStep::unfinishedTexts() const {
    return unfinished_->isHidden() ? QStringList() : unfinishedLines(workflow_);
}

bool SummaryStep::showsNextSteps() const {
    return !nextSteps_->isHidden();
}

// Gives the rows from top to bottom, as rebuild() added them. The layout still owns their order
// and the card the widgets, so the caller must not delete them or keep them past the next change
// of the workflow.
QList<SummaryRow*> SummaryStep::rows() const {
    QList<SummaryRow*> rows;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        if (auto* row = dynamic_cast<SummaryRow*>(rowsLayout_->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

// Has a time even for an unfinished device, because rebuild() sets the text whether or not the box
// is shown.
QString SummaryStep::completedAtText() const {
    return completedAt_->text();
}

}  // namespace vg

#include "moc_summary_step.cpp"
