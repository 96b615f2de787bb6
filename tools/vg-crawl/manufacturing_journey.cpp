// The administrator through the manufacturing workflow with a Stadex, on the tour's bench: a
// stop on each of the workflow's steps, reached by the tour's own steps.
#include <QPushButton>
#include <QTest>

#include "journeys.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/navigation_buttons.h"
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

QString workflowStep(TourContext& context) {
    DeviceManufacturingWorkflowDialog* dialog = workflow(context);
    return dialog != nullptr ? QString::fromStdString(toString(dialog->workflow().currentStep()))
                             : QString();
}

// Back, until the workflow shows `step` again (a press of Next moved it on).
std::function<void(TourContext&)> backTo(QString step) {
    return [step](TourContext& context) {
        for (int i = 0; i < 8 && workflow(context) != nullptr && workflowStep(context) != step;
             ++i) {
            QPushButton* back = workflow(context)->navigation()->backButton();
            if (!back->isEnabled())
                return;
            QTest::mouseClick(back, Qt::LeftButton);
            tour::Tour::waitUntil([] { return false; }, 400);
        }
    };
}

}  // namespace

Journey manufacturingJourney() {
    return {
        "administrator-manufacturing", QStringLiteral("admin@vigrant.example"),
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
                CrawlStop stop{stops[next].second,
                               [](TourContext& context) -> QWidget* { return workflow(context); }};
                stop.detail = workflowStep;
                // The stop's step, as the workflow names it, once the leg has run.
                auto shownStep = std::make_shared<QString>();
                pending.push_back(
                    {"remember the step",
                     [shownStep](TourContext& context) { *shownStep = workflowStep(context); },
                     {}});
                stop.reenter = [shownStep](TourContext& context) { backTo (*shownStep)(context); };
                legs.push_back({std::move(pending), std::move(stop)});
                pending.clear();
                ++next;
            }
            return legs;
        }};
}

}  // namespace vg::crawl
