/*
 * Shows one jump in a fullscreen dialog, with a header of controls above a chart area that holds a
 * single graph at a time. The phase and annotation selections live in two scopes that outlast each
 * rebuild, start from the saved settings and are written back when they change. Picking another
 * graph type replaces the chart key, trackball and zoom behaviour and then rebuilds header and
 * chart, because the header's pickers depend on the type. A changed annotation or setting rebuilds
 * only the chart, and only for the force–time graph. The header's reset reaches the current graph
 * through the shared chart key.
 */
#include "results/jump_fullscreen_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/run_detached.h"
#include "results/annotations_picker.h"
#include "results/graph_fullscreen_dialog.h"
#include "results/jump_loop_graph.h"
#include "results/jump_phases_picker.h"
#include "results/phase_selection_scope.h"
#include "results/single_jump_graph.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_icons.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/layout_items.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Margins in pixels that open() leaves around the dialog on all four sides.
constexpr int kJumpDialogCompactInset = 8;
constexpr int kJumpDialogInset = 32;

QString fullscreenText(const std::string& text) {
    return QString::fromStdString(text);
}

PhaseKeySet initialPhases(UserSettingsProvider* settings, JumpType type) {
    // A saved selection wins whatever it holds; the main phases of the jump type stand in only
    // when there are no settings or nothing was saved.
    if (settings != nullptr)
        if (const auto saved = settings->getEnabledPhases(type))
            return *saved;
    const std::vector<std::string> main = jumpMainPhaseKeys(type);
    return PhaseKeySet(main.begin(), main.end());
}

PhaseKeySet initialAnnotations(UserSettingsProvider* settings, JumpType type) {
    if (settings != nullptr)
        if (const auto saved = settings->getEnabledAnnotations(type))
            return *saved;
    // Only these two jump types start with annotations selected; the others start with none.
    if (type == JumpType::cmj || type == JumpType::sj)
        return {"p1", "p2"};
    return {};
}

}  // namespace

void JumpFullscreenDialog::open(const GraphServices& services,
                                std::shared_ptr<const SingleJumpResult> jump, bool hideBodyWeight,
                                ForceUnit unit, bool compact) {
    ViewDialogHost* dialogs = services.dialogs;
    // Without a host to show the dialog or a jump to draw, the call does nothing.
    if (dialogs == nullptr || !jump)
        return;
    const int inset = compact ? kJumpDialogCompactInset : kJumpDialogInset;
    // The factory captures copies, including a share in the jump, so it does not depend on this
    // call's arguments still existing when the host runs it.
    DialogRequest request{QString::fromLatin1(dialogName),
                          [services, jump, hideBodyWeight, unit, compact]() -> QWidget* {
                              return new JumpFullscreenDialog(services, jump, hideBodyWeight, unit,
                                                              compact);
                          },
                          true, QMargins(inset, inset, inset, inset)};
    // The coroutine lambda captures nothing and takes host and request as parameters. Parameters
    // are moved into the coroutine frame and survive a suspension, while captures would be lost
    // with the temporary lambda object.
    runDetached(
        [](ViewDialogHost* host, DialogRequest request) -> QCoro::Task<> {
            co_await host->openWidgetDialog(std::move(request));
        }(dialogs, std::move(request)),
        "JumpFullscreenDialog", "Jump fullscreen");
}

