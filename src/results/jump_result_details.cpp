/*
 * Builds the panels for one jump and moves them between a wide and a stacked grid. Type, stance,
 * arm swing and tags are read from the jump once, in the constructors, so showing a later change
 * of them takes new widgets. Edits travel outwards only: the header, the arm-swing row and the tag
 * dropdown call the owner's callbacks, and nothing here writes to the jump. The constructor
 * creates the panels and then places them through placePanels, which each resize calls again with
 * the new width.
 */
#include "results/jump_result_details.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "results/filter_metrics_dialog.h"
#include "results/metrics_table_widget.h"
#include "results/single_jump_graph.h"
#include "widgets/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/ov_box_decoration.h"

namespace vg {

namespace {

QString detailsText(const std::string& text) {
    return QString::fromStdString(text);
}

// Adapts the plain tags callback to the task the dropdown expects. Both parameters are taken by
// value, so the coroutine owns its copies and does not depend on the caller's objects.
QCoro::Task<> applyTagsNow(std::function<void(std::vector<std::string>)> onTagsChanged,
                           TagIds ids) {
    // The ids keep their order; an empty selection is reported as an empty vector, which is how
    // the last tag gets removed.
    std::vector<std::string> tags;
    for (const QString& id : ids)
        tags.push_back(id.toStdString());
    if (onTagsChanged)
        onTagsChanged(std::move(tags));
    // Nothing is awaited, but this statement is what makes the function a coroutine that can
    // return a task.
    co_return;
}

// Returns a box without a parent, so the caller must put it into a layout, which then takes
// ownership. The value label is handed back through valueLabel, which must not be null, so that
// its text can be read later.
QWidget* detailsLabelledValue(const QString& label, const QString& value, const QString& name,
                              QLabel** valueLabel) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    auto* caption = new QLabel(label);
    caption->setFont(AppTheme::font(11));
    caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170);"));
    *valueLabel = new QLabel(value);
    (*valueLabel)->setObjectName(name);
    (*valueLabel)->setFont(AppTheme::font(15, 700));
    column->addWidget(caption);
    column->addWidget(*valueLabel);
    return box;
}

}  // namespace

JumpInfoHeader::JumpInfoHeader(const SingleJumpResult& jump, std::function<void()> onDiscard,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("jump_info_header"));
    const auto texts = CloudModelsLocalizations::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("jump_info_box"));
    box->setStyleSheet(
        QStringLiteral("#jump_info_box { background: #252F39; border-radius: 8px; }"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->setSpacing(0);
    boxRow->addWidget(detailsLabelledValue(
        detailsText(texts->jumpType()),
        detailsText(JumpTypePresentation::toShortString(jump.plotAnnotations.jumpType(), *texts)),
        QStringLiteral("info_jump_type"), &type_));
    // A divider one pixel wide between the two values; the box has no spacing of its own, so the
    // line touches both.
    auto* line = new QFrame;
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,50);"));
    boxRow->addWidget(line);
    boxRow->addWidget(detailsLabelledValue(
        detailsText(texts->legStance()),
        detailsText(StancePresentation::toPrettyString(jump.stance(), texts.get())),
        QStringLiteral("info_leg_stance"), &stance_));
    row->addWidget(box, 0, Qt::AlignTop);
    row->addStretch(1);
    discard_ = new QToolButton;
    discard_->setObjectName(QStringLiteral("discard_button"));
    // The icon is drawn at 80 % opacity, while discardColor itself stays opaque.
    QColor red = QColor::fromRgba(discardColor);
    red.setAlphaF(0.8);
    discard_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 22, red));
    discard_->setIconSize(QSize(22, 22));
    discard_->setAutoRaise(true);
    discard_->setCursor(Qt::PointingHandCursor);
    discard_->setToolTip(detailsText(texts->discardTrial()));
    // The callback is copied into the lambda because the constructor's parameter is gone by the
    // time of a click.
    connect(discard_, &QToolButton::clicked, this, [onDiscard] {
        if (onDiscard)
            onDiscard();
    });
    row->addWidget(discard_, 0, Qt::AlignBottom);
}

