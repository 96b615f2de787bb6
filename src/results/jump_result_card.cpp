/*
 * Paints one jump as a small card with a title, a jump height and an RSI line, plus a corner badge
 * and dark layers for its state. The constructor settles the text scale, the card size and the
 * texts; painting works from those stored values and the options. The layers go from back to
 * front: background, text, corner, shades. The near-SJ warning is found while the texts are built
 * and then feeds both the tooltip and the corner icon.
 */
#include "results/jump_result_card.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "l10n/enum_presentation.h"
#include "widgets/app_theme.h"
#include "widgets/display_number.h"
#include "widgets/info_icon_button.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box.h"

namespace vg {

namespace {

constexpr QRgb kText = 0xFFF5F5F5;
constexpr double kLineGap = 2;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QFont pixelFont(double pixels, QFont::Weight weight) {
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    // Qt takes pixel sizes as whole numbers above zero, so the size is rounded and kept at 1 or
    // more: 13 px at a scale of 1.25 is 16.25 and becomes 16.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setWeight(weight);
    return font;
}

}  // namespace

JumpResultCard::JumpResultCard(std::shared_ptr<const SingleJumpResult> jump, Options options,
                               QWidget* parent)
    : QWidget(parent), jump_(std::move(jump)), options_(options) {
    setObjectName(QStringLiteral("jump_result_card"));
    // Text never shrinks below normal size: with a maximum of 1.3, a scale of 0.8 becomes 1.0 and
    // 1.6 becomes 1.3. The inner max keeps the upper bound from falling below 1.0, which
    // std::clamp requires.
    scale_ = std::clamp(options_.textScale.value_or(AppTheme::systemTextScale()), 1.0,
                        std::max(1.0, options_.maxTextScale));
    cardSize_ = QSizeF(baseWidth * scale_, baseHeight * scale_);
    // The widget is rounded up to whole pixels while cardSize_ keeps its fractions. The right
    // margin belongs to the widget but not to cardRect(), so nothing placed by the card's
    // rectangle moves into it.
    setFixedSize(static_cast<int>(std::ceil(cardSize_.width())) + rightMargin,
                 static_cast<int>(std::ceil(cardSize_.height())));
    if (jump_)
        buildTexts(*jump_);
    // Filled in by buildTexts, so it can be read only after that call.
    if (nearSjWarning_)
        setToolTip(*nearSjWarning_);
}

bool JumpResultCard::isFaded() const {
    return options_.comparisonMode && !options_.canBeSelected;
}

QRectF JumpResultCard::cardRect() const {
    return QRectF(QPointF(0, 0), cardSize_);
}

void JumpResultCard::buildTexts(const SingleJumpResult& jump) {
    const auto models = CloudModelsLocalizations::of();
    const JumpPlotAnnotations& annotations = jump.plotAnnotations;

    // Height: net impulse when there is one, else flight time (0 without either).
    const Metric& ni = jump.metricTable.field("jump_height_ni");
    const Metric& ft = jump.metricTable.field("jump_height_ft");
    // Tests whether a value exists, not its size: an impulse height of 0 is still shown, and only
    // a missing one falls back to flight time.
    const bool byImpulse = ni.convertedValueForUnits(ForceUnit::newton, options_.unit).has_value();
    const Metric& shown = byImpulse ? ni : ft;
    const double value =
        shown.convertedValueForUnits(ForceUnit::newton, options_.unit).value_or(0.0);
    // Three decimals in metres and one in centimetres both resolve to a millimetre, as in 0.345 m
    // and 34.5 cm.
    const int decimals = options_.unit == DistanceUnit::meters ? 3 : 1;
    heightValue_ = displayNumber(value, decimals);
    unitText_ = options_.unit == DistanceUnit::meters ? QStringLiteral(" m")
                : options_.unit == DistanceUnit::cm   ? QStringLiteral(" cm")
                                                      : QStringLiteral("\"");
    // Taken from the same flag as the value, so the tag names the method really shown.
    method_ = byImpulse ? QStringLiteral("ni") : QStringLiteral("ft");

    // A line is a row of runs with their own colour and weight. The 13 is its size before scaling;
    // paintLines multiplies it by scale_.
    Line title{{{qs(JumpTypePresentation::toShortString(annotations.jumpType(), *models)), kText,
                 QFont::Bold}},
               13};
    const Stance stance = annotations.legStance();
    if (stance != Stance::DUAL) {
        title.runs.push_back({QStringLiteral(" - "), grey, QFont::Medium});
        title.runs.push_back(
            {qs(StancePresentation::toPrettyString(stance, models.get())).toLower(),
             stance == Stance::LEFT ? leftColor : rightColor, QFont::Medium});
    }
    Line height{{{heightValue_ + unitText_ + QStringLiteral(" "), kText, QFont::DemiBold},
                 {QStringLiteral(" ") + method_, grey, QFont::DemiBold}},
                15};
    Line rsi{{{rsiText(), kText, QFont::Normal}}, 11};
    lines_ = {std::move(title), std::move(height), std::move(rsi)};

    // A countermovement shallow enough to nearly count as a squat jump.
    const auto depth = annotations.countermovementDepthPercent.rawValue;
    const auto threshold = annotations.sjThresholdUsed.rawValue;
    // Both limits are exclusive, so a depth equal to the threshold gives no warning. The two
    // optionals are tested before they are dereferenced, and a missing one means no warning.
    if (!options_.comparisonMode && annotations.jumpType() == JumpType::cmj && depth && threshold &&
        *threshold < *depth && *depth < nearSjLimitPercent) {
        nearSjWarning_ = QStringLiteral("Near SJ threshold: ") + displayNumber(*depth, 1) +
                         QStringLiteral("% dip\n(") + displayNumber(*threshold, 0) +
                         QStringLiteral("% threshold for CMJ classification)");
    }
}

// Relies on the title being the first entry of lines_; without a jump there are no lines and the
// text is empty.
QString JumpResultCard::titleText() const {
    QString text;
    if (!lines_.empty()) {
        for (const Run& run : lines_.front().runs)
            text += run.text;
    }
    return text;
}

QString JumpResultCard::rsiText() const {
    if (!jump_)
        return {};
    // The value with its unit, which RSI does not have.
    return qs(jump_->metricTable.field("rsi").valueToString()).trimmed() + QStringLiteral(" RSI");
}

void JumpResultCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(painter);
    paintLines(painter);
    paintCorner(painter);
    paintShades(painter);
}