// Members are initialised in the order of their declaration: jump_ has to come before jumpType_,
// and jumpType_ before the two scopes that load their selection by it. jumpType_ reads the member
// because the parameter has already been moved from. A null jump counts as a cmj. Both scopes are
// children of the dialog, which deletes them.
JumpFullscreenDialog::JumpFullscreenDialog(GraphServices services,
                                           std::shared_ptr<const SingleJumpResult> jump,
                                           bool hideBodyWeight, ForceUnit unit, bool compact,
                                           QWidget* parent)
    : QFrame(parent),
      services_(services),
      jump_(std::move(jump)),
      hideBodyWeight_(hideBodyWeight),
      unit_(unit),
      compact_(compact),
      jumpType_(jump_ ? jump_->plotAnnotations.jumpType() : JumpType::cmj),
      trackball_(trackballFor(JumpGraphType::forceTime, unit)),
      zoomPan_(zoomFor(JumpGraphType::forceTime)),
      phases_(new PhaseSelectionScope(initialPhases(services.settings, jumpType_), this)),
      annotations_(new PhaseSelectionScope(initialAnnotations(services.settings, jumpType_), this)),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("jump_fullscreen_dialog"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(background));
    setPalette(palette);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    // Every change of a selection is saved at once.
    UserSettingsProvider* settings = services_.settings;
    connect(phases_, &PhaseSelectionScope::selectionChanged, this, [this, settings] {
        if (settings != nullptr)
            settings->setEnabledPhases(jumpType_, phases_->selection());
    });
    // The chart gets a copy of the annotation keys, so a change needs a rebuild to be seen. The
    // phases handler above needs none, because the chart is given the scope itself.
    connect(annotations_, &PhaseSelectionScope::selectionChanged, this, [this, settings] {
        if (settings != nullptr)
            settings->setEnabledAnnotations(jumpType_, annotations_->selection());
        if (graphType_ == JumpGraphType::forceTime)
            rebuildChart();
    });
    // A settings change can switch the annotations on or off, which rebuildChart reads afresh. The
    // loop graphs use no settings here and are left alone.
    if (settings != nullptr)
        connect(settings, &UserSettingsProvider::changed, this, [this] {
            if (graphType_ == JumpGraphType::forceTime)
                rebuildChart();
        });
    rebuild();
}

// As child objects the scopes are deleted only in the base class destructor, when this class's own
// members are already gone, so a late signal must not reach the handlers.
JumpFullscreenDialog::~JumpFullscreenDialog() {
    // The listeners go before the notifiers they save from.
    phases_->disconnect(this);
    annotations_->disconnect(this);
}

TrackballBehavior JumpFullscreenDialog::trackballFor(JumpGraphType type, ForceUnit unit) {
    TrackballBehavior trackball;
    trackball.lineColor = 0xFF757575;
    trackball.tooltipBackground = 0xDE000000;
    trackball.textColor = 0xFFFFFFFF;
    // Times are shown with one decimal, velocities and displacements with two. The setting holds
    // for the whole trackball, so it applies to the forces as well.
    trackball.decimals = type == JumpGraphType::forceTime ? 1 : 2;
    trackball.xSuffix = type == JumpGraphType::forceTime       ? QStringLiteral(" s")
                        : type == JumpGraphType::forceVelocity ? QStringLiteral(" m/s")
                                                               : QStringLiteral(" cm");
    trackball.ySuffix = QStringLiteral(" ") + fullscreenText(toString(unit));
    return trackball;
}

ZoomPanBehavior JumpFullscreenDialog::zoomFor(JumpGraphType type) {
    // The force–time graph zooms along time only and keeps its force axis; a loop has no time
    // axis, so both directions zoom.
    return ZoomPanBehavior{type == JumpGraphType::forceTime ? ZoomMode::x : ZoomMode::xy};
}

void JumpFullscreenDialog::setGraphType(JumpGraphType type) {
    // Picking the current type again returns early and so keeps the zoom.
    if (type == graphType_)
        return;
    // The same condition as in buildHeader, which offers the loop graphs for a cmj only; it also
    // guards calls that do not come from the dropdown.
    if (jumpType_ != JumpType::cmj && type != JumpGraphType::forceTime)
        return;
    graphType_ = type;
    // The key and both behaviours are replaced before rebuild(), since rebuildChart hands them to
    // the new graph. A fresh key keeps the new graph apart from the panel of the old one.
    chartKey_ = ChartKey();
    trackball_ = trackballFor(type, unit_);
    zoomPan_ = zoomFor(type);
    rebuild();
}

void JumpFullscreenDialog::resetZoom() {
    // The key may have no panel, and then there is nothing to reset.
    if (ChartPanel* panel = chartKey_.panel()) {
        panel->hideTrackball();
        panel->resetZoom();
    }
}

