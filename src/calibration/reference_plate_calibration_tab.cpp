/*
 * Builds the calibration screen as one scrolling column of cards and keeps it in step with the
 * controller. A user action travels from a card's callback to the controller, whose changed signal
 * leads back to refresh, which reads the state again and hands each card its share. Opening ports,
 * reading or resetting gains, taring, capturing and applying go through runDetached with a text
 * naming the action; port choice, detection, weight and reset are direct calls.
 */
#include "calibration/reference_plate_calibration_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "calibration/calibration_style.h"
#include "calibration/capture_card.h"
#include "calibration/current_gains_card.h"
#include "calibration/dual_port_selector.h"
#include "calibration/glyph_icon.h"
#include "calibration/live_force_values_card.h"
#include "calibration/preview_and_apply_card.h"
#include "calibration/tare_card.h"
#include "mfg_services/reference_plate_calibration_controller.h"
#include "platform/failure.h"
#include "platform/run_detached.h"

namespace vg {
namespace {

using Phase = ReferencePlateCalibrationPhase;

bool isOneOf(Phase phase, std::initializer_list<Phase> phases) {
    return std::ranges::find(phases, phase) != phases.end();
}

}  // namespace

ReferencePlateCalibrationTab::ReferencePlateCalibrationTab(
    ReferencePlateCalibrationController& controller, Clock& clock, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("reference_plate_calibration"));
    // The callbacks below capture the controller through this reference, not the constructor's
    // local scope, so they stay usable after the constructor returns. The controller must outlive
    // the tab, which also keeps a reference to it.
    ReferencePlateCalibrationController& c = controller;

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("reference_column"));
    selector_ = new DualPortSelector(
        clock,
        {
            [&c](std::string port) { c.setSelectedDutPort(std::move(port)); },
            [&c](std::string port) { c.setSelectedRefPort(std::move(port)); },
            [&c] { c.detectDevices(); },
            [&c] { runDetached(c.openPorts(), "Calibration", "Opening the ports"); },
            [&c] { c.reset(); },
        },
        column);
    live_ = new LiveForceValuesCard(clock, column);
    gains_ = new CurrentGainsCard(
        clock, [&c] { runDetached(c.refreshGains(), "Calibration", "Reading the gains"); }, column);
    tare_ =
        new TareCard([&c] { runDetached(c.resetGains(), "Calibration", "Resetting the gains"); },
                     [&c] { runDetached(c.tare(), "Calibration", "Taring"); }, column);
    capture_ = new CaptureCard(
        clock, [&c](double kg) { c.setReferenceWeightKg(kg); },
        [&c] { runDetached(c.capture(), "Calibration", "Capturing"); }, column);
    preview_ = new PreviewAndApplyCard(
        clock, [&c] { runDetached(c.apply(), "Calibration", "Applying the gains"); }, column);

    errorCard_ = new QFrame(column);
    errorCard_->setObjectName(QStringLiteral("error_card"));
    calibration_style::styleTintedBox(errorCard_, calibration_style::errorBackground,
                                      calibration_style::errorText);
    auto* errorIcon = new QLabel(errorCard_);
    errorIcon->setPixmap(
        GlyphIcon::pixmap(GlyphIcon::Glyph::error, calibration_style::errorText, 22));
    errorText_ = new QLabel(errorCard_);
    errorText_->setObjectName(QStringLiteral("error_text"));
    errorText_->setWordWrap(true);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* errorLayout = new QHBoxLayout(errorCard_);
    errorLayout->setContentsMargins(14, 12, 14, 12);
    errorLayout->setSpacing(10);
    errorLayout->addWidget(errorIcon, 0, Qt::AlignTop);
    errorLayout->addWidget(errorText_, 1);

    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(14);
    // The order of this list is the order on screen, with the error card at the bottom.
    for (QWidget* card : std::initializer_list<QWidget*>{selector_, live_, gains_, tare_, capture_,
                                                         preview_, errorCard_})
        rows->addWidget(card);
    rows->addStretch();

    calibration_style::placeInScrollingColumn(this, column, maxContentWidth);

    connect(&controller_, &ReferencePlateCalibrationController::changed, this,
            &ReferencePlateCalibrationTab::refresh);
    // The changed signal reports only later changes, so the state the controller already has is
    // drawn once by hand.
    refresh();
}

void ReferencePlateCalibrationTab::refresh() {
    const ReferencePlateCalibrationController& c = controller_;
    const Phase phase = c.phase();
    const bool opening = phase == Phase::opening;
    // Two open connections are not enough; the phase must also have moved past opening.
    // Phase::error is not excluded, so plates that keep their connections through an error still
    // count as connected.
    const bool connected = c.dutConnection() && c.refConnection() &&
                           !isOneOf(phase, {Phase::selectingPorts, Phase::opening});
    // Taring again is allowed after a tare, a capture or a finished apply, but not while a capture
    // or apply is running. The same flag also governs the button that resets the gains.
    const bool canTare = !isOneOf(phase, {Phase::selectingPorts, Phase::opening, Phase::error,
                                          Phase::capturing, Phase::applying});
    // Phase::error is missing from this list, so the "Tare captured" mark does not carry over into
    // an error.
    const bool tareCompleted = isOneOf(
        phase, {Phase::tared, Phase::capturing, Phase::captured, Phase::applying, Phase::done});
    // Captured and done are included so that a capture can be repeated without a new tare.
    const bool captureEnabled = isOneOf(phase, {Phase::tared, Phase::captured, Phase::done});
    const bool capturing = phase == Phase::capturing;
    const bool applying = phase == Phase::applying;

    selector_->setInputs({c.dutDevices(), c.referenceDevices(), c.selectedDutPort(),
                          c.selectedRefPort(), opening, connected});

    // In an error the working cards disappear, leaving the port selector and, if there is a
    // message, the error card.
    const bool working = !isOneOf(phase, {Phase::selectingPorts, Phase::opening, Phase::error});
    for (QWidget* card : std::initializer_list<QWidget*>{live_, gains_, tare_, capture_})
        card->setVisible(working);
    preview_->setVisible(working && c.preview().has_value());

    live_->setInputs(
        {c.dutConnection(), c.refConnection(), c.dutTareOffsets(), c.refTareOffsets()});
    gains_->setInputs({c.currentGains(), c.gainsRefreshing(), !capturing && !applying});
    tare_->setInputs({canTare, tareCompleted});
    capture_->setInputs({captureEnabled, capturing, c.referenceWeightKg()});
    // Without a preview the card keeps its previous inputs, which do not show because it was
    // hidden above. The last value blocks applying while a capture is running.
    if (c.preview())
        preview_->setInputs({*c.preview(), applying, phase == Phase::done, !capturing});

    // Visibility follows the message and not the phase, so an error reported in any phase is
    // shown.
    errorCard_->setVisible(c.errorMessage().has_value());
    errorText_->setText(QString::fromStdString(shownFailureText(c.errorMessage().value_or(""))));
}

}  // namespace vg