// The first matching state wins: a card selected for comparison looks selected even if it cannot
// be selected, and `chosen` counts only when neither comparison state applies.
void JumpResultCard::paintBackground(QPainter& painter) const {
    const QRectF card = cardRect();
    const bool compare = options_.comparisonMode;
    // A pen is centred on its path, so the rectangle is inset by half the width: a 2.5 px border
    // moves in by 1.25 px and ends on the card's edge.
    const auto border = [&](QColor color, qreal width) {
        painter.setPen(QPen(color, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius,
                                radius);
    };
    if (compare && options_.selectedForComparison) {
        OvBox::paint(painter, card, QColor::fromRgba(fill), radius, true);
        border(QColor::fromRgba(orange), 2.5);
    } else if (compare && !options_.canBeSelected) {
        QColor faint = QColor::fromRgba(fill);
        faint.setAlphaF(0.4);
        OvBox::paint(painter, card, faint, radius, false);
        QColor line = QColor::fromRgba(grey);
        line.setAlphaF(0.3);
        border(line, 1.5);
    } else if (options_.chosen) {
        OvBox::paint(painter, card, QColor::fromRgba(fill), radius, true);
        border(QColor::fromRgba(grey), 1.5);
    } else {
        OvBox::paint(painter, card, QColor::fromRgba(OvBox::defaultColor), OvBox::defaultRadius,
                     options_.withShadow);
    }
}

// Works in two passes, because the block can be centred only when its full height is known.
// widths[i][r] belongs to lines_[i].runs[r], so both loops must keep the same order.
void JumpResultCard::paintLines(QPainter& painter) const {
    painter.save();
    if (isFaded())
        painter.setOpacity(0.5);
    // The lines' sizes, then the block centred in the card.
    std::vector<std::vector<std::pair<QFont, double>>> widths;
    double blockHeight = 0;
    for (const Line& line : lines_) {
        std::vector<std::pair<QFont, double>> runs;
        double lineHeight = 0;
        for (const Run& run : line.runs) {
            const QFont font = pixelFont(line.pixels * scale_, run.weight);
            const QFontMetricsF metrics(font);
            runs.emplace_back(font, metrics.horizontalAdvance(run.text));
            lineHeight = std::max(lineHeight, metrics.height());
        }
        widths.push_back(std::move(runs));
        blockHeight += lineHeight + kLineGap;
    }
    const QRectF card = cardRect();
    // The sum holds a gap after the last line too, which is taken off again: heights of 16, 18 and
    // 14 add up to 54 with gaps, so the 52 px block starts 26 px above the centre.
    double y = card.center().y() - (blockHeight - kLineGap) / 2;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        double lineWidth = 0;
        double lineHeight = 0;
        for (const auto& [font, width] : widths[i]) {
            lineWidth += width;
            // The tallest run sets the line's height, and the others are centred vertically in it.
            lineHeight = std::max(lineHeight, QFontMetricsF(font).height());
        }
        double x = card.center().x() - lineWidth / 2;
        for (std::size_t r = 0; r < lines_[i].runs.size(); ++r) {
            const auto& [font, width] = widths[i][r];
            painter.setFont(font);
            painter.setPen(QColor::fromRgba(lines_[i].runs[r].color));
            painter.drawText(QRectF(x, y, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             lines_[i].runs[r].text);
            x += width;
        }
        y += lineHeight + kLineGap;
    }
    // Ends the half opacity, so the corner badge is not faded with the text.
    painter.restore();
}

void JumpResultCard::paintCorner(QPainter& painter) const {
    const QRectF card = cardRect();
    const qreal badge = 18 * scale_;
    // The badge grows with the text scale, but its 4 px distance from the top and right edges does
    // not: at 1.5 it is 27 px wide and starts 31 px left of the card's right edge.
    const QRectF corner(card.right() - badge - 4, card.top() + 4, badge, badge);
    // The warning is set only outside comparison mode, so it does not take the place of a
    // comparison badge.
    if (nearSjWarning_) {
        MaterialIcons::paint(painter, QStringLiteral("warning_amber"), corner,
                             QColor::fromRgba(WarningIcon::color));
    } else if (options_.comparisonMode) {
        // The comparison badge: its order, or a plus to add it.
        const bool selected = options_.selectedForComparison;
        painter.setPen(QPen(selected ? QColor(Qt::white) : QColor(255, 255, 255, 128), 1.5));
        painter.setBrush(selected ? QColor::fromRgba(orange) : QColor(255, 255, 255, 77));
        painter.drawEllipse(corner);
        // The number depends on the order being given, not on the selected state, which decides
        // only the colours.
        if (options_.comparisonOrder) {
            painter.setPen(Qt::white);
            painter.setFont(pixelFont(11 * scale_, QFont::Bold));
            painter.drawText(corner, Qt::AlignCenter, QString::number(*options_.comparisonOrder));
        } else {
            MaterialIcons::paint(painter, QStringLiteral("add"), corner.adjusted(2, 2, -2, -2),
                                 Qt::white);
        }
    }
}

void JumpResultCard::paintShades(QPainter& painter) const {
    // Dark layers over the content: a jump that cannot be compared, an archived jump.
    std::vector<int> alphas;
    // Both layers can apply and then add up: alphas of 128 and 77 let through about 0.50 × 0.70,
    // or 35 %, of what lies beneath.
    if (options_.comparisonMode && !options_.canBeSelected && !options_.selectedForComparison)
        alphas.push_back(128);
    if (jump_ && jump_->isArchived)
        alphas.push_back(77);
    // Clears the pen that paintCorner may have left set, which would otherwise outline each layer.
    painter.setPen(Qt::NoPen);
    for (const int alpha : alphas) {
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawRoundedRect(cardRect(), radius, radius);
    }
}

}  // namespace vg

#include "moc_jump_result_card.cpp"
