/*
 * Stacks a chart and its legend in one child widget and floats a connect button over it as a
 * sibling. Signals of the devices, the sample container and the locale all lead to rebuild(),
 * which works out whether the frame is empty and sets the dimming and the button from that.
 * Geometry is set by hand in place(), after a resize and after a rebuild that changed something.
 */
#include "live_views/live_plot_frame.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live_views/base_live_graph_widget.h"
#include "live_views/graph_legend.h"
#include "live_views/recording_button_style.h"

namespace vg {

LivePlotFrame::LivePlotFrame(LiveViewServices services, const QString& name,
                             const GraphFactory& makeGraph, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(name);
    setMinimumHeight(minimumChartHeight);
    setMaximumHeight(maximumChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The opacity effect sits on this inner widget, so chart and legend fade together while the
    // button, a child of the frame, keeps its full colour.
    stack_ = new QWidget(this);
    graph_ = makeGraph(stack_);
    legend_ = new GraphLegend(services_, stack_);
    auto* layout = new QVBoxLayout(stack_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(graph_);
    dim_ = new QGraphicsOpacityEffect(stack_);
    stack_->setGraphicsEffect(dim_);

    connect_ = new QPushButton(this);
    connect_->setObjectName(QStringLiteral("connect_device_btn"));
    recording_button_style::apply(*connect_);
    connect(connect_, &QPushButton::clicked, this, [this] { services_.showConnectDeviceDialog(); });

    connect(&services_.devices, &DeviceConnectionProvider::changed, this, &LivePlotFrame::rebuild);
    connect(&services_.container, &ForceDataContainer::changed, this, &LivePlotFrame::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &LivePlotFrame::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &LivePlotFrame::rebuild);
    }
    rebuild();
}

// The effect's enabled flag is the one record of the dimmed state; rebuild() compares against it
// too.
bool LivePlotFrame::isDimmed() const {
    return dim_->isEnabled();
}

void LivePlotFrame::rebuild() {
    const bool empty =
        !services_.devices.isConnected() && services_.container.loggedSamples().empty();
    const QString text = QString::fromStdString(AppLocalizations::of()->connectDeviceButton());
    // Called at every notification of the container; the frame changes seldom.
    if (placed_ && empty == dim_->isEnabled() && text == connect_->text() &&
        connect_->isEnabled() == !services_.devices.isConnected())
        return;
    // The first call has to run to the end whatever the widgets' default states are, as it also
    // sets the opacity.
    placed_ = true;
    dim_->setOpacity(dimmedOpacity);
    // An effect that is off costs the chart's drawing nothing.
    dim_->setEnabled(empty);
    connect_->setText(text);
    connect_->setEnabled(!services_.devices.isConnected());
    connect_->setVisible(empty);
    // A new text changes the button's size hint, so the button must be centred again.
    place();
}

void LivePlotFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void LivePlotFrame::place() {
    stack_->setGeometry(rect());
    // No layout manages the legend, so it has to take its own size here.
    legend_->adjustSize();
    legend_->move(legendOffset);
    legend_->raise();
    const QSize button = connect_->sizeHint();
    // In a frame of 600 by 300 a button of 160 by 40 lands at (220, 130).
    connect_->setGeometry(
        QRect(QPoint((width() - button.width()) / 2, (height() - button.height()) / 2), button));
    connect_->raise();
}

}  // namespace vg

#include "moc_live_plot_frame.cpp"
