#include "results/jump_result_card.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "l10n/enum_presentation.h"
#include "widgets/app_theme.h"
#include "widgets/line_icon.h"
#include "widgets/ov_box.h"

namespace vg {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString colored(const QString& text, QRgb color) {
    return QStringLiteral("<span style='color:%1'>%2</span>")
        .arg(QColor::fromRgba(color).name(QColor::HexRgb), text.toHtmlEscaped());
}

QFont pixelFont(double pixels, QFont::Weight weight) {
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setWeight(weight);
    return font;
}

QLabel* centredLabel(QWidget* parent, const QString& name, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #F5F5F5; background: transparent;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Dark layers over the card's content that take no pointer events.
class CardShade : public QWidget {
  public:
    CardShade(QWidget* parent, QRectF card, std::vector<double> alphas)
        : QWidget(parent), card_(card), alphas_(std::move(alphas)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const double alpha : alphas_) {
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(alpha * 255))));
            painter.drawRoundedRect(card_, JumpResultCard::radius, JumpResultCard::radius);
        }
    }

  private:
    QRectF card_;
    std::vector<double> alphas_;
};

}  // namespace

JumpResultCard::JumpResultCard(std::shared_ptr<const SingleJumpResult> jump, Options options,
                               QWidget* parent)
    : QWidget(parent), jump_(std::move(jump)), options_(options) {
    setObjectName(QStringLiteral("jump_result_card"));
    scale_ = std::clamp(options_.textScale.value_or(AppTheme::systemTextScale()), 1.0,
                        std::max(1.0, options_.maxTextScale));
    cardSize_ = QSizeF(baseWidth * scale_, baseHeight * scale_);
    setFixedSize(static_cast<int>(std::ceil(cardSize_.width())) + rightMargin,
                 static_cast<int>(std::ceil(cardSize_.height())));

    title_ = centredLabel(this, QStringLiteral("card_title"), pixelFont(13 * scale_, QFont::Bold));
    height_ =
        centredLabel(this, QStringLiteral("card_height"), pixelFont(15 * scale_, QFont::DemiBold));
    rsi_ = centredLabel(this, QStringLiteral("card_rsi"), pixelFont(11 * scale_, QFont::Normal));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, rightMargin + 4, 6);
    layout->setSpacing(2);
    layout->addStretch(1);
    layout->addWidget(title_);
    layout->addWidget(height_);
    layout->addWidget(rsi_);
    layout->addStretch(1);

    if (jump_)
        buildTexts(*jump_);
    if (isFaded()) {
        for (QLabel* label : {title_, height_, rsi_}) {
            auto* faded = new QGraphicsOpacityEffect(label);
            faded->setOpacity(0.5);
            label->setGraphicsEffect(faded);
        }
    }
    std::vector<double> shades;
    if (options_.comparisonMode && !options_.canBeSelected && !options_.selectedForComparison)
        shades.push_back(0.5);
    if (jump_ && jump_->isArchived)
        shades.push_back(0.3);
    if (!shades.empty())
        (new CardShade(this, cardRect(), std::move(shades)))->raise();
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
    const bool byImpulse = ni.convertedValueForUnits(ForceUnit::newton, options_.unit).has_value();
    const Metric& shown = byImpulse ? ni : ft;
    const double value =
        shown.convertedValueForUnits(ForceUnit::newton, options_.unit).value_or(0.0);
    const int decimals = options_.unit == DistanceUnit::meters ? 3 : 1;
    heightValue_ = qs(formatFixed(value, decimals));
    unitText_ = options_.unit == DistanceUnit::meters ? QStringLiteral(" m")
                : options_.unit == DistanceUnit::cm   ? QStringLiteral(" cm")
                                                      : QStringLiteral("\"");
    method_ = byImpulse ? QStringLiteral("ni") : QStringLiteral("ft");

    const Stance stance = annotations.legStance();
    QString title =
        QStringLiteral("<b>%1</b>")
            .arg(qs(JumpTypePresentation::toShortString(annotations.jumpType(), *models))
                     .toHtmlEscaped());
    if (stance != Stance::DUAL) {
        title += colored(QStringLiteral(" - "), grey) +
                 colored(qs(StancePresentation::toPrettyString(stance, models.get())).toLower(),
                         stance == Stance::LEFT ? leftColor : rightColor);
    }
    title_->setText(title);
    height_->setText(heightValue_.toHtmlEscaped() + unitText_.toHtmlEscaped() +
                     QStringLiteral(" ") + colored(QStringLiteral(" ") + method_, grey));
    rsi_->setText(rsiText().toHtmlEscaped());

    // A countermovement shallow enough to nearly count as a squat jump.
    const auto depth = annotations.countermovementDepthPercent.rawValue;
    const auto threshold = annotations.sjThresholdUsed.rawValue;
    if (!options_.comparisonMode && annotations.jumpType() == JumpType::cmj && depth && threshold &&
        *threshold < *depth && *depth < nearSjLimitPercent) {
        nearSjWarning_ = QStringLiteral("Near SJ threshold: ") + qs(formatFixed(*depth, 1)) +
                         QStringLiteral("% dip\n(") + qs(formatFixed(*threshold, 0)) +
                         QStringLiteral("% threshold for CMJ classification)");
        setToolTip(*nearSjWarning_);
    }
}

QString JumpResultCard::titleText() const {
    return title_->text().remove(QRegularExpression(QStringLiteral("<[^>]*>")));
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
    const QRectF card = cardRect();
    const bool compare = options_.comparisonMode;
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

    const qreal badge = 18 * scale_;
    const QRectF corner(card.right() - badge - 4, card.top() + 4, badge, badge);
    if (nearSjWarning_) {
        LineIcon::paint(painter, LineIconGlyph::warning, corner, QColor(0xFF, 0xEB, 0x3B));
    } else if (compare) {
        // The comparison badge: its order, or a plus to add it.
        const bool selected = options_.selectedForComparison;
        painter.setPen(QPen(selected ? QColor(Qt::white) : QColor(255, 255, 255, 128), 1.5));
        painter.setBrush(selected ? QColor::fromRgba(orange) : QColor(255, 255, 255, 77));
        painter.drawEllipse(corner);
        if (options_.comparisonOrder) {
            painter.setPen(Qt::white);
            painter.setFont(pixelFont(11 * scale_, QFont::Bold));
            painter.drawText(corner, Qt::AlignCenter, QString::number(*options_.comparisonOrder));
        } else {
            LineIcon::paint(painter, LineIconGlyph::add, corner.adjusted(3, 3, -3, -3), Qt::white);
        }
    }
}

}  // namespace vg