QString JumpInfoHeader::jumpTypeText() const {
    return type_->text();
}

QString JumpInfoHeader::stanceText() const {
    return stance_->text();
}

// The checkbox exists for a CMJ only. For other types the constructor stops before making a
// layout, so checkBox_ stays null and the widget is just a spacer of fixed height.
ArmswingCheckbox::ArmswingCheckbox(const SingleJumpResult& jump,
                                   std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), current_(jump.withArmswing), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("armswing_checkbox"));
    if (jump.plotAnnotations.jumpType() != JumpType::cmj) {
        setFixedHeight(emptyHeight);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 0);
    checkBox_ = new QCheckBox(detailsText(CloudModelsLocalizations::of()->withArmswing()));
    checkBox_->setFont(AppTheme::font(12));
    checkBox_->setChecked(current_);
    // Listens to clicked, not toggled, so that only a user's action is reported and a setChecked
    // from code is not.
    connect(checkBox_, &QCheckBox::clicked, this, [this](bool checked) {
        if (onChanged_)
            onChanged_(checked);
    });
    row->addWidget(checkBox_);
    row->addStretch(1);
    setCursor(Qt::PointingHandCursor);
}

// Makes the row beside the box clickable too; a release that the box accepts does not reach this
// handler. current_ is set only at construction, so a row built with false reports true. The null
// check keeps the empty spacer of other jump types silent.
void ArmswingCheckbox::mouseReleaseEvent(QMouseEvent* event) {
    if (checkBox_ != nullptr && event->button() == Qt::LeftButton && onChanged_)
        onChanged_(!current_);
}

JumpResultDetails::JumpResultDetails(const JumpResultsServices& services,
                                     std::shared_ptr<SingleJumpResult> jump, Callbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent), jump_(std::move(jump)), grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("jump_result_details"));
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(gap);

    // Info panel.
    info_ = new QFrame;
    info_->setObjectName(QStringLiteral("jump_info_panel"));
    ovBoxDecoration().applyTo(*info_);
    auto* infoColumn = new QVBoxLayout(info_);
    infoColumn->setContentsMargins(12, 12, 12, 12);
    infoColumn->setSpacing(0);
    header_ = new JumpInfoHeader(*jump_, callbacks.onDiscard);
    infoColumn->addWidget(header_);
    // The state is copied here, so the request does not depend on what the jump holds when the
    // click comes. A jump built with arm swing asks for false, whichever part of the row was
    // clicked.
    const bool armswingNow = jump_->withArmswing;
    auto onArmswing = callbacks.onArmswingChanged;
    armswing_ = new ArmswingCheckbox(*jump_, [onArmswing, armswingNow](bool) {
        // The row and the box both ask for the other state of the jump.
        onArmswing(!armswingNow);
    });
    infoColumn->addWidget(armswing_);
    // Takes the spare height between the arm-swing row and the tags, which keeps the tags at the
    // panel's lower edge; placePanels decides how far it may grow.
    infoGap_ = new QWidget;
    infoColumn->addWidget(infoGap_, 1);
    TagIds ids;
    for (const std::string& tag : jump_->tags)
        ids << QString::fromStdString(tag);
    // Only this callback is copied into the lambda, so the dropdown does not need the callbacks
    // parameter after construction.
    auto onTags = callbacks.onTagsChanged;
    tags_ = new TagTrialDropdown(services.tags, ids,
                                 [onTags](TagIds chosen) { return applyTagsNow(onTags, chosen); });
    infoColumn->addWidget(tags_);

    // Graph panel.
    graphPanel_ = new QFrame;
    graphPanel_->setObjectName(QStringLiteral("jump_graph_panel"));
    graphPanel_->setStyleSheet(
        QStringLiteral("#jump_graph_panel { background: #354150; border-radius: 10px; }"));
    // The height is fixed whether or not a graph is added, so a jump without raw data shows an
    // empty panel of the same size and graph_ stays null.
    graphPanel_->setFixedHeight(graphHeight);
    auto* graphLayout = new QVBoxLayout(graphPanel_);
    graphLayout->setContentsMargins(4, 4, 4, 4);
    if (jump_->rawData()) {
        graph_ = new SingleJumpGraph(services.graphs(), jump_, services.settings.hideBodyWeight(),
                                     services.settings.selectedUnit());
        graphLayout->addWidget(graph_);
    }

    // Metrics panel.
    metricsPanel_ = new QFrame;
    metricsPanel_->setObjectName(QStringLiteral("jump_metrics_panel"));
    ovBoxDecoration().applyTo(*metricsPanel_);
    auto* metricsLayout = new QVBoxLayout(metricsPanel_);
    metricsLayout->setContentsMargins(8, 8, 8, 8);
    // The filter action captures the services by value, since the constructor's reference may not
    // outlive this call.
    MetricsTableServices tableServices{
        services.favourites, services.settings, services.clock,
        [services](const MetricsSubject& subject) { openFilterMetricsDialog(services, subject); }};
    table_ = new MetricsTableWidget(tableServices, MetricsSubject{jump_});
    metricsLayout->addWidget(table_);

    // Gives the panels a first place before any resize event; the first event with a width below
    // 600 then stacks them.
    placePanels(true);
}

