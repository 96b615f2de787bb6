#include "live_views/next_jump_card.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "widgets/app_theme.h"

namespace vg {

NextJumpCard::NextJumpCard(int jumpCount, std::optional<double> textScale, QWidget* parent)
    : QWidget(parent),
      jumpCount_(jumpCount),
      scale_(std::clamp(textScale.value_or(AppTheme::systemTextScale()), 1.0, maxTextScale)) {
    setObjectName(QStringLiteral("next_jump_card"));
    setFixedSize(static_cast<int>(std::ceil(baseWidth * scale_)),
                 static_cast<int>(std::ceil(baseHeight * scale_)));
    // The card stays on the live page across a language switch; it reads the new language
    // at once rather than when the next jump comes in.
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &NextJumpCard::retext);
    }
    retext();
}

void NextJumpCard::setJumpCount(int jumpCount) {
    if (jumpCount == jumpCount_)
        return;
    jumpCount_ = jumpCount;
    retext();
}

void NextJumpCard::retext() {
    text_ = QString::fromStdString(AppLocalizations::of()->jumpNumber(jumpCount_ + 1));
    update();
}

void NextJumpCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double stroke = 3.5;
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(QColor::fromRgba(outline), stroke);
    // Dashes of 8 on 8 pixels (Qt counts them in pen widths).
    pen.setDashPattern({8 / stroke, 8 / stroke});
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgba(background));
    painter.drawRoundedRect(box, 10, 10);

    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(static_cast<int>(std::lround(14 * scale_)));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(textColor));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace vg
