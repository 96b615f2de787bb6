/*
 * Presents the stacking instructions with the two buttons that start a gain reset and a tare. The
 * card keeps no progress of its own: a click runs the matching callback from the constructor, and
 * setInputs later tells the card which controls to enable and whether to show the "Tare captured"
 * mark. The owner therefore has to call setInputs whenever the calibration state changes.
 */
#include "calibration/tare_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "calibration/glyph_icon.h"

namespace vg {

using Glyph = GlyphIcon::Glyph;

// Both callbacks are invoked without a check, so each must hold a callable function; calling an
// empty std::function throws std::bad_function_call.
TareCard::TareCard(std::function<void()> resetGains, std::function<void()> tare, QWidget* parent)
    : QFrame(parent),
      resetGains_(new QPushButton(QStringLiteral("Reset DUT gains"), this)),
      tare_(new QPushButton(QStringLiteral("Tare both plates"), this)),
      captured_(new QWidget(this)) {
    setObjectName(QStringLiteral("tare_card"));
    calibration_style::styleCard(this);
    auto* title =
        new QLabel(QStringLiteral("2. Stack DUT on the (upside-down) reference plate"), this);
    calibration_style::styleTitle(title);
    auto* steps = new QLabel(
        QStringLiteral("• Place DUT plate on top with its PCB on the same side as the reference "
                       "plate's PCB.\n"
                       "• Use the 3D-printed alignment feet.\n"
                       "• Leave no test weight on the plates yet.\n"
                       "• Fresh calibration: press \"Reset DUT gains\" first, then Tare. To verify "
                       "an already-calibrated plate: just Tare, then Capture and check that the "
                       "preview ratios are ~1."),
        this);
    steps->setObjectName(QStringLiteral("tare_instructions"));
    steps->setWordWrap(true);

    resetGains_->setObjectName(QStringLiteral("reset_gains_button"));
    resetGains_->setIcon(GlyphIcon::icon(Glyph::restart, calibration_style::accent));
    calibration_style::styleOutlinedButton(resetGains_);
    tare_->setObjectName(QStringLiteral("tare_both_button"));
    tare_->setIcon(GlyphIcon::icon(Glyph::sync, calibration_style::onAccent));
    calibration_style::styleFilledButton(tare_);

    // The check mark and its text share one container, so setInputs shows or hides them with a
    // single call.
    captured_->setObjectName(QStringLiteral("tare_captured"));
    auto* check = new QLabel(captured_);
    check->setPixmap(GlyphIcon::pixmap(Glyph::check, calibration_style::green, 18));
    auto* capturedText = new QLabel(QStringLiteral("Tare captured"), captured_);
    capturedText->setStyleSheet(QStringLiteral("color: %1;").arg(calibration_style::green.name()));
    auto* capturedLayout = new QHBoxLayout(captured_);
    capturedLayout->setContentsMargins(6, 0, 0, 0);
    capturedLayout->setSpacing(6);
    capturedLayout->addWidget(check);
    capturedLayout->addWidget(capturedText);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(resetGains_);
    buttons->addWidget(tare_);
    buttons->addWidget(captured_);
    // The stretch absorbs the spare width, so the buttons stay at the left and do not move when
    // the mark beside them appears.
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(steps);
    layout->addLayout(buttons);

    // The callbacks are moved into the lambdas, which live as long as the connections. The
    // constructor's parameters must not be used after this point.
    connect(resetGains_, &QPushButton::clicked, this,
            [resetGains = std::move(resetGains)] { resetGains(); });
    connect(tare_, &QPushButton::clicked, this, [tare = std::move(tare)] { tare(); });
}

void TareCard::setInputs(const Inputs& inputs) {
    // One flag controls both buttons, so a gain reset is available exactly when a tare is. The
    // mark has its own flag and can stay visible while the buttons are disabled, as during a
    // capture.
    resetGains_->setEnabled(inputs.canTare);
    tare_->setEnabled(inputs.canTare);
    captured_->setVisible(inputs.tareCompleted);
}

}  // namespace vg
