/*
 * Draws one isometric trial as a card of fixed size and reports a left click on it; a second
 * widget draws the dashed placeholder for the trial to come. The constructor copies the figures it
 * needs out of the trial, with the forces already in the display unit, so painting does not need
 * the record again. paintEvent lays everything out by hand: decoration, title, force table and
 * left/right line, then the comparison badge and the darkening layers. The text getters build
 * their strings apart from the painting, so a change of wording or decimals has to be made in both
 * places.
 */
#include "results/isometric_trial_card_advanced.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/asset_locator.h"
#include "widgets/app_theme.h"
#include "widgets/display_number.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

namespace {

constexpr double kTrialCardRadius = 10.0;
constexpr QRgb kTrialCardLabel = 0xB3FFFFFF;  // white at 70 %

// The opacity multiplies the alpha already in the colour instead of replacing it: 0xB3FFFFFF has
// alpha 179/255, about 0.7, and an opacity of 0.5 makes that 0.35. Every constant passed in
// therefore needs its alpha byte; with 00 in front it would be invisible.
QColor trialCardColor(QRgb rgba, double opacity = 1.0) {
    QColor color = QColor::fromRgba(rgba);
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Force values already in the display unit, at its display decimals.
QString trialCardForce(ForceUnit unit, double value) {
    return displayNumber(value, displayDecimals(unit));
}

QString trialCardUnit(ForceUnit unit) {
    return QString::fromStdString(toString(unit));
}

// A grey icon picture of the SVG, size × size device-independent pixels.
QPixmap tintedSvg(QSvgRenderer& renderer, int size, const QColor& color, qreal ratio) {
    // The image holds size × ratio real pixels, while the ratio set on it lets the painter go on
    // in logical units: size 16 at ratio 2 gives 32 × 32 pixels, still filled through a 16 × 16
    // rectangle.
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, so it must be cleared before the SVG is blended into
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    // SourceIn keeps the alpha the SVG has drawn and takes the colour from the fill, so only the
    // shape of the picture survives, whatever colours it came with.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, size, size), color);
    painter.end();
    return QPixmap::fromImage(image);
}

// Two arrows pointing at each other: the adduction of the groin device.
void paintInwardArrows(QPainter& painter, const QRectF& box, const QColor& color) {
    const double w = box.width();
    const double cy = box.center().y();
    QPen pen(color, w * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(color);
    const double gap = w * 0.08;
    const double head = w * 0.22;
    // The side mirrors one arrow to the other half. For a box 16 wide the tips lie 1.28 from the
    // centre, the heads reach back to 4.8 and the tails start at 7.36. The shaft stops at 3.39,
    // inside the head, so that its round cap does not blunt the tip. Only the width sets the
    // proportions; the height just gives the centre line.
    for (const int side : {-1, 1}) {
        const double tip = box.center().x() + side * gap;
        const double tail = box.center().x() + side * (w / 2 - w * 0.04);
        painter.drawLine(QPointF(tail, cy), QPointF(tip + side * head * 0.6, cy));
        QPolygonF arrow;
        arrow << QPointF(tip, cy) << QPointF(tip + side * head, cy - head)
              << QPointF(tip + side * head, cy + head);
        painter.drawPolygon(arrow);
    }
}

}  // namespace

QString toString(GroinExerciseType type) {
    return type == GroinExerciseType::abduction ? QStringLiteral("GroinExerciseType.abduction")
                                                : QStringLiteral("GroinExerciseType.adduction");
}

double IsometricTrialCardAdvanced::clampedScale(std::optional<double> textScale,
                                                double maxTextScale) {
    // A given text scale wins over the system's. The inner max keeps the upper bound from dropping
    // below 1.0, since std::clamp is undefined for crossed bounds. A scale of 1.6 with a maximum
    // of 1.3 gives 1.3; with a maximum of 0.8 it gives 1.0.
    return std::clamp(textScale.value_or(AppTheme::systemTextScale()), 1.0,
                      std::max(1.0, maxTextScale));
}

QSize IsometricTrialCardAdvanced::cardSize(bool basic, double scale) {
    // Each side is rounded on its own, halves away from zero: at scale 1.25 an advanced card is
    // 170 × 118 (from 117.5) and a basic one 125 × 100.
    return {static_cast<int>(std::lround((basic ? 100 : 136) * scale)),
            static_cast<int>(std::lround((basic ? 80 : 94) * scale))};
}

// The scale is computed from options_, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so options_ has to stay declared
// before scale_.
IsometricTrialCardAdvanced::IsometricTrialCardAdvanced(const IsometricTrial& trial, ForceUnit unit,
                                                       IsometricTrialCardOptions options,
                                                       const AssetLocator* assets, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      unit_(unit),
      assets_(assets),
      scale_(clampedScale(options_.textScale, options_.maxTextScale)),
      basic_(trial.isBasic()),
      stance_(trial.stance) {
    setObjectName(QStringLiteral("isometric_trial_card_%1").arg(options_.trialNumber));
    const IsometricMetricTable& table = trial.chosenMetrics();
    // A missing peak is shown as 0, because the peak row is always painted; a missing rate drops
    // its row instead.
    const double peak = table.metric("force_peak").convertedValueForForceUnit(unit).value_or(0.0);
    // The groin device squeezes with negative forces: the card shows magnitudes.
    const bool groin = trial.deviceType == DeviceType::groin;
    peak_ = groin ? std::abs(peak) : peak;
    const std::optional<double> rfd = table.metric("rfd_max").convertedValueForForceUnit(unit);
    // The raw value decides whether there is a rate to show. rfd_ cannot tell, as it falls back to
    // 0 and a missing rate would look like a measured zero.
    advancedHasRfd_ = table.metric("rfd_max").rawValue.has_value();
    rfd_ = rfd.value_or(0.0);
    hasChannel2_ = trial.cha2Metrics.has_value();
    leftShare_ = trial.symmetryPercentageLeft();
    rightShare_ = trial.symmetryPercentageRight();
    // The exercise is read from the trial because peak_ has just lost its sign. For other devices
    // groinExercise_ stays empty, which paintTitle takes as the sign to centre the number without
    // an icon.
    if (groin)
        groinExercise_ =
            trial.isForceNegative() ? GroinExerciseType::abduction : GroinExerciseType::adduction;
    // The widget is freeSpaceRight wider than the card. paintBadge measures from the widget's
    // right edge, while mouseReleaseEvent accepts only the card itself. The size follows the scale
    // taken at construction.
    const QSize card = cardSize();
    setFixedSize(card.width() + freeSpaceRight, card.height());
    setAttribute(Qt::WA_TranslucentBackground);
}

IsometricTrialCardAdvanced::~IsometricTrialCardAdvanced() = default;

QSize IsometricTrialCardAdvanced::cardSize() const {
    return cardSize(basic_, scale_);
}

QString IsometricTrialCardAdvanced::titleText() const {
    return QStringLiteral("#%1").arg(options_.trialNumber);
}

QString IsometricTrialCardAdvanced::peakText() const {
    return trialCardForce(unit_, peak_) + QStringLiteral(" ") + trialCardUnit(unit_);
}

std::optional<QString> IsometricTrialCardAdvanced::rfdText() const {
    // The same two conditions hide the rate row in paintForceTable. The rate has no decimals in
    // any unit, unlike the peak, which follows the unit's display decimals.
    if (basic_ || !advancedHasRfd_)
        return std::nullopt;
    return displayNumber(rfd_, 0) + QStringLiteral(" ") + trialCardUnit(unit_) +
           QStringLiteral("/s");
}

std::optional<QString> IsometricTrialCardAdvanced::leftRightText() const {
    if (!hasChannel2_)
        return std::nullopt;
    const auto cloud = CloudModelsLocalizations::of();
    if (stance_ == Stance::LEFT)
        return QString::fromStdString(cloud->left());
    if (stance_ == Stance::RIGHT)
        return QString::fromStdString(cloud->right());
    QString text = QString::fromStdString(cloud->leftAbbreviated()) + QStringLiteral("/") +
                   QString::fromStdString(cloud->rightAbbreviated());
    // Both shares must be known, or only the abbreviations remain. Shares of 48 and 52 add " 48/52
    // %"; the last percent sign has no digit after it, so arg() leaves it as text.
    if (leftShare_ && rightShare_)
        text += QStringLiteral(" %1/%2 %")
                    .arg(displayNumber(*leftShare_, 0), displayNumber(*rightShare_, 0));
    return text;
}

QFont IsometricTrialCardAdvanced::font(double size, int weight) const {
    QFont result(QString::fromLatin1(AppTheme::fontFamily));
    // Sizes are pixels, not points, and grow with the card: 13 at scale 1.3 is 16.9, rounded to
    // 17. The lower bound of 1 is there because Qt rejects a pixel size of 0.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(size * scale_))));
    result.setWeight(static_cast<QFont::Weight>(weight));
    return result;
}

void IsometricTrialCardAdvanced::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(QPointF(0, 0), QSizeF(cardSize()));
    paintDecoration(painter, card);

    // The opacity lies between save() and restore(), so it fades the title, table and left/right
    // line but not the badge painted afterwards.
    const bool dimContent = options_.isComparisonMode && !options_.canBeSelected;
    painter.save();
    painter.setOpacity(dimContent ? 0.5 : 1.0);
    const double pad = 8 * scale_;
    const QRectF content = card.adjusted(pad, 6 * scale_, -pad, -6 * scale_);
    const double titleHeight = 18 * scale_;
    paintTitle(painter, QRectF(content.left(), content.top(), content.width(), titleHeight));
    const double tableTop = content.top() + titleHeight + 6;
    const double lineHeight = 18 * scale_;
    paintForceTable(painter, QRectF(content.left(), tableTop, content.width(),
                                    content.bottom() - lineHeight - tableTop));
    paintLeftRight(painter, QRectF(content.left(), content.bottom() - lineHeight, content.width(),
                                   lineHeight));
    painter.restore();

    paintBadge(painter, card);
    // Overlays over the whole card.
    QPainterPath rounded;
    rounded.addRoundedRect(card, kTrialCardRadius, kTrialCardRadius);
    // The two layers can add up: 77/255 takes about 30 % of the light and 128/255 about half,
    // leaving some 35 %. They come after the badge and so darken the part of it that lies on the
    // card. A selected card is spared the second layer.
    if (options_.isArchived)
        painter.fillPath(rounded, QColor(0, 0, 0, 77));
    if (options_.isComparisonMode && !options_.canBeSelected && !options_.isSelectedForComparison)
        painter.fillPath(rounded, QColor(0, 0, 0, 128));
}

void IsometricTrialCardAdvanced::paintDecoration(QPainter& painter, const QRectF& card) const {
    QColor fill = OvBoxDecoration().color;
    QPen border(Qt::NoPen);
    bool shadow = options_.withShadow;
    // The order of the branches is the priority: selected for comparison, then not selectable,
    // then chosen. A chosen card that cannot be selected thus loses its chosen look while
    // comparison mode lasts. With no branch taken, the default fill stays without a border and
    // withShadow decides about the shadow.
    if (options_.isComparisonMode && options_.isSelectedForComparison) {
        fill = trialCardColor(chosenFill);
        border = QPen(trialCardColor(selectedBorder), 2.5);
        shadow = true;
    } else if (options_.isComparisonMode && !options_.canBeSelected) {
        fill = trialCardColor(chosenFill, 0.4);
        border = QPen(trialCardColor(grey, 0.3), 1.5);
        shadow = false;
    } else if (options_.isChosen) {
        fill = trialCardColor(chosenFill);
        border = QPen(trialCardColor(grey), 1.5);
        shadow = true;
    }
    // Qt centres a stroke on its path, so the box moves in by half the border to keep the stroke
    // inside the card. A pen without a style still reports a width, hence the test of the style.
    // For a selected card of 136 × 94 the box runs from 1.25 to 134.75 across and from 1.25 to
    // 89.75 down, the last 3 being left for the shadow.
    const double inset = border.style() == Qt::NoPen ? 0.0 : border.widthF() / 2;
    const QRectF box = card.adjusted(inset, inset, -inset, -inset - (shadow ? 3 : 0));
    if (shadow) {
        // A soft shadow 3 down: a few widening translucent layers under the card.
        for (int i = 3; i >= 1; --i) {
            QPainterPath path;
            path.addRoundedRect(box.translated(0, 3).adjusted(-i, -i + 1, i, i),
                                kTrialCardRadius + i, kTrialCardRadius + i);
            // Integer division gives alphas of 17, 23 and 34 for i = 3, 2 and 1: the widest layer
            // is the faintest, and where the layers overlap the shadow deepens towards the card.
            painter.fillPath(path, QColor(0, 0, 0, 0x45 / (i + 1)));
        }
    }
    painter.setPen(border);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kTrialCardRadius, kTrialCardRadius);
}

void IsometricTrialCardAdvanced::paintTitle(QPainter& painter, const QRectF& area) const {
    painter.setFont(font(13, QFont::Medium));
    painter.setPen(trialCardColor(grey));
    if (!groinExercise_) {
        painter.drawText(area, Qt::AlignCenter, titleText());
        return;
    }
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, titleText());
    // Measured after setFont, so the width belongs to the font just drawn. The icon is centred in
    // what is left: with an area from 8 to 128 and a number 20 wide, the rest runs from 28 to 128
    // and a 16 pixel icon from 70 to 86.
    const double numberWidth = painter.fontMetrics().horizontalAdvance(titleText());
    const double icon = 16 * scale_;
    const QRectF rest(area.left() + numberWidth, area.top(), area.width() - numberWidth,
                      area.height());
    const QRectF box(rest.center().x() - icon / 2, rest.center().y() - icon / 2, icon, icon);
    if (*groinExercise_ == GroinExerciseType::adduction) {
        paintInwardArrows(painter, box, trialCardColor(grey));
        return;
    }
    if (assets_ != nullptr) {
        try {
            QSvgRenderer renderer(assets_->read(QString::fromLatin1(abductionIconKey)));
            // Data that is no usable SVG does not throw but leaves the renderer invalid. Control
            // then runs on to the arrows below, as it does when there is no asset locator or
            // read() throws.
            if (renderer.isValid()) {
                painter.drawPixmap(box.topLeft(),
                                   tintedSvg(renderer, static_cast<int>(std::lround(icon)),
                                             trialCardColor(grey), devicePixelRatioF()));
                return;
            }
        } catch (const std::exception&) {
            // A missing picture leaves the drawn arrows below.
        }
    }
    painter.save();
    painter.translate(box.center());
    painter.scale(-1, 1);
    painter.translate(-box.center());
    paintInwardArrows(painter, box, trialCardColor(grey));
    painter.restore();
}

