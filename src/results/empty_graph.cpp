/*
 * Shows a faded, empty chart with a message box centred over it. The constructor builds both as
 * children of the widget, but only the chart goes into the layout; resizeEvent places the box by
 * hand.
 */
#include "results/empty_graph.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

constexpr double kChartOpacity = 0.3;

}  // namespace

EmptyGraph::EmptyGraph(ForceUnit unit, const QString& message,
                       const CloudModelsLocalizations& texts, QWidget* parent)
    : QWidget(parent), chart_(new ChartPanel(this)), messageBox_(new QLabel(message, this)) {
    setObjectName(QStringLiteral("empty_graph"));
    chart_->setXAxisStyle(
        {.title = QString::fromStdString(texts.seconds()), .decimals = 3, .min = 0.0, .max = 1.0});
    chart_->setYAxisStyle(
        {.title = QString::fromStdString(ForceUnitPresentation::toLongString(unit, texts)),
         .decimals = 0,
         .min = 0.0,
         .max = 1000.0});
    // The effect fades the chart with its children; the box is the chart's sibling and keeps its
    // full strength. The chart takes ownership of the effect.
    auto* faint = new QGraphicsOpacityEffect(chart_);
    faint->setOpacity(kChartOpacity);
    chart_->setGraphicsEffect(faint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);

    auto* box = static_cast<QLabel*>(messageBox_);
    box->setObjectName(QStringLiteral("empty_graph_message"));
    box->setAlignment(Qt::AlignCenter);
    box->setWordWrap(true);
    // resizeEvent reads this limit back when it sizes the box.
    box->setMaximumWidth(360);
    // The page colour at 80 %, rounded.
    box->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(37, 47, 57, 204); color: white; "
                       "border-radius: 8px; padding: 12px 16px; }"));
}

QString EmptyGraph::message() const {
    // The cast holds because the constructor stores a QLabel in messageBox_.
    return static_cast<QLabel*>(messageBox_)->text();
}

void EmptyGraph::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A hint 500 wide in a widget of 800 gives a box of 360 at x = 220; in a widget of 300 it
    // gives 300 at x = 0.
    const QSize hint = messageBox_->sizeHint().boundedTo(size());
    const int width = std::min(hint.width(), messageBox_->maximumWidth());
    // Narrowing the box wraps the text onto more lines, so the height is asked for the final
    // width; the hint's height serves when the label reports none.
    const int height =
        messageBox_->heightForWidth(width) > 0 ? messageBox_->heightForWidth(width) : hint.height();
    messageBox_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width,
                             height);
    messageBox_->raise();
}

}  // namespace vg

#include "moc_empty_graph.cpp"
