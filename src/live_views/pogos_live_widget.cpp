#include "live_views/pogos_live_widget.h"

#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live_views/disable_screen_overlay.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_pogo_graph_widget.h"
#include "live_views/live_pogo_results_row.h"
#include "live_views/recording_btns_row.h"

namespace vg {

PogosLiveContent::PogosLiveContent(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                                   std::optional<double> textScale, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pogos_live_content"));
    buttons_ = new RecordingBtnsRow(services, nullptr, this);
    LivePogoJumpAnalysisProvider* provider = &pogo;
    plot_ = new LiveJumpPlot(services, this, [services, provider](QWidget* parent) {
        return new LivePogoGraphWidget(services, *provider, parent);
    });
    plot_->setObjectName(QStringLiteral("pogo_live_graph"));
    results_ = new LivePogoResultsRow(services, pogo, textScale, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buttons_);
    column->addSpacing(25);
    column->addWidget(plot_, 1);
    column->addSpacing(12);
    column->addWidget(results_);
    column->addStretch(0);
}

LivePogoGraphWidget* PogosLiveContent::graph() const {
    return static_cast<LivePogoGraphWidget*>(plot_->graph());
}

PogosLiveWidget::PogosLiveWidget(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                                 std::optional<double> textScale, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("pogos_live_widget"));
    content_ = new PogosLiveContent(services_, pogo, textScale);
    overlay_ = new DisableScreenOverlay(content_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlay_);
    connect(&services_.devices, &DeviceConnectionProvider::changed, this,
            &PogosLiveWidget::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &PogosLiveWidget::rebuild);
    }
    rebuild();
}

void PogosLiveWidget::rebuild() {
    const auto device = services_.devices.connectedDevice();
    const bool usable =
        !services_.devices.isConnected() || (device && device->deviceType == DeviceType::plate);
    overlay_->setMessage(
        QString::fromStdString(AppLocalizations::of()->pogoJumpAnalysisStadexOnly()));
    overlay_->setActive(!usable);
}

}  // namespace vg