void IsometricTrialCardAdvanced::paintForceTable(QPainter& painter, const QRectF& area) const {
    const QString value = trialCardForce(unit_, peak_);
    const QString unit = QStringLiteral(" ") + trialCardUnit(unit_);
    if (basic_) {
        const QFont valueFont = font(15, QFont::DemiBold);
        const QFont unitFont = font(13, QFont::Normal);
        const double valueWidth = QFontMetricsF(valueFont).horizontalAdvance(value);
        const double unitWidth = QFontMetricsF(unitFont).horizontalAdvance(unit);
        // Value and unit are centred as one piece though their fonts differ: widths of 40 and 15
        // around a centre of 50 put the value at 22.5 and the unit at 62.5. Both are drawn on the
        // value's baseline, so the smaller unit does not float.
        const double left = area.center().x() - (valueWidth + unitWidth) / 2;
        const double baseline = area.top() + QFontMetricsF(valueFont).ascent() + 2;
        painter.setFont(valueFont);
        painter.setPen(trialCardColor(valueColor));
        painter.drawText(QPointF(left, baseline), value);
        painter.setFont(unitFont);
        painter.setPen(trialCardColor(grey));
        painter.drawText(QPointF(left + valueWidth, baseline), unit);
        return;
    }
    const auto cloud = CloudModelsLocalizations::of();
    // A row is laid out from the right: the suffix ends at the area's edge, the number stands
    // before it, and the label gets the remainder less a gap of 4. In an area from 8 to 128 with a
    // suffix of 20 and a number of 30, the number starts at 78 and the label may take 66 before it
    // is elided. A number too wide for the row leaves the label a width of 0 instead of a negative
    // one. The returned height places the next row.
    const auto row = [&](double top, const QString& label, const QString& number,
                         const QString& suffix, double suffixSize) {
        const QFont labelFont = font(12, QFont::Light);
        const QFont valueFont = font(12, QFont::DemiBold);
        const QFont suffixFont = font(suffixSize, QFont::Normal);
        const double suffixWidth = QFontMetricsF(suffixFont).horizontalAdvance(suffix);
        const double valueWidth = QFontMetricsF(valueFont).horizontalAdvance(number);
        const double baseline = top + QFontMetricsF(valueFont).ascent();
        const double valueLeft = area.right() - suffixWidth - valueWidth;
        painter.setFont(labelFont);
        painter.setPen(trialCardColor(kTrialCardLabel));
        const QString shown = QFontMetricsF(labelFont).elidedText(
            label, Qt::ElideRight, std::max(0.0, valueLeft - area.left() - 4));
        painter.drawText(QPointF(area.left(), baseline), shown);
        painter.setFont(valueFont);
        painter.setPen(trialCardColor(valueColor));
        painter.drawText(QPointF(valueLeft, baseline), number);
        painter.setFont(suffixFont);
        painter.setPen(trialCardColor(grey));
        painter.drawText(QPointF(area.right() - suffixWidth, baseline), suffix);
        return QFontMetricsF(valueFont).height();
    };
    const double first = row(
        area.top(), QString::fromStdString(cloud->peak()) + QStringLiteral(":"), value, unit, 11);
    if (advancedHasRfd_)
        row(area.top() + first + 3, QString::fromStdString(cloud->rfd()) + QStringLiteral(":"),
            displayNumber(rfd_, 0), unit + QStringLiteral("/s"), 12);
}