void JumpFullscreenDialog::rebuild() {
    // The old widgets are hidden at once but deleted later, from the event loop, so a control
    // inside them may still be handling its own signal. Without hide() they would take up room
    // beside their replacements until then.
    if (header_ != nullptr) {
        header_->hide();
        header_->deleteLater();
    }
    if (chartArea_ != nullptr) {
        chartArea_->hide();
        chartArea_->deleteLater();
    }
    forceTime_ = nullptr;
    loop_ = nullptr;
    header_ = buildHeader();
    column_->addWidget(header_);
    chartArea_ = new QWidget;
    chartArea_->setObjectName(QStringLiteral("jump_fullscreen_chart_area"));
    chartLayout_ = new QVBoxLayout(chartArea_);
    const int margin = compact_ ? 4 : 12;
    chartLayout_->setContentsMargins(margin, margin, margin, margin);
    // The compact chart area is capped at the chart height plus its margins, here 2 * 4 = 8
    // pixels.
    if (compact_)
        chartArea_->setMaximumHeight(compactChartHeight + 2 * margin);
    // The stretch gives the chart area the height the header leaves.
    column_->addWidget(chartArea_, 1);
    rebuildChart();
}

void JumpFullscreenDialog::rebuildChart() {
    if (chartLayout_ == nullptr)
        return;
    dropLayoutItems(*chartLayout_);
    forceTime_ = nullptr;
    loop_ = nullptr;
    if (graphType_ == JumpGraphType::forceTime) {
        GraphOptions options;
        // Each rebuilt graph gets the current key, so resetZoom() finds the panel now on show.
        options.chartKey = chartKey_;
        options.isFullscreen = true;
        options.trackball = trackball_;
        options.zoomPan = zoomPan_;
        options.phaseScope = phases_;
        // Without settings the annotations count as shown. When they are switched off the graph
        // gets an empty set, but the scope keeps its selection, so the same ones return when they
        // are switched on.
        const bool showing =
            services_.settings == nullptr || services_.settings->getShowAnnotations(jumpType_);
        options.selectedAnnotationKeys = showing ? annotations_->selection() : PhaseKeySet{};
        GraphServices inner = services_;
        forceTime_ = new SingleJumpGraph(inner, jump_, hideBodyWeight_, unit_, options);
        forceTime_->setObjectName(QStringLiteral("jump_fullscreen_force_time"));
        chartLayout_->addWidget(forceTime_);
        return;
    }
    // The loop graphs take neither phases nor annotations, which is why the header leaves out both
    // pickers for them.
    LoopGraphInputs inputs{jump_, unit_, chartKey_, trackball_, zoomPan_};
    if (graphType_ == JumpGraphType::forceVelocity)
        loop_ = new ForceVelocityLoopGraph(inputs);
    else
        loop_ = new ForceDisplacementLoopGraph(inputs);
    chartLayout_->addWidget(loop_);
}

