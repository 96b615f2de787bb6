/*
 * Holds the shared steps of the saving tests: sample devices, recordings and results, checks on
 * the save button and its dialogs, and the rig that wires them into a SavingServices. The rig's
 * constructor sets up application, theme and language before it builds the providers, and its
 * services() overloads all end in one function that hands out the rig's own members. A test can
 * therefore script or inspect those members while a view uses them. Code that depends on posted
 * events calls settle() before looking at the outcome.
 */
#include "saving/saving_rig.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "analysis/balance/cop_analyser.h"
#include "analysis/balance/cop_ellipse_calculator.h"
#include "analysis/balance/cop_filter.h"
#include "core/cop_metric_table.h"
#include "export/export_fixtures.h"
#include "platform/asset_locator.h"
#include "saving/saving_flow.h"
#include "support/asset_files.h"
#include "widgets/circular_progress.h"
#include "widgets/error_dialog.h"
#include "widgets/view_dialog_host.h"
#include "widgets/widget_dialog_host.h"

namespace vg::test {

namespace {

// Gives failed focus checks readable text in place of a bare pointer; null is allowed because a
// window may have no focus widget.
std::string focusName(const QWidget* widget) {
    if (widget == nullptr)
        return "no widget";
    return std::string(widget->metaObject()->className()) + " " +
           widget->objectName().toStdString();
}

}  // namespace

QCoro::Task<std::optional<QString>> SavingDialogHost::chooseSaveFile(SaveFileRequest request) {
    // The base class handles the request even when the dialog is held; its answer is then replaced
    // by the one the test gives.
    std::optional<QString> answer =
        co_await RecordingDialogHost::chooseSaveFile(std::move(request));
    if (held_) {
        // A copy in the coroutine's frame, because answerHeldSaveFile() empties held_ while this
        // is still suspended on it.
        const Completion<std::optional<QString>> waiting = *held_;
        answer = co_await waiting;
    }
    co_return answer;
}

// Does nothing when no dialog is held. Called before the dialog opens, it ends the hold and the
// path is lost, so the dialog gives the base class's answer.
void SavingDialogHost::answerHeldSaveFile(std::optional<QString> path) {
    if (auto waiting = std::exchange(held_, std::nullopt))
        waiting->complete(std::move(path));
}

CircularProgress* expectSaveRing(QPushButton& button, bool busy) {
    auto* ring = button.findChild<CircularProgress*>("save_progress");
    EXPECT_TRUE(ring) << button.objectName().toStdString();
    if (ring == nullptr)
        return nullptr;
    // isVisible() also needs every ancestor shown, so the button's window must be showing before a
    // busy check.
    EXPECT_EQ(ring->isVisible(), busy);
    EXPECT_EQ(ring->isTurning(), busy);
    if (busy) {
        EXPECT_EQ(button.text(), "");
        EXPECT_TRUE(button.icon().isNull());
        // The ring's geometry is in its parent's coordinates, so this holds for a ring placed
        // directly in the button. With a 100 wide button and a 20 wide ring at x = 40, both
        // centres are at x = 49.
        EXPECT_EQ(ring->geometry().center(), button.rect().center());
    } else {
        EXPECT_FALSE(button.icon().isNull());
    }
    return ring;
}

void clickInWindow(QWidget& target) {
    QWidget* window = target.window();
    // Sent to the native window, so Qt picks the receiving widget by position. The window must
    // have been shown, or it has no handle.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target.mapTo(window, target.rect().center()));
}

// A failed ASSERT returns from this function only; the caller carries on.
void dismissErrorThenEscape(WidgetDialogHost& host, QPushButton& save, const QWidget* focused) {
    QWidget& window = *save.window();
    ASSERT_EQ(host.openDialogs(), (QStringList{SavingFlow::dialogName, ErrorDialog::dialogName}));
    // The window's focus is all the host has to go by: the application's is none.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    // The saving dialog's layer in the window.
    const QWidget* saving = &save;
    // Climbs to the ancestor that is a direct child of the window, so `save` must lie inside the
    // window and not be one itself.
    while (saving->parentWidget() != &window)
        saving = saving->parentWidget();
    ASSERT_TRUE(focused != nullptr && saving->isAncestorOf(focused)) << focusName(focused);
    auto* ok = host.topDialog()->findChild<QPushButton*>(QStringLiteral("dialog_confirm_button"));
    ASSERT_NE(ok, nullptr);
    QApplication::setActiveWindow(&window);
    clickInWindow(*ok);
    ASSERT_EQ(host.openDialogs(), QStringList{SavingFlow::dialogName});
    // childAt() returns the topmost visible child, so a leftover layer of the error dialog would
    // be found here instead of the button.
    EXPECT_EQ(window.childAt(save.mapTo(&window, save.rect().center())), &save);
    // Names are compared first for a readable message; the pointer check below tells apart widgets
    // with equal names.
    EXPECT_EQ(focusName(window.focusWidget()), focusName(focused));
    EXPECT_EQ(window.focusWidget(), focused);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(host.openDialogs().isEmpty());
}

std::shared_ptr<Device> savingPlate(bool secondPlate) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PL-R010125-01";
    device->metaData = StadexMetaData({1, 6, 0}, secondPlate, ADCType::CS5530);
    device->setLastSentSampleRate(
        SampleRate{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530});
    return device;
}