void IsometricTrialCardAdvanced::paintLeftRight(QPainter& painter, const QRectF& area) const {
    if (!hasChannel2_)
        return;
    const auto cloud = CloudModelsLocalizations::of();
    const QFont labelFont = font(13, QFont::Normal);
    const double baseline = area.top() + QFontMetricsF(labelFont).ascent();
    // A trial on one leg has nothing to compare, so it gets the side's name in that side's colour
    // and no shares.
    if (stance_ == Stance::LEFT || stance_ == Stance::RIGHT) {
        painter.setFont(labelFont);
        painter.setPen(trialCardColor(stance_ == Stance::LEFT ? leftColor : rightColor));
        painter.drawText(
            QPointF(area.left(), baseline),
            QString::fromStdString(stance_ == Stance::LEFT ? cloud->left() : cloud->right()));
        return;
    }
    double x = area.left();
    // Each call moves x on by the width of its text, so the calls must stay in reading order.
    // Setting x anew below starts the second, right-aligned group.
    const auto draw = [&](const QString& text, const QFont& f, const QColor& color) {
        painter.setFont(f);
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), text);
        x += QFontMetricsF(f).horizontalAdvance(text);
    };
    draw(QString::fromStdString(cloud->leftAbbreviated()), font(13, QFont::DemiBold),
         trialCardColor(leftColor));
    draw(QStringLiteral("/"), font(12, QFont::Normal), trialCardColor(grey));
    draw(QString::fromStdString(cloud->rightAbbreviated()), font(13, QFont::Normal),
         trialCardColor(rightColor));
    if (!leftShare_ || !rightShare_)
        return;
    const QString numbers =
        QStringLiteral("%1/%2").arg(displayNumber(*leftShare_, 0), displayNumber(*rightShare_, 0));
    const QFont numberFont = font(13, QFont::Normal);
    const QFont percentFont = font(11, QFont::Normal);
    const QString percent = QStringLiteral(" %");
    const double percentWidth = QFontMetricsF(percentFont).horizontalAdvance(percent);
    // Both widths are taken off before anything is drawn, which makes the percent sign end at the
    // area's edge: with an edge at 128 and widths of 12 and 34, the numbers start at 82.
    x = area.right() - percentWidth - QFontMetricsF(numberFont).horizontalAdvance(numbers);
    draw(numbers, numberFont, trialCardColor(valueColor));
    draw(percent, percentFont, trialCardColor(grey));
}