QWidget* JumpFullscreenDialog::buildHeader() {
    const auto texts = CloudModelsLocalizations::of();
    const int icon = compact_ ? 16 : 20;
    const int padding = compact_ ? 4 : 8;
    auto* header = new QFrame;
    // The style sheet below selects by this name, which keeps the border off the widgets inside
    // the header.
    header->setObjectName(QStringLiteral("jump_fullscreen_header"));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(headerBackground));
    header->setPalette(palette);
    // A thin divider under the header.
    header->setStyleSheet(QStringLiteral(
        "#jump_fullscreen_header { border-bottom: 1px solid rgba(255, 255, 255, 31); }"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(padding);

    auto* reset = new QPushButton(chartIcon(ChartIcon::restore, Qt::white, icon),
                                  fullscreenText(texts->resetZoom()));
    reset->setObjectName(QStringLiteral("jump_reset_zoom"));
    reset->setFlat(true);
    reset->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; font-size: "
                                        "%1px; }")
                             .arg(compact_ ? 12 : 14));
    connect(reset, &QPushButton::clicked, this, [this] { resetZoom(); });
    row->addWidget(reset);
    auto* separator = new QFrame;
    separator->setFixedSize(1, icon);
    separator->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 61);"));
    row->addWidget(separator);
    // The clock is dereferenced without a check, so the services must bring one; settings and
    // dialogs, in contrast, may be null.
    QWidget* info =
        zoomHintButton(texts->clickAndHoldToSelectZoomArea(), icon - 2, *services_.clock);
    row->addWidget(info);
    row->addSpacing(padding);

    dropdown_ = new QComboBox;
    dropdown_->setObjectName(QStringLiteral("jump_graph_type"));
    dropdown_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (compact_)
        dropdown_->setFont(AppTheme::font(12));
    // Each entry carries its graph type as data, so selecting and reading back do not depend on
    // the entry's position.
    dropdown_->addItem(fullscreenText(texts->jumpComparisonForceTime()),
                       static_cast<int>(JumpGraphType::forceTime));
    if (jumpType_ == JumpType::cmj) {
        dropdown_->addItem(fullscreenText(texts->jumpComparisonForceVelocity()),
                           static_cast<int>(JumpGraphType::forceVelocity));
        dropdown_->addItem(fullscreenText(texts->jumpComparisonForceDisplacement()),
                           static_cast<int>(JumpGraphType::forceDisplacement));
    }
    dropdown_->setCurrentIndex(dropdown_->findData(static_cast<int>(graphType_)));
    // activated fires only for a choice by the user, so setting the index in code does not start a
    // rebuild. The queued call has the dialog as its context and is dropped if the dialog is
    // destroyed first.
    connect(dropdown_, &QComboBox::activated, this, [this](int index) {
        const QVariant data = dropdown_->itemData(index);
        if (data.isValid())
            // Leave the combo's own signal before it is rebuilt.
            QMetaObject::invokeMethod(
                this,
                [this, type = static_cast<JumpGraphType>(data.toInt())] { setGraphType(type); },
                Qt::QueuedConnection);
    });
    row->addWidget(dropdown_);

    auto* pickers = new QHBoxLayout;
    pickers->addStretch(1);
    // The previous pickers belong to the header being replaced, so the pointers are cleared; they
    // stay null for a graph type without pickers.
    phasesPicker_ = nullptr;
    annotationsPicker_ = nullptr;
    if (graphType_ == JumpGraphType::forceTime) {
        // Picker and chart share this one scope, so a phase picked here reaches the chart without
        // a rebuild.
        phasesPicker_ = new JumpPhasesPicker(jumpType_, compact_, phases_, services_.settings);
        pickers->addWidget(phasesPicker_);
        std::vector<PlotAnnotation> events;
        if (jump_)
            for (const PlotAnnotation* event : jump_->plotAnnotations.availableAnnotations())
                events.push_back(event->copy());
        const std::vector<std::string> bands = jumpOverlayBandKeys(jumpType_);
        // A jump with neither events nor bands gets no annotations picker, so annotationsPicker_
        // can be null for the force–time graph too.
        if (!events.empty() || !bands.empty()) {
            annotationsPicker_ = new AnnotationsPicker(std::move(events), bands, *annotations_,
                                                       jumpType_, compact_, services_.settings);
            pickers->addWidget(annotationsPicker_);
        }
    }
    // This layout takes the spare width, and the stretch at its start pushes the pickers to the
    // right, next to the close button.
    row->addLayout(pickers, 1);

    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("jump_fullscreen_close"));
    close->setIcon(chartIcon(ChartIcon::close, Qt::white, icon));
    close->setAutoRaise(true);
    ViewDialogHost* dialogs = services_.dialogs;
    // Closes by the same name open() used for its request; without a host the button does nothing.
    connect(close, &QToolButton::clicked, this, [dialogs] {
        if (dialogs != nullptr)
            dialogs->closeDialog(QString::fromLatin1(dialogName));
    });
    row->addWidget(close);
    return header;
}

QSize JumpFullscreenDialog::sizeHint() const {
    // With a parent the dialog asks for the size of its window, otherwise for 800 by 600. In
    // compact form the height is cut to what header and chart need; the 10 covers the chart area's
    // 8 pixels of margin with 2 to spare.
    QSize size = parentWidget() != nullptr ? window()->size() : QSize(800, 600);
    if (compact_ && header_ != nullptr)
        size.setHeight(
            std::min(size.height(), header_->sizeHint().height() + compactChartHeight + 10));
    return size;
}

}  // namespace vg

#include "moc_jump_fullscreen_dialog.cpp"
