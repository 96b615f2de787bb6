/*
 * Shows the time left in a balance test as text and as a shrinking bar. It runs no timer: each
 * change signal of the provider triggers a rebuild that reads the remaining time, the planned
 * duration and the logging state together.
 */
#include "live_views/cop_countdown_widget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "widgets/app_theme.h"
#include "widgets/ov_box.h"

namespace vg {
namespace {

// QProgressBar counts in whole numbers; 1000 steps over 200 pixels make five per pixel, so
// rounding does not show.
constexpr int kCopCountdownSteps = 1000;

}  // namespace

CopCountdownWidget::CopCountdownWidget(CopProvider& cop, QWidget* parent)
    : QWidget(parent), cop_(cop) {
    setObjectName(QStringLiteral("cop_countdown_widget"));
    panel_ = new OvBox(this, false);
    time_ = new QLabel(panel_);
    time_->setObjectName(QStringLiteral("cop_countdown_time"));
    time_->setFont(AppTheme::font(24, QFont::Bold));
    time_->setStyleSheet(QStringLiteral("color: #F5F5F5; background: transparent;"));
    time_->setMinimumWidth(48);
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar_ = new QProgressBar(panel_);
    bar_->setObjectName(QStringLiteral("cop_countdown_bar"));
    bar_->setFixedSize(barSize);
    bar_->setRange(0, kCopCountdownSteps);
    bar_->setTextVisible(false);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: "
                       "6px; } QProgressBar::chunk { background: %2; "
                       "border-radius: 6px; }")
            .arg(QColor::fromRgba(trackColor).name(), QColor::fromRgba(barColor).name()));
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(time_);
    row->addWidget(bar_);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Must be installed before the first rebuild(), which fetches the effect and sets its opacity.
    // The widget owns it.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    connect(&cop_, &CopProvider::changed, this, &CopCountdownWidget::rebuild);
    rebuild();
}

double CopCountdownWidget::progress() const {
    const auto duration = cop_.settingsManager().conditions().durationSeconds();
    // Keeps a zero duration from becoming a division by zero; the bar is then empty.
    if (duration < 1)
        return 0.0;
    // With 15 of 60 seconds left this is 0.25, which rebuild() turns into step 250. The clamp
    // matters when the time left exceeds the planned duration: 45 over 30 yields 1.0, not 1.5.
    return std::clamp(static_cast<double>(cop_.timeRemainingSecs()) / static_cast<double>(duration),
                      0.0, 1.0);
}

void CopCountdownWidget::rebuild() {
    time_->setText(cop_.timeRemainingString());
    bar_->setValue(static_cast<int>(std::lround(progress() * kCopCountdownSteps)));
    // Also kept in a member, so that shownOpacity() can report it.
    opacity_ = cop_.isLogging() ? 1.0 : 0.5;
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(opacity_);
}

}  // namespace vg

#include "moc_cop_countdown_widget.cpp"
