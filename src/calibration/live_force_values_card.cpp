/*
 * Shows two rows of four channel weights and their sum, computed from raw readings that are
 * smoothed on a timer. The timer runs from show to hide; each tick blends the newest reading of
 * either session into the displayed raw values, and redraw turns those into kilograms. Tare
 * offsets and sessions arrive through setInputs, which redraws at once without waiting for a tick.
 * Smoothing stays in raw units and tare is applied only when drawing, so a new tare takes effect
 * immediately instead of fading in.
 */
#include "calibration/live_force_values_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "calibration/calibration_style.h"
#include "core/gravity.h"
#include "core/number_format.h"
#include "device/force_conversions.h"
#include "mfg_services/stadex_read_session.h"

namespace vg {
namespace {

// The share of the newest reading in each tick. Starting from 0 with a steady reading of 100, the
// shown values run 15, 27.75, 38.59. A larger share follows faster but lets more jitter through.
constexpr double kSmoothing = 0.15;
// The reference channel shown in each column: the one under the DUT channel of the column.
constexpr std::array<std::size_t, 4> kReferenceColumns = {3, 2, 1, 0};

// The tare is in raw units like the reading, so it is subtracted before the conversion to newtons;
// dividing by gravity then gives kilograms.
double kilograms(double raw, double tare) {
    return ForceConversions::rawAdcToNewton(DeviceType::plate, raw - tare) / gravity::kCalibration;
}

// Right alignment and a minimum width keep the digits from shifting as the values change.
QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("0.000"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(80);
    return label;
}

}  // namespace

LiveForceValuesCard::LiveForceValuesCard(Clock& clock, QWidget* parent)
    : QFrame(parent), timer_(clock, refreshInterval), tared_(new QLabel(this)) {
    setObjectName(QStringLiteral("live_force_values"));
    calibration_style::styleCard(this);
    auto* title = new QLabel(QStringLiteral("Live force - KG"), this);
    calibration_style::styleTitle(title);
    tared_->setObjectName(QStringLiteral("tare_state_label"));
    auto* pairs = new QLabel(QStringLiteral("columns = foot pairs"), this);
    calibration_style::styleCaption(pairs);
    auto* heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addWidget(tared_);
    heading->addStretch();
    heading->addWidget(pairs);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    const auto rowLabel = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        calibration_style::styleTitle(label);
        return label;
    };
    grid->addWidget(rowLabel(QStringLiteral("DUT")), 0, 0);
    grid->addWidget(rowLabel(QStringLiteral("Ref")), 1, 0);
    // Columns 0 to 3 are channels and column 4 is the sum, which gives names such as "dut_kg_1"
    // and "dut_kg_sum". Grid column 0 holds the row labels, hence the offset of one.
    for (int column = 0; column < 5; ++column) {
        const QString suffix = column < 4 ? QString::number(column + 1) : QStringLiteral("sum");
        dutCells_[static_cast<std::size_t>(column)] =
            valueLabel(QStringLiteral("dut_kg_") + suffix, this);
        refCells_[static_cast<std::size_t>(column)] =
            valueLabel(QStringLiteral("ref_kg_") + suffix, this);
        grid->addWidget(dutCells_[static_cast<std::size_t>(column)], 0, column + 1);
        grid->addWidget(refCells_[static_cast<std::size_t>(column)], 1, column + 1);
    }
    for (QLabel* sum : {dutCells_[4], refCells_[4]})
        sum->setStyleSheet(QStringLiteral("color: %1;").arg(calibration_style::mutedText.name()));
    // Column 6 is empty and takes up the spare width, so the value columns stay together on the
    // left.
    grid->setColumnStretch(6, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addLayout(heading);
    layout->addLayout(grid);
    redraw();
}

// The sessions are kept as weak pointers, so this card does not hold a connection open after its
// owners let it go. The smoothed values carry over, and the next ticks move them towards the new
// session's readings.
void LiveForceValuesCard::setInputs(const Inputs& inputs) {
    dut_ = inputs.dutConnection;
    ref_ = inputs.refConnection;
    dutTare_ = inputs.dutTareOffsets;
    refTare_ = inputs.refTareOffsets;
    redraw();
}

void LiveForceValuesCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // A show event that arrives while the timer already runs leaves it as it is.
    if (!timer_.isActive())
        timer_.start([this] { refresh(); });
}

void LiveForceValuesCard::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Gone from the screen: the next showing starts afresh.
    timer_.stop();
    displayedDut_ = {};
    displayedRef_ = {};
}

void LiveForceValuesCard::refresh() {
    const auto follow = [](const std::weak_ptr<StadexReadSession>& connection, Values& shown) {
        // The lock keeps the session alive for the length of this call. If it is gone or was never
        // set, the row drops to zero raw values at once instead of fading out.
        const std::shared_ptr<StadexReadSession> live = connection.lock();
        if (!live) {
            shown = {};
            return;
        }
        const Values latest = live->latestFilteredAdc();
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i] = kSmoothing * latest[i] + (1.0 - kSmoothing) * shown[i];
    };
    follow(dut_, displayedDut_);
    follow(ref_, displayedRef_);
    redraw();
}

void LiveForceValuesCard::redraw() {
    // The label says tared only when both plates have offsets, whereas each row below uses its own
    // offsets, with 0 in place of missing ones.
    const bool tared = dutTare_ && refTare_;
    tared_->setText(tared ? QStringLiteral("— tared") : QStringLiteral("— untared"));
    tared_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg((tared ? calibration_style::green : calibration_style::mutedText).name()));

    const auto fill = [](const std::array<QLabel*, 5>& cells, const Values& displayed,
                         const std::optional<Values>& tare, const auto& channelOfColumn) {
        // The sum adds the kilograms before they are formatted, so its last digit can differ from
        // adding up the displayed numbers.
        double sum = 0.0;
        for (std::size_t column = 0; column < 4; ++column) {
            // Reading and tare are both looked up by channel, not by column: the first reference
            // column shows channel index 3 and must subtract the tare of index 3.
            const std::size_t channel = channelOfColumn(column);
            const double kg = kilograms(displayed[channel], tare ? (*tare)[channel] : 0.0);
            sum += kg;
            cells[column]->setText(QString::fromStdString(formatForDisplay(kg, 3)));
        }
        cells[4]->setText(QString::fromStdString(formatForDisplay(sum, 3)));
    };
    fill(dutCells_, displayedDut_, dutTare_, [](std::size_t column) { return column; });
    fill(refCells_, displayedRef_, refTare_,
         [](std::size_t column) { return kReferenceColumns[column]; });
}

}  // namespace vg
