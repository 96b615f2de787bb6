/*
 * Turns one hop into a finished, read-only card: the constructor works out the pixel size, then
 * fills a rounded panel from top to bottom with a number row, a height row and the two RSI lines.
 * The content is set once during construction and has no setter, so a new hop, unit or text scale
 * needs a new card. The text getters read the labels back instead of keeping copies of the
 * strings. The stance label and the warning icon are created only when the hop calls for them, so
 * their pointers may stay null, while the other labels exist in each card.
 */
#include "results/pogo_result_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "results/pogo_metric_columns.h"
#include "widgets/app_theme.h"
#include "widgets/display_number.h"
#include "widgets/elided_label.h"
#include "widgets/info_icon_button.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

namespace {

// A label of the card; `label` is a fresh QLabel unless given (an eliding one).
QLabel* pogoCardLabel(const QString& text, int pixels, int weight, const QString& color,
                      const QString& name, QLabel* label = nullptr) {
    // The label has no parent yet; the panel takes it over once the row or column that holds it
    // belongs to the panel's layout.
    if (label == nullptr)
        label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(AppTheme::font(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return label;
}

}  // namespace

PogoResultCard::PogoResultCard(int number, const PogoSingleJumpResult& hop, DistanceUnit unit,
                               Clock& clock, double maxTextScale, std::optional<double> textScale,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pogo_result_card"));
    // The upper bound must be at least 1.0, because std::clamp is undefined with reversed bounds.
    // A system scale of 2.0 under the default limit gives 1.6 and a size of 144.
    const double scale =
        std::clamp(textScale.value_or(AppTheme::systemTextScale()), 1.0, maxTextScale);
    size_ = baseSize * scale;
    // size_ keeps the unrounded value for cardSize(), while the widget needs whole pixels: at a
    // scale of 1.25, 112.5 rounds to a side of 113 and the widget is 121 wide. The extra 8 is the
    // outer layout's right margin, so the panel itself stays square.
    const int side = static_cast<int>(std::lround(size_));
    setFixedSize(side + rightMargin, side);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, rightMargin, 0);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pogo_result_card_panel"));
    ovBoxDecoration({.withShadow = false}).applyTo(*panel);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 6, 6, 6);
    column->setSpacing(2);

    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    // A number too long for the card is cut with "…".
    const QString numberText = QStringLiteral("#%1").arg(number);
    number_ = pogoCardLabel(numberText, 12, 700, QStringLiteral("#56CEF0"),
                            QStringLiteral("pogo_card_number"), new ElidedLabel(numberText));
    first->addWidget(number_);
    const Stance stance = determineStance(hop);
    if (stance != Stance::DUAL) {
        stance_ =
            pogoCardLabel(QString::fromStdString(StancePresentation::toPrettyString(
                              stance, CloudModelsLocalizations::of().get())),
                          9, 400, QStringLiteral("#F5F5F5"), QStringLiteral("pogo_card_stance"));
        first->addWidget(stance_);
    }
    first->addStretch(1);
    if (hop.hasLargeGap()) {
        warning_ = new WarningIcon(QString::fromLatin1(largeGapWarning), 16, clock);
        warning_->setObjectName(QStringLiteral("pogo_card_warning"));
        first->addWidget(warning_);
    }
    column->addLayout(first);

    const double metres = hop.metricTable.valueOrZero(PogoMetricKey::jumpHeight);
    auto* second = new QHBoxLayout;
    second->setSpacing(0);
    height_ = pogoCardLabel(pogo_columns::heightNumber(metres, unit), 14, 700,
                            QStringLiteral("white"), QStringLiteral("pogo_card_height"));
    // The inch mark follows the number directly, while another unit's name is set off by a space.
    // The row's own spacing is 0, so that space is the whole gap.
    const QString unitText = unit == DistanceUnit::inches
                                 ? QStringLiteral("\"")
                                 : QLatin1Char(' ') + QString::fromStdString(toString(unit));
    unit_ =
        pogoCardLabel(unitText, 12, 500, QStringLiteral("white"), QStringLiteral("pogo_card_unit"));
    second->addWidget(height_, 0, Qt::AlignBottom);
    second->addWidget(unit_, 0, Qt::AlignBottom);
    second->addStretch(1);
    column->addLayout(second);

    const auto fixed2 = [&hop](PogoMetricKey key) {
        return displayNumber(hop.metricTable.valueOrZero(key), 2);
    };
    rsi_ = pogoCardLabel(QStringLiteral("RSI: ") + fixed2(PogoMetricKey::rsi), 10, 400,
                         QStringLiteral("white"), QStringLiteral("pogo_card_rsi"));
    modifiedRsi_ = pogoCardLabel(QStringLiteral("mRSI: ") + fixed2(PogoMetricKey::modifiedRsi), 10,
                                 400, QStringLiteral("white"), QStringLiteral("pogo_card_mrsi"));
    column->addWidget(rsi_);
    column->addWidget(modifiedRsi_);
    column->addStretch(1);
}

// The left share decides first, so a hop with both shares under the limit counts as RIGHT. With
// 0.90 on the left, a right share of 0.10 or a missing one gives LEFT, and exactly 0.15 already
// gives DUAL.
Stance PogoResultCard::determineStance(const PogoSingleJumpResult& hop) {
    const auto& left = hop.metricTable.metric(PogoMetricKey::fp1Contribution).rawValue;
    if (!left || *left < stanceLimit)
        return Stance::RIGHT;
    const auto& right = hop.metricTable.metric(PogoMetricKey::fp2Contribution).rawValue;
    // NaN fails the >= comparison, so it needs its own test to count as DUAL. A NaN on the left
    // slips past the check above in the same way and leaves the choice to the right share.
    if (right && (std::isnan(*right) || *right >= stanceLimit))
        return Stance::DUAL;
    return Stance::LEFT;
}

QString PogoResultCard::numberText() const {
    return number_->text();
}

QString PogoResultCard::stanceText() const {
    return stance_ ? stance_->text() : QString();
}

QString PogoResultCard::heightValueText() const {
    return height_->text();
}

QString PogoResultCard::heightUnitText() const {
    return unit_->text();
}

QString PogoResultCard::rsiText() const {
    return rsi_->text();
}

QString PogoResultCard::modifiedRsiText() const {
    return modifiedRsi_->text();
}

}  // namespace vg

#include "moc_pogo_result_card.cpp"
