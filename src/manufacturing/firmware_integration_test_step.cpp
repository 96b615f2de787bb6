/*
 * Lets an operator run the firmware integration test and follow its output. The widget keeps no
 * test data itself: its buttons call the state object, the state runs the script and emits
 * changed, and refresh() copies the port, the running flag and the result back into the widgets. A
 * change in the workflow leads to the same refresh(). Log lines take a separate path, since
 * refresh() just schedules refreshLog(), which brings the list in line with the state's buffer.
 * All widgets must exist before the first refresh(), as it uses their pointers unchecked.
 */
#include "manufacturing/firmware_integration_test_step.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "manufacturing/busy_button.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/not_applicable_layer.h"
#include "manufacturing/port_wording.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

constexpr QRgb passGreen = 0xFF66BB6A;
constexpr QRgb failRed = 0xFFEF5350;

}  // namespace

// The state is a child of this widget and is destroyed with it, which also cancels a run that is
// still going.
FirmwareIntegrationTestStep::FirmwareIntegrationTestStep(
    std::shared_ptr<FirmwareIntegrationTestRunner> runner,
    DeviceManufacturingWorkflowProvider& workflow, QWidget* parent)
    : QWidget(parent),
      workflow_(workflow),
      state_(new FirmwareIntegrationTestStepState(std::move(runner), workflow, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Firmware Integration Test"), 22, true));
    QLabel* about = LabelViewStyle::caption(QStringLiteral(
        "Runs the firmware test suite (commands + sample-rate switching at 120/480/960 Hz). "
        "Takes ~30–35 seconds. The device must be connected via USB. HOLD STILL WHILE TESTING "
        "- NOISE VIBRATIONS WILL MAKE THE TEST FAIL!"));
    about->setWordWrap(true);
    layout->addWidget(about);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(LabelViewStyle::text(PortWording::caption(), 14, true));
    port_ = LabelViewStyle::text({}, 14, false, QStringLiteral("integration_test_port"));
    portRow->addWidget(port_, 1);
    layout->addLayout(portRow);
    layout->addWidget(buildControls());

    QFrame* panel =
        LabelViewStyle::panel(QStringLiteral("integration_test_log_panel"), colors::dialog);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(12, 12, 12, 12);
    empty_ = LabelViewStyle::caption(QStringLiteral("Output will appear here when the test runs."),
                                     QStringLiteral("integration_test_empty"));
    // The italic rule is added to the style the caption already has; set alone, it would replace
    // that style.
    empty_->setStyleSheet(empty_->styleSheet() + QStringLiteral(" font-style: italic;"));
    panelLayout->addWidget(empty_, 0, Qt::AlignTop);
    log_ = new QListWidget;
    log_->setObjectName(QStringLiteral("integration_test_log"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    log_->setFont(mono);
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    // Paths and messages are read whole: long lines wrap instead of being cut.
    log_->setWordWrap(true);
    log_->setTextElideMode(Qt::ElideNone);
    // Rows are laid out again when the list is resized, so wrapped lines take the height that the
    // new width needs.
    log_->setResizeMode(QListView::Adjust);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; }"));
    panelLayout->addWidget(log_, 1);
    layout->addWidget(panel, 1);

    // The overlay is a child of this widget but sits in no layout, so it can lie over the other
    // widgets instead of taking a place among them.
    overlay_ = new NotApplicableLayer(QStringLiteral("Not Applicable"), {}, this);
    connect(state_, &FirmwareIntegrationTestStepState::changed, this,
            &FirmwareIntegrationTestStep::refresh);
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this,
            &FirmwareIntegrationTestStep::refresh);
    // The signals connected above report later changes; this direct call gives the widgets their
    // first contents.
    refresh();
}

QWidget* FirmwareIntegrationTestStep::buildControls() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    run_ = new BusyButton(QStringLiteral("▶  Run firmware test"), QStringLiteral("Running…"));
    run_->setObjectName(QStringLiteral("run_integration_test"));
    LabelViewStyle::styleFilled(run_, colors::accent);
    run_->setMinimumHeight(40);
    layout->addWidget(run_);
    cancel_ = new QPushButton(QStringLiteral("■  Cancel"));
    cancel_->setObjectName(QStringLiteral("cancel_integration_test"));
    cancel_->setMinimumHeight(40);
    cancel_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 1px solid %1; "
                       "border-radius: 6px; padding: 0 16px; background: transparent; }")
            .arg(LabelViewStyle::rgb(LabelViewStyle::orange)));
    layout->addWidget(cancel_);
    banner_ = LabelViewStyle::text({}, 15, true, QStringLiteral("integration_test_banner"));
    // A reason that names a path wraps beside the buttons instead of being cut.
    banner_->setWordWrap(true);
    banner_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(banner_, 1);
    // Neither handler touches the buttons. They change in refresh(), so after a press on Cancel
    // the step still shows a running test until the run has ended and the state says so.
    connect(run_, &QPushButton::clicked, state_, &FirmwareIntegrationTestStepState::startTest);
    connect(cancel_, &QPushButton::clicked, state_, &FirmwareIntegrationTestStepState::cancel);
    return row;
}