void IsometricTrialCardAdvanced::paintBadge(QPainter& painter, const QRectF& card) const {
    if (!options_.isComparisonMode)
        return;
    constexpr double diameter = 26;
    // 4 from the top, 18 from the right edge of the card and its free space.
    const QRectF circle(card.right() + freeSpaceRight - 18 - diameter, card.top() + 4, diameter,
                        diameter);
    const bool selected = options_.isSelectedForComparison;
    painter.setPen(QPen(selected ? QColor(Qt::white) : trialCardColor(0xFFFFFFFF, 0.5), 2));
    painter.setBrush(selected ? trialCardColor(selectedBorder) : trialCardColor(0xFFFFFFFF, 0.3));
    // The pen is 2 wide and centred on the outline, so moving in by 1 keeps the ring within the 26
    // pixel circle. The badge keeps its size at every text scale.
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    // The order alone chooses between number and plus sign, while the colours follow the selected
    // flag; the source has to keep the two in step.
    if (options_.comparisonOrder) {
        QFont number(QString::fromLatin1(AppTheme::fontFamily));
        number.setPixelSize(14);
        number.setBold(true);
        painter.setFont(number);
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter, QString::number(*options_.comparisonOrder));
    } else {
        MaterialIcons::paint(painter, QStringLiteral("add"), circle.adjusted(5, 5, -5, -5),
                             trialCardColor(0xFFFFFFFF, 0.7));
    }
}