// Arranges the same three panels for either form without creating or deleting any. Each branch
// must undo the size limits the other one set, because they stay on the widgets.
void JumpResultDetails::placePanels(bool wide) {
    // Resizing within one form costs nothing. placed_ is needed because wide_ already starts as
    // true, and without it the first call would return with an empty grid.
    if (placed_ && wide == wide_)
        return;
    placed_ = true;
    wide_ = wide;
    // Takes the panels out of their old cells before they are added again; they remain children of
    // this widget.
    grid_->removeWidget(info_);
    grid_->removeWidget(graphPanel_);
    grid_->removeWidget(metricsPanel_);
    // Stretch belongs to the grid's columns, not to the panels, so the wide form's values would
    // otherwise carry over into the stacked one.
    grid_->setColumnStretch(0, 0);
    grid_->setColumnStretch(1, 0);
    if (wide) {
        grid_->addWidget(info_, 0, 0);
        grid_->addWidget(graphPanel_, 0, 1);
        grid_->addWidget(metricsPanel_, 1, 0, 1, 2);
        // The graph gets twice the width of the info panel: at 620 wide, 600 remain after the gap
        // of 20, giving 200 and 400 unless a panel's minimum size demands more.
        grid_->setColumnStretch(0, 5);
        grid_->setColumnStretch(1, 10);
        // Matches the graph's height so that both panels of the top row end level; the flexible
        // gap absorbs what is left inside.
        info_->setFixedHeight(graphHeight);
        infoGap_->setMinimumHeight(0);
        infoGap_->setMaximumHeight(QWIDGETSIZE_MAX);
        infoGap_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        grid_->addWidget(info_, 0, 0);
        grid_->addWidget(graphPanel_, 1, 0);
        grid_->addWidget(metricsPanel_, 2, 0);
        // A fixed height sets minimum and maximum alike, so both are released here and the panel
        // can take the height of its content.
        info_->setMinimumHeight(0);
        info_->setMaximumHeight(QWIDGETSIZE_MAX);
        infoGap_->setFixedHeight(12);
    }
}

void JumpResultDetails::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The limit is inclusive: 600 is wide, 599 is stacked.
    placePanels(event->size().width() >= wideFrom);
}

}  // namespace vg

#include "moc_jump_result_details.cpp"
