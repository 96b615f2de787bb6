/*
 * Builds a collapsible card and keeps it in step with the inputs it is handed. The constructor
 * creates the widgets once and wires two clicks: the header flips the expanded state, the button
 * calls the callback it was given. From then on setInputs pushes gains and reading state into the
 * existing labels and button, whether or not the body is visible, so opening the card shows the
 * current values without another update. The card keeps no copy of the inputs; the labels hold the
 * only trace of them.
 */
#include "calibration/current_gains_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "calibration/glyph_icon.h"
#include "calibration/spinner_icon_button.h"
#include "widgets/scaled_font.h"

namespace vg {

using Glyph = GlyphIcon::Glyph;

// The initialisers run in the order the members are declared in the header, and reRead_ takes
// body_ as its parent, so body_ must stay declared before it.
CurrentGainsCard::CurrentGainsCard(Clock& clock, std::function<void()> refreshGains,
                                   QWidget* parent)
    : QFrame(parent),
      header_(new QToolButton(this)),
      subtitle_(new QLabel(this)),
      body_(new QWidget(this)),
      reRead_(new SpinnerIconButton(clock, body_)) {
    setObjectName(QStringLiteral("current_gains"));
    calibration_style::styleCard(this);
    header_->setObjectName(QStringLiteral("current_gains_toggle"));
    header_->setText(QStringLiteral("Current DUT gains"));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-weight: bold; border: none; }")
            .arg(calibration_style::text.name()));
    subtitle_->setObjectName(QStringLiteral("current_gains_subtitle"));
    calibration_style::styleCaption(subtitle_);

    auto* cells = new QHBoxLayout;
    cells->setSpacing(24);
    for (int channel = 0; channel < 4; ++channel) {
        auto* cell = new QWidget(body_);
        auto* caption = new QLabel(QStringLiteral("Ch %1").arg(channel + 1), cell);
        calibration_style::styleCaption(caption);
        auto* value = new QLabel(cell);
        value->setObjectName(QStringLiteral("gain_cell_%1").arg(channel + 1));
        value->setFont(scaledFont(value->font(), 1.15));
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(2);
        cellLayout->addWidget(caption);
        cellLayout->addWidget(value);
        cells->addWidget(cell);
        // The pointer is kept for setInputs; the label itself belongs to its cell widget, which
        // deletes it. Index 0 holds the label captioned "Ch 1".
        cells_[static_cast<std::size_t>(channel)] = value;
    }
    cells->addStretch();
    reRead_->setObjectName(QStringLiteral("reread_gains_button"));
    reRead_->setRestingIcon(GlyphIcon::icon(Glyph::refresh, calibration_style::accent));
    calibration_style::styleOutlinedButton(reRead_);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 4, 0, 0);
    bodyLayout->setSpacing(10);
    bodyLayout->addLayout(cells);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(reRead_);
    buttonRow->addStretch();
    bodyLayout->addLayout(buttonRow);

    auto* heading = new QHBoxLayout;
    heading->addWidget(header_);
    heading->addWidget(subtitle_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(6);
    layout->addLayout(heading);
    layout->addWidget(body_);

    connect(header_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    // The callback moves into the connection and lives as long as it does. It must hold a
    // function, since calling an empty std::function throws.
    connect(reRead_, &QPushButton::clicked, this,
            [refreshGains = std::move(refreshGains)] { refreshGains(); });
    // The flag is already false, but visibility and the arrow icon are set nowhere else, so this
    // call brings both into line with it.
    setExpanded(false);
}

void CurrentGainsCard::setExpanded(bool expanded) {
    expanded_ = expanded;
    body_->setVisible(expanded);
    header_->setIcon(
        GlyphIcon::icon(expanded ? Glyph::collapse : Glyph::expand, calibration_style::text));
}

void CurrentGainsCard::setInputs(const Inputs& inputs) {
    QStringList whole;
    // The same text goes to the cell and to the one-line subtitle, so the two cannot disagree. The
    // cast cuts towards zero: 1234.9 gives "1234" and -0.5 gives "0".
    for (std::size_t channel = 0; channel < inputs.gains.size(); ++channel) {
        // Whole numbers, the fraction dropped.
        const QString text = QString::number(static_cast<long long>(inputs.gains[channel]));
        whole << text;
        cells_[channel]->setText(text);
    }
    subtitle_->setText(whole.isEmpty() ? QStringLiteral("—") : whole.join(QStringLiteral(" · ")));
    reRead_->setBusy(inputs.refreshing);
    reRead_->setText(inputs.refreshing ? QStringLiteral("Reading…")
                                       : QStringLiteral("Re-read from device"));
    // A running read disables the button whatever reReadEnabled says, so a second read cannot be
    // started from here until refreshing is false again.
    reRead_->setEnabled(!inputs.refreshing && inputs.reReadEnabled);
}

}  // namespace vg
