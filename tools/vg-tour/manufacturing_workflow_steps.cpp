// The manufacturing workflow in the tour: the demo administrator opens it from the menu and
// takes a Stadex through the eight steps — the serial number generated from vg-cloud's
// registry, the calibration check refused by vg-cloud and then skipped, the labels saved as a
// PDF, the integration test's gate, the summary and Complete. The coach signs in again at the
// end for the steps that follow.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <limits>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "manufacturing/bootloader_step.h"
#include "manufacturing/calibration_step.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/device_selection_step.h"
#include "manufacturing/firmware_integration_test_step.h"
#include "manufacturing/firmware_upload_step.h"
#include "manufacturing/label_printing_step.h"
#include "manufacturing/navigation_buttons.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/step_content.h"
#include "manufacturing/stepper_sidebar.h"
#include "manufacturing/summary_step.h"
#include "manufacturing/workflow_confirmation.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "shell/burger_menu.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "tour_context.h"
#include "tour_operation.h"
#include "vg-cloud/registry_table.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

using Step = ManufacturingStep;

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int kWorkflowSignInWait = 60'000;

// The open workflow; one that was closed may wait for its deletion, hidden.
DeviceManufacturingWorkflowDialog* workflowDialog(TourContext& context) {
    const auto all = context.app->window().findChildren<DeviceManufacturingWorkflowDialog*>();
    for (DeviceManufacturingWorkflowDialog* dialog : all) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

DeviceManufacturingWorkflowDialog& shownWorkflow(TourContext& context) {
    DeviceManufacturingWorkflowDialog* dialog = workflowDialog(context);
    if (dialog == nullptr)
        throw std::runtime_error("the workflow dialog is not open");
    return *dialog;
}

DeviceManufacturingWorkflowProvider& workflowState(TourContext& context) {
    return shownWorkflow(context).workflow();
}

template <typename Screen>
Screen* workflowScreen(TourContext& context) {
    DeviceManufacturingWorkflowDialog* dialog = workflowDialog(context);
    return dialog ? qobject_cast<Screen*>(dialog->content()->screen()) : nullptr;
}

void clickWidget(QWidget* widget) {
    if (widget == nullptr)
        throw std::runtime_error("a button of the workflow is missing");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
}

// Lets the cross-fade and the removal of the old screen finish.
void settleWorkflow() {
    Tour::waitUntil([] { return false; }, 400);
}

void clickNext(TourContext& context) {
    clickWidget(shownWorkflow(context).navigation()->nextButton());
    settleWorkflow();
}

// The step shown, and its screen of the expected kind; else what is wrong.
template <typename Screen>
QString expectStep(TourContext& context, Step step) {
    if (workflowDialog(context) == nullptr)
        return QStringLiteral("the workflow dialog is not open");
    if (workflowState(context).currentStep() != step)
        return QStringLiteral("the workflow shows ") +
               QString::fromStdString(toString(workflowState(context).currentStep()));
    if (workflowScreen<Screen>(context) == nullptr)
        return QStringLiteral("the panel does not show the step's screen");
    if (!shownWorkflow(context).sidebar()->item(step)->isCurrent())
        return QStringLiteral("the sidebar does not mark the step as current");
    return QString();
}

// The sidebar's marks as eight letters: C completed, - not.
QString sidebarMarks(TourContext& context) {
    QString marks;
    for (Step step : allManufacturingSteps)
        marks += shownWorkflow(context).sidebar()->item(step)->isCompleted() ? 'C' : '-';
    return marks;
}

// The prefix (up to the counter) with the highest counter vg-cloud holds for it, plus one.
QString nextCounterAtTheCloud(TourContext& context, const QString& prefix) {
    int highest = 0;
    for (const QByteArray& row : context.cloud->registry().newestSerialNumbers(
             QStringLiteral("stadex"), std::numeric_limits<int>::max())) {
        const QString serial =
            QJsonDocument::fromJson(row).object().value(QStringLiteral("serial_number")).toString();
        if (serial.startsWith(prefix))
            highest = std::max(highest, serial.mid(prefix.size()).toInt());
    }
    return prefix + QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

QString labelPdfPath(TourContext& context) {
    return context.folder.filePath(QStringLiteral("workflow_labels.pdf"));
}

bool answerWorkflowSaveDialog(TourContext& context, const QString& path) {
    QFileDialog* dialog = nullptr;
    if (!Tour::waitUntil([&] {
            dialog =
                context.app->window().findChild<QFileDialog*>(QStringLiteral("save_file_dialog"));
            return dialog != nullptr && dialog->isVisible();
        }))
        return false;
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    dialog->selectFile(file.fileName());
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    return true;
}

TourStep administratorSignedIn() {
    auto operation = std::make_shared<Operation>();
    return {"workflow-administrator",
            [operation](TourContext& context) {
                context.app->dialogHost().closeAllDialogs();
                track(context.app->root()->providers().auth.login(
                          QStringLiteral("admin@vigrant.example"), QStringLiteral("admin-demo")),
                      operation);
            },
            [operation](TourContext& context) {
                const QString failure = waitFor(operation, kWorkflowSignInWait,
                                                QStringLiteral("the session did not answer"));
                if (!failure.isEmpty())
                    return QStringLiteral("sign-in failed: ") + failure;
                const OrganisationProvider& organisation =
                    context.app->root()->providers().organisation;
                if (!Tour::waitUntil(
                        [&] { return organisation.isAdmin() && !organisation.isFetchingData(); },
                        kWorkflowSignInWait))
                    return QStringLiteral("the administrator was not loaded");
                Tour::waitUntil([] { return false; }, 500);
                context.app->dialogHost().closeAllDialogs();
                return QString();
            }};
}

TourStep workflowFromTheMenu() {
    return {"workflow-opened",
            [](TourContext& context) {
                RecordingPage* page = context.app->root()->recordingPage();
                if (page == nullptr)
                    throw std::runtime_error("no recording page");
                QAction* entry =
                    page->appBar()->menu()->entry(QStringLiteral("menu_manufacturing"));
                if (entry == nullptr || !entry->isEnabled())
                    throw std::runtime_error("the menu offers no enabled workflow entry");
                entry->trigger();
                Tour::waitUntil([&] { return workflowDialog(context) != nullptr; });
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                if (workflowDialog(context) == nullptr)
                    return QStringLiteral("no workflow dialog; open: ") + context.openDialogs();
                const QSize expected =
                    DeviceManufacturingWorkflowDialog::sizeFor(context.app->window().size());
                if (shownWorkflow(context).size() != expected)
                    return QStringLiteral("the dialog is %1 x %2")
                        .arg(shownWorkflow(context).width())
                        .arg(shownWorkflow(context).height());
                if (shownWorkflow(context).navigation()->backButton()->isEnabled())
                    return QStringLiteral("Back is enabled on the first step");
                if (sidebarMarks(context) != QLatin1String("--------"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                return expectStep<DeviceSelectionStep>(context, Step::deviceSelection);
            }};
}

TourStep stadexChosen() {
    return {"workflow-stadex",
            [](TourContext& context) {
                auto* screen = workflowScreen<DeviceSelectionStep>(context);
                if (screen == nullptr)
                    throw std::runtime_error("no device selection");
                clickWidget(screen->card(QStringLiteral("Stadex")));
            },
            [](TourContext& context) -> QString {
                if (workflowState(context).deviceType() != DeviceType::plate)
                    return QStringLiteral("the device type is not plate");
                if (!workflowScreen<DeviceSelectionStep>(context)
                         ->card(QStringLiteral("Stadex"))
                         ->isSelected())
                    return QStringLiteral("the Stadex card is not chosen");
                if (sidebarMarks(context) != QLatin1String("C-------"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                return QString();
            }};
}

TourStep bootloaderShown() {
    return {
        "workflow-bootloader", [](TourContext& context) { clickNext(context); },
        [](TourContext& context) { return expectStep<BootloaderStep>(context, Step::bootloader); }};
}

// The serial number generated from vg-cloud's registry for the CP210x form.
TourStep serialGenerated() {
    return {
        "workflow-serial-number",
        [](TourContext& context) {
            clickNext(context);
            auto* screen = workflowScreen<SerialNumberStep>(context);
            if (screen == nullptr)
                throw std::runtime_error("no serial-number step");
            // The CP210x bridge of this plate: the legacy form with its revision.
            if (auto* pcb2 = screen->findChild<QCheckBox*>(QStringLiteral("serial_step_pcb2")))
                pcb2->setChecked(false);
            clickWidget(screen->findChild<QPushButton*>(QStringLiteral("serial_step_generate")));
            Tour::waitUntil(
                [&] { return workflowState(context).serialNumber().value_or("").size() > 0; });
        },
        [](TourContext& context) -> QString {
            const QString failure = expectStep<SerialNumberStep>(context, Step::serialNumber);
            if (!failure.isEmpty())
                return failure;
            const QString serial =
                QString::fromStdString(workflowState(context).serialNumber().value_or(""));
            static const QRegularExpression legacy(
                QStringLiteral("^PLATE-R\\dB\\d-\\d{4}-\\d{4}$"));
            if (!legacy.match(serial).hasMatch())
                return QStringLiteral("the generated serial reads \"%1\"").arg(serial);
            const QString expected = nextCounterAtTheCloud(context, serial.left(serial.size() - 4));
            if (serial != expected)
                return QStringLiteral("the generated serial reads %1, not %2")
                    .arg(serial, expected);
            auto* field = workflowScreen<SerialNumberStep>(context)->findChild<QLineEdit*>(
                QStringLiteral("serial_step_serial"));
            if (field == nullptr || field->text() != serial)
                return QStringLiteral("the serial field does not show the serial");
            if (!shownWorkflow(context).navigation()->nextButton()->isEnabled())
                return QStringLiteral("Next stays disabled with a serial");
            return QString();
        }};
}

TourStep firmwareShown() {
    return {"workflow-firmware", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) {
                return expectStep<FirmwareUploadStep>(context, Step::firmwareUpload);
            }};
}

TourStep calibrationShown() {
    return {"workflow-calibration", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                const QString failure = expectStep<CalibrationStep>(context, Step::calibration);
                if (!failure.isEmpty())
                    return failure;
                QTabWidget* tabs = workflowScreen<CalibrationStep>(context)->tabs();
                if (tabs == nullptr || tabs->tabText(0) != QLatin1String("Reference plate") ||
                    tabs->tabText(1) != QLatin1String("Per-foot") || tabs->currentIndex() != 0)
                    return QStringLiteral("the plate's two tabs are not shown");
                if (shownWorkflow(context).navigation()->skipButton()->isHidden())
                    return QStringLiteral("Skip Calibration is not offered");
                return QString();
            }};
}

// vg-cloud holds no calibration for the new serial: the check refuses and the step stays.
TourStep calibrationRefused() {
    return {"workflow-calibration-refused", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                NavigationButtons* bar = shownWorkflow(context).navigation();
                if (!Tour::waitUntil([&] { return !bar->isProcessing(); }))
                    return QStringLiteral("the calibration check did not end");
                settleWorkflow();
                if (workflowState(context).currentStep() != Step::calibration)
                    return QStringLiteral("the workflow left the calibration step");
                if (bar->errorText().isEmpty())
                    return QStringLiteral("the banner shows no error");
                if (!bar->nextButton()->isEnabled())
                    return QStringLiteral("Next stays disabled after the check");
                return QString();
            }};
}

TourStep calibrationSkipped() {
    return {
        "workflow-calibration-skipped",
        [](TourContext& context) {
            clickWidget(shownWorkflow(context).navigation()->skipButton());
            WorkflowConfirmation* question = nullptr;
            Tour::waitUntil([&] {
                question = context.app->window().findChild<WorkflowConfirmation*>();
                return question != nullptr && question->isVisible();
            });
            if (question == nullptr)
                throw std::runtime_error("no skip confirmation");
            clickWidget(question->findChild<QPushButton*>(QStringLiteral("confirmation_confirm")));
            settleWorkflow();
        },
        [](TourContext& context) -> QString {
            const QString failure = expectStep<LabelPrintingStep>(context, Step::labelPrinting);
            if (!failure.isEmpty())
                return failure;
            if (workflowState(context).calibrationCompleted())
                return QStringLiteral("calibration counts as completed");
            return QString();
        }};
}

// The labels saved as a PDF through the save-file dialog.
TourStep labelsSaved() {
    return {"workflow-label-saved",
            [](TourContext& context) {
                QFile::remove(labelPdfPath(context));
                auto* screen = workflowScreen<LabelPrintingStep>(context);
                if (screen == nullptr)
                    throw std::runtime_error("no label step");
                clickWidget(screen->findChild<QPushButton*>(QStringLiteral("label_step_save")));
                if (!answerWorkflowSaveDialog(context, labelPdfPath(context)))
                    throw std::runtime_error("no save-file dialog");
                Tour::waitUntil([&] { return workflowState(context).labelPrinted(); });
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                if (!workflowState(context).labelPrinted())
                    return QStringLiteral("the label does not count as printed");
                QPdfDocument pdf;
                if (pdf.load(labelPdfPath(context)) != QPdfDocument::Error::None)
                    return QStringLiteral("no label PDF at ") + labelPdfPath(context);
                if (pdf.pageCount() != 4)
                    return QStringLiteral("the label PDF has %1 pages").arg(pdf.pageCount());
                if (sidebarMarks(context) != QLatin1String("C-C--C--"))
                    return QStringLiteral("the sidebar marks read ") + sidebarMarks(context);
                return QString();
            }};
}

// A plate needs a passed integration test before Next.
TourStep integrationTestShown() {
    return {"workflow-firmware-test", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                const QString failure =
                    expectStep<FirmwareIntegrationTestStep>(context, Step::firmwareIntegrationTest);
                if (!failure.isEmpty())
                    return failure;
                if (shownWorkflow(context).navigation()->nextButton()->isEnabled())
                    return QStringLiteral("Next is enabled without a passed test");
                return QString();
            }};
}

TourStep summaryShown() {
    return {"workflow-summary",
            [](TourContext& context) {
                clickWidget(shownWorkflow(context).sidebar()->item(Step::summary));
                settleWorkflow();
            },
            [](TourContext& context) -> QString {
                const QString failure = expectStep<SummaryStep>(context, Step::summary);
                if (!failure.isEmpty())
                    return failure;
                QStringList values;
                for (SummaryRow* row : workflowScreen<SummaryStep>(context)->rows())
                    values << row->value();
                const QString serial =
                    QString::fromStdString(workflowState(context).serialNumber().value_or(""));
                const QStringList expected{
                    QStringLiteral("Stadex"),        serial,
                    QStringLiteral("Not selected"),  QStringLiteral("Not uploaded"),
                    QStringLiteral("Not completed"), QStringLiteral("Printed")};
                if (values != expected)
                    return QStringLiteral("the summary reads ") + values.join(QStringLiteral(", "));
                if (shownWorkflow(context).navigation()->nextButton()->text() !=
                    QLatin1String("Complete"))
                    return QStringLiteral("Next does not read Complete");
                return QString();
            }};
}

TourStep workflowCompleted() {
    return {"workflow-completed", [](TourContext& context) { clickNext(context); },
            [](TourContext& context) -> QString {
                const QString name =
                    QString::fromLatin1(DeviceManufacturingWorkflowDialog::dialogName);
                if (!Tour::waitUntil([&] {
                        return workflowDialog(context) == nullptr &&
                               !context.app->dialogHost().openDialogs().contains(name);
                    }))
                    return QStringLiteral("the workflow dialog is still open");
                return QString();
            }};
}

TourStep coachSignedInAgain() {
    auto operation = std::make_shared<Operation>();
    return {"workflow-coach-again",
            [operation](TourContext& context) {
                track(
                    context.app->root()->providers().auth.login(
                        QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo")),
                    operation);
            },
            [operation](TourContext& context) -> QString {
                const QString failure = waitFor(operation, kWorkflowSignInWait,
                                                QStringLiteral("the session did not answer"));
                if (!failure.isEmpty())
                    return QStringLiteral("sign-in failed: ") + failure;
                const OrganisationProvider& organisation =
                    context.app->root()->providers().organisation;
                if (!Tour::waitUntil(
                        [&] {
                            return organisation.activeOrganisationId() == "north-valley" &&
                                   !organisation.isFetchingData();
                        },
                        kWorkflowSignInWait))
                    return QStringLiteral("the organisation was not loaded");
                Tour::waitUntil([] { return false; }, 500);
                context.app->dialogHost().closeAllDialogs();
                return QString();
            }};
}

}  // namespace

std::vector<TourStep> manufacturingWorkflowSteps() {
    return {
        administratorSignedIn(), workflowFromTheMenu(),  stadexChosen(),
        bootloaderShown(),       serialGenerated(),      firmwareShown(),
        calibrationShown(),      calibrationRefused(),   calibrationSkipped(),
        labelsSaved(),           integrationTestShown(), summaryShown(),
        workflowCompleted(),     coachSignedInAgain(),
    };
}

}  // namespace vg::tour
