// The administrator through the manufacturing workflow with a Stadex, on the tour's bench: a
// stop on each of the workflow's steps, reached by the tour's own steps.
#include <QTest>
#include <optional>

#include "journeys.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/stepper_sidebar.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/manufacturing_step.h"
#include "tour_step_support.h"
#include "widgets/widget_dialog_host.h"

namespace vg::crawl {

namespace {

using tour::TourContext;
using tour::TourStep;

DeviceManufacturingWorkflowDialog* workflow(TourContext& context) {
    return tour::shownDialog<DeviceManufacturingWorkflowDialog>(context);
}

// The step shown, the serial number and what the steps have recorded as done: a press that
// generates another serial, starts another device (the summary's "another device") or marks
// or unmarks a step (a skip, a flash) changes what the later steps of the road expect, and
// the sidebar does not bring it back. The device type is left out: a device card chosen on the
// first step is chosen again by the road's next leg.
QString workflowStep(TourContext& context) {
    DeviceManufacturingWorkflowDialog* dialog = workflow(context);
    if (dialog == nullptr)
        return QString();
    const DeviceManufacturingWorkflowProvider& state = dialog->workflow();
    const auto mark = [](bool done) { return done ? QLatin1Char('C') : QLatin1Char('-'); };
    return QString::fromStdString(toString(state.currentStep())) + QLatin1Char(' ') +
           QString::fromStdString(state.serialNumber().value_or("no serial")) + QLatin1Char(' ') +
           mark(state.isStepCompleted(ManufacturingStep::serialNumber)) +
           mark(state.firmwareUploaded()) + mark(state.calibrationCompleted()) +
           mark(state.labelPrinted()) + mark(state.firmwareIntegrationTestPassed());
}

// The sidebar's entry of the step the stop was on, pressed as its user would: a press that
// moved the workflow to another step (Next, Previous, another entry) is undone without
// building the whole road again.
std::function<void(TourContext&)> backTo(std::shared_ptr<std::optional<ManufacturingStep>> step) {
    return [step](TourContext& context) {
        DeviceManufacturingWorkflowDialog* dialog = workflow(context);
        if (dialog == nullptr || !step->has_value() || dialog->workflow().currentStep() == **step)
            return;
        StepItem* item = dialog->sidebar()->item(**step);
        if (item == nullptr || !item->isVisible())
            return;
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        tour::Tour::waitUntil([&] { return dialog->workflow().currentStep() == **step; }, 2'000);
        tour::Tour::waitUntil([] { return false; }, 300);
    };
}

}  // namespace

Journey manufacturingJourney() {
    return {"administrator-manufacturing", QStringLiteral("admin@vigrant.example"),
            QStringLiteral("admin-demo"), [] {
                // The step after which a stop is made, and the stop's name.
                const std::vector<std::pair<QString, QString>> stops = {
                    {"workflow-opened", "workflow-device-selection"},
                    {"workflow-bootloader", "workflow-bootloader"},
                    {"workflow-serial-number", "workflow-serial-number"},
                    {"workflow-firmware", "workflow-firmware-upload"},
                    {"workflow-calibration", "workflow-calibration"},
                    {"workflow-calibration-passed", "workflow-label-printing"},
                    {"workflow-firmware-test", "workflow-firmware-test"},
                    {"workflow-summary", "workflow-summary"},
                };
                std::vector<Journey::Leg> legs;
                std::vector<TourStep> pending;
                std::size_t next = 0;
                for (TourStep& step : tour::manufacturingWorkflowSteps()) {
                    if (next == stops.size())
                        break;
                    const QString name = step.name;
                    pending.push_back(std::move(step));
                    if (name != stops[next].first)
                        continue;
                    CrawlStop stop{stops[next].second, [](TourContext& context) -> QWidget* {
                                       return workflow(context);
                                   }};
                    stop.detail = workflowStep;
                    // The stop's step, once the leg has run.
                    auto shownStep = std::make_shared<std::optional<ManufacturingStep>>();
                    pending.push_back({"remember the step",
                                       [shownStep](TourContext& context) {
                                           if (DeviceManufacturingWorkflowDialog* dialog =
                                                   workflow(context))
                                               *shownStep = dialog->workflow().currentStep();
                                       },
                                       {}});
                    stop.reenter = backTo(shownStep);
                    legs.push_back({std::move(pending), std::move(stop)});
                    pending.clear();
                    ++next;
                }
                return legs;
            }};
}

}  // namespace vg::crawl