// The order of the checks decides, and matching is case sensitive. An error prefix wins over
// everything else, so "[ERROR] PASS" is red. A line with both words counts as a pass: "3 PASSED, 0
// FAILED" skips the first branch because it contains PASS, and turns green in the second. "FAIL:
// commands" is red, and a line with neither word keeps the light text colour.
QColor FirmwareIntegrationTestStep::lineColor(const QString& line) {
    if (line.startsWith(QLatin1String("[ERROR]")) || line.startsWith(QLatin1String("[stderr]")) ||
        (line.contains(QLatin1String("FAIL")) && !line.contains(QLatin1String("PASS"))))
        return QColor(failRed);
    if (line.contains(QLatin1String("PASS")))
        return QColor(passGreen);
    return QColor(colors::lightText);
}

QString FirmwareIntegrationTestStep::bannerText(const FirmwareIntegrationTestResult& result) {
    using Kind = FirmwareIntegrationTestResult::Kind;
    switch (result.kind) {
        case Kind::passed:
            return QStringLiteral("✔  All tests passed");
        case Kind::failed:
            return QStringLiteral("✖  Tests failed (exit %1)").arg(result.exitCode);
        case Kind::cancelled:
            return QStringLiteral("✖  Cancelled");
        case Kind::couldNotRun:
            // A script that never ran has no result of its own: its exit code would blame the
            // device.
            return QStringLiteral("✖  Could not run the tests: ") +
                   result.reason.value_or(QString());
    }
    // Reached only when kind holds none of the values handled above; the banner text is then
    // empty.
    return {};
}

// Without a device type the second sentence reads "This device can proceed to the next step."
QString FirmwareIntegrationTestStep::notApplicableText(const std::optional<DeviceType>& type) {
    const QString name =
        type ? QString::fromStdString(displayName(*type)) : QStringLiteral("This device");
    return QStringLiteral(
               "Firmware integration testing is only available for Stadex, Adlox, and "
               "Harnex.\n\n") +
           name + QStringLiteral(" can proceed to the next step.");
}

void FirmwareIntegrationTestStep::refresh() {
    // A port that is set but empty is treated like no port: both show the auto-detect wording.
    const std::optional<std::string>& port = workflow_.comPort();
    port_->setText(port && !port->empty() ? QString::fromStdString(*port)
                                          : QStringLiteral("auto-detect (Orvane)"));
    const bool running = state_->isRunning();
    run_->setBusy(running);
    run_->setEnabled(!running && state_->isApplicable());
    cancel_->setVisible(running);
    const std::optional<FirmwareIntegrationTestResult>& result = state_->result();
    // The state clears its result when a run starts, so the banner of the previous run disappears
    // until the new one has ended.
    banner_->setVisible(result.has_value());
    if (result) {
        const bool passed = result->passed();
        banner_->setText(bannerText(*result));
        banner_->setStyleSheet(
            banner_->styleSheet() +
            QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(passed ? passGreen : failRed)));
    }
    // The layer follows the workflow's device type, so choosing another device covers or uncovers
    // the step. Raising it keeps it above its siblings, where it hides the controls.
    overlay_->setVisible(!state_->isApplicable());
    overlay_->setText(notApplicableText(workflow_.deviceType()));
    overlay_->raise();
    // Lines come in bursts: the list catches up once per pass of the event loop.
    if (!logRefreshPending_) {
        logRefreshPending_ = true;
        // The flag is cleared before the list is updated, so a change that arrives from then on
        // schedules a pass of its own. With this widget as context, the timer does not fire once
        // the widget is gone.
        QTimer::singleShot(0, this, [this] {
            logRefreshPending_ = false;
            refreshLog();
        });
    }
}

// Rows already shown are kept and just the missing ones are added, which keeps a long log cheap to
// follow.
void FirmwareIntegrationTestStep::refreshLog() {
    const QStringList& lines = state_->logLines();
    empty_->setVisible(lines.isEmpty());
    log_->setVisible(!lines.isEmpty());
    // The rows no longer match the start of the buffer: a new run has emptied it, or the state has
    // dropped its oldest line. With 5000 rows shown, one more line shifts the buffer by one, the
    // first texts differ, and the list is rebuilt from row 0.
    if (log_->count() > lines.size() ||
        (log_->count() > 0 && log_->item(0)->text() != lines.front()))
        log_->clear();
    // With 120 rows shown and 123 lines held, this adds the lines at index 120 to 122.
    for (int i = log_->count(); i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i]);
        item->setForeground(lineColor(lines[i]));
        log_->addItem(item);
    }
    log_->scrollToBottom();
}

}  // namespace vg

#include "moc_firmware_integration_test_step.cpp"