void logPlateSamples(ForceDataContainer& container, const std::shared_ptr<Device>& device,
                     int count, bool corners) {
    container.startLogging(device);
    for (int i = 0; i < count; ++i) {
        std::optional<LoadCells> cells;
        // Only the first cell and the first force change with i, which makes the samples
        // distinguishable: 400, 401, 402 for a count of 3.
        if (corners)
            cells = LoadCells{1.0 * i, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
        container.add(ForceSample(400.0 + i, 390.0, cells), device);
    }
    container.stopLogging();
}

CopTrial balanceTrial() {
    CopMetricTable::initializeFromJson(definitionDocument(MetricDefinitionKind::copMetricTable));
    constexpr double fs = 120.0;
    std::vector<ForceSample> samples;
    // 1800 samples, the last at 1799 / 120 = 14.99 s, which is the duration the trial gets.
    for (int i = 0; i < 15 * 120; ++i) {
        const double t = i / fs;
        const double a = 12 * std::sin(1.7 * t);
        const double b = 9 * std::cos(1.1 * t);
        // The offsets cancel within each group of four, so both sum to the 600 given as force. At
        // t = 0, a is 0 and b is 9: 150 + 150 + 159 + 141 = 600.
        const std::vector<double> cells = {150 + a, 150 - a, 150 + b, 150 - b,
                                           150 + b, 150 - a, 150 - b, 150 + a};
        samples.emplace_back(600.0, 600.0, LoadCells(std::span<const double>(cells)), t);
    }
    CopTrialDetails details;
    details.leftPlatePositionsFiltered =
        CopFilter::filterTimeSeries(CopAnalyser::extractLeftPlateCOP(samples), fs);
    details.rightPlatePositionsFiltered =
        CopFilter::filterTimeSeries(CopAnalyser::extractRightPlateCOP(samples), fs);
    // The ellipses are computed from the filtered paths, so both filter calls must come first.
    details.leftPlateEllipseParameters =
        CopEllipseCalculator::calculateEllipseParameters(*details.leftPlatePositionsFiltered);
    details.rightPlateEllipseParameters =
        CopEllipseCalculator::calculateEllipseParameters(*details.rightPlatePositionsFiltered);
    // The analysis takes the raw samples, not the filtered paths. The fixed date keeps the trial
    // the same on every run.
    return CopTrial(Date(std::chrono::milliseconds(1'700'000'000'000)),
                    CopAnalyser::analyzeCopData(samples, fs),
                    samples.back().sampleTimeSec().value(), fs, std::move(details));
}

std::vector<std::shared_ptr<SingleJumpResult>> twoJumpsToSave() {
    std::vector<std::shared_ptr<SingleJumpResult>> jumps;
    const auto results = jumpResults();
    for (const auto& jump : results->jumps)
        if (!jump->isArchived)
            jumps.push_back(jump);
    return jumps;
}

SavingRig::SavingRig() {
    // Runs once per process, however many rigs are built. The application must exist before fonts
    // are loaded and the theme is applied to qApp.
    static const bool themed = [] {
        qtApplication();
        AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
        AppTheme::apply(*qApp, 1.0);
        return true;
    }();
    (void)themed;
    scope.load(Locale("en"));
    loadEnglishDefinitionsOfAllKinds();
    choices = std::make_unique<ChoiceProvider>(organisation, nullptr, clock);
    settings = std::make_unique<UserSettingsProviderLocal>(prefs.preferences());
    // The settings load from the event loop.
    settle();
    roster = std::make_unique<InfoSheetProvider>(prefs.store(), host);
    excelSaver = std::make_unique<ExcelSaver>(host);
}

SavingRig::~SavingRig() = default;

SavingServices SavingRig::services() {
    return services(host, *excelSaver);
}

SavingServices SavingRig::services(ViewDialogHost& dialogs, ExcelSaver& workbooks) {
    return services(dialogs, workbooks, *choices);
}

SavingServices SavingRig::services(ChoiceProvider& chosen) {
    return services(host, *excelSaver, chosen);
}

SavingServices SavingRig::services(ViewDialogHost& dialogs, ExcelSaver& workbooks,
                                   ChoiceProvider& chosen) {
    // The initialisers go by position and must follow the member order of SavingServices. The last
    // one captures the rig, so the services must not be used after it is gone.
    SavingServices s{dialogs,
                     clock,
                     container,
                     chosen,
                     *settings,
                     prefs.store(),
                     *roster,
                     results,
                     workbooks,
                     launcher,
                     uploads,
                     drafts,
                     [this] { ++returnedToFirstPage; }};
    // Static because the services keep only a pointer to it, which must stay valid after the
    // return.
    static const AssetLocator assets(QString::fromUtf8(VG_ASSET_DIR));
    s.assets = &assets;
    s.cloudUrl = QStringLiteral("https://cloud.example/");
    s.appVersion = QStringLiteral("2.8.0");
    return s;
}

void SavingRig::saveScreenshot(QWidget& widget, const QString& name) {
    // Changes the widget for good: it keeps this background and stays shown after the picture is
    // taken.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(AppTheme::bar));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    widget.show();
    settle();
    // QPixmap::save() does not create missing folders.
    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    widget.grab().save(QString::fromUtf8(VG_SCREENSHOT_DIR) + "/" + name + ".png");
}

void SavingRig::settle() {
    for (int i = 0; i < 5; ++i) {
        // processEvents() alone does not deliver deleteLater() deletions when no event loop is
        // running, so they are sent explicitly. The rounds repeat because handling one event can
        // post or schedule another; longer chains may need a further call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace vg::test
