/*
 * Shows the calibration preview as a grid of labels and offers the button that applies it. The
 * constructor builds the header row and the button row once. After that setInputs drives the card:
 * it fills the table first, then derives the button's text, spinner and enabled state and the "DUT
 * calibrated" mark from the same Inputs. A click only runs the callback given to the constructor,
 * so progress appears when the owner next calls setInputs.
 */
#include "calibration/preview_and_apply_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "calibration/glyph_icon.h"
#include "calibration/spinner_icon_button.h"
#include "core/number_format.h"

namespace vg {
namespace {

using Glyph = GlyphIcon::Glyph;

// The order must match the list of values in fillTable, which places each value under its header
// by index alone.
const QStringList kColumns = {QStringLiteral("Ch"),       QStringLiteral("DUT ADC"),
                              QStringLiteral("Ref N"),    QStringLiteral("Current gain"),
                              QStringLiteral("New gain"), QStringLiteral("Ratio")};

}  // namespace

PreviewAndApplyCard::PreviewAndApplyCard(Clock& clock, std::function<void()> apply, QWidget* parent)
    : QFrame(parent),
      table_(new QGridLayout),
      apply_(new SpinnerIconButton(clock, this)),
      calibrated_(new QWidget(this)) {
    setObjectName(QStringLiteral("preview_card"));
    calibration_style::styleCard(this);
    auto* title = new QLabel(QStringLiteral("4. Review and apply new gains to DUT"), this);
    calibration_style::styleTitle(title);
    table_->setHorizontalSpacing(24);
    table_->setVerticalSpacing(6);
    for (int column = 0; column < kColumns.size(); ++column) {
        auto* header = new QLabel(kColumns[column], this);
        calibration_style::styleCaption(header);
        header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->addWidget(header, 0, column);
    }
    // An empty seventh column (index 6) takes the spare width, so the six real columns stay packed
    // to the left.
    table_->setColumnStretch(kColumns.size(), 1);

    apply_->setObjectName(QStringLiteral("apply_button"));
    apply_->setRestingIcon(GlyphIcon::icon(Glyph::upload, calibration_style::onAccent));
    calibration_style::styleFilledButton(apply_);
    calibrated_->setObjectName(QStringLiteral("dut_calibrated"));
    auto* check = new QLabel(calibrated_);
    check->setPixmap(GlyphIcon::pixmap(Glyph::check, calibration_style::green, 18));
    auto* text = new QLabel(QStringLiteral("DUT calibrated"), calibrated_);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(calibration_style::green.name()));
    auto* calibratedLayout = new QHBoxLayout(calibrated_);
    calibratedLayout->setContentsMargins(6, 0, 0, 0);
    calibratedLayout->setSpacing(6);
    calibratedLayout->addWidget(check);
    calibratedLayout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply_);
    buttons->addWidget(calibrated_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addLayout(table_);
    layout->addLayout(buttons);
    connect(apply_, &QPushButton::clicked, this, [apply = std::move(apply)] { apply(); });
}

// Rebuilds all rows, but returns early when the preview equals the one already shown, so repeated
// setInputs calls do not recreate the labels. For 8 channels a change deletes the old cells and
// creates 8 x 6 = 48 new ones.
void PreviewAndApplyCard::fillTable(const std::vector<ReferenceGainResult>& preview) {
    if (preview == shown_)
        return;
    shown_ = preview;
    // Deleting a label also removes it from the grid, because a Qt layout drops a widget that is
    // destroyed. The pointers in cells_ dangle until the clear() that follows.
    for (QLabel* cell : cells_)
        delete cell;
    cells_.clear();
    // Row 0 holds the headers, which are not in cells_ and so survive a rebuild.
    int row = 1;
    for (const ReferenceGainResult& result : preview) {
        // Channels count from 0 in the result and from 1 on screen: channel 0 appears as "1".
        const QStringList values = {QString::number(result.channel + 1),
                                    calibration_style::fixed(result.dutDeltaAdc, 0),
                                    calibration_style::fixed(result.referenceNewtons, 1),
                                    calibration_style::fixed(result.currentGain, 0),
                                    QString::number(result.newGain),
                                    calibration_style::fixed(result.ratio(), 3)};
        for (int column = 0; column < values.size(); ++column) {
            auto* cell = new QLabel(values[column], this);
            cell->setObjectName(QStringLiteral("preview_%1_%2").arg(row).arg(column));
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->addWidget(cell, row, column);
            cells_.push_back(cell);
        }
        ++row;
    }
}

void PreviewAndApplyCard::setInputs(const Inputs& inputs) {
    fillTable(inputs.preview);
    apply_->setBusy(inputs.applying);
    // The applied flag wins over applying, so with both set the button reads "Applied".
    if (inputs.applied) {
        apply_->setText(QStringLiteral("Applied"));
    } else if (inputs.applying) {
        apply_->setText(QStringLiteral("Applying..."));
    } else {
        apply_->setText(QStringLiteral("Apply to DUT"));
    }
    apply_->setEnabled(!inputs.applied && !inputs.applying && inputs.applyEnabled);
    calibrated_->setVisible(inputs.applied);
}

}  // namespace vg