void IsometricTrialCardAdvanced::mouseReleaseEvent(QMouseEvent* event) {
    // The click counts on release and only over the card, so letting go outside it or on the free
    // strip does nothing. The base class is called after clicked() has been handled, so a directly
    // connected slot must not delete this card at once; deleteLater() is fine.
    if (interactive_ && event->button() == Qt::LeftButton &&
        QRectF(QPointF(0, 0), QSizeF(cardSize())).contains(event->position()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

// --- the next trial card ---

NextTrialCard::NextTrialCard(int trialCount, bool basic, double maxTextScale,
                             std::optional<double> textScale, QWidget* parent)
    : QWidget(parent),
      trialCount_(trialCount),
      scale_(IsometricTrialCardAdvanced::clampedScale(textScale, maxTextScale)) {
    setObjectName(QStringLiteral("next_trial_card"));
    // Taken from the same size function as the trial cards, so the placeholder matches them in the
    // strip, but without their free space at the right.
    setFixedSize(IsometricTrialCardAdvanced::cardSize(basic, scale_));
    setAttribute(Qt::WA_TranslucentBackground);
}

QString NextTrialCard::text() const {
    // Numbered from the count of trials, so after four trials it announces #5.
    return QString::fromStdString(AppLocalizations::of()->trial()) +
           QStringLiteral(" #%1").arg(trialCount_ + 1);
}

void NextTrialCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double stroke = 3.5;
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(trialCardColor(IsometricTrialCardAdvanced::chosenFill, 0.8), stroke);
    // Dashes of 8 on 8 pixels (Qt counts them in pen widths).
    pen.setDashPattern({8 / stroke, 8 / stroke});
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgba(0xFF252F39));
    painter.drawRoundedRect(box, kTrialCardRadius, kTrialCardRadius);
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    // No lower bound is needed here: clampedScale gives at least 1.0, so the text is never under
    // 14 pixels. Stroke and corner radius stay unscaled.
    font.setPixelSize(static_cast<int>(std::lround(14 * scale_)));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(trialCardColor(IsometricTrialCardAdvanced::chosenFill));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace vg

#include "moc_isometric_trial_card_advanced.cpp"
