/*
 * Builds the graph cards of the comparison: the force–time overlay with its sync picker and, for
 * two countermovement jumps, two foldable loop panels. The picker does not redraw anything itself:
 * it reports the choice to the owner, who passes the stored option back through setStoredOption(),
 * and that redraws the overlay if the alignment really changes. The loop panels are created once,
 * folded, and arrangePanels() moves them between one row and one column as the width changes. For
 * other pairs they stay null, which the panel methods check.
 */
#include "results/jump_comparison_graphs.h"
#include "results/sync_curves_hint.h"
#include "widgets/constrained_tooltip.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_comparison_rules.h"
#include "results/jump_loop_overlay.h"
#include "results/jump_overlay_graph.h"

namespace vg {

namespace {

// The attribute has Qt paint the style sheet's background on a bare QWidget, and the id selector
// keeps that style off the content. The card takes ownership of the content through its layout.
QWidget* comparisonGraphCard(QWidget* content) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("comparison_graph_card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#comparison_graph_card { background: #2B3744; border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(content);
    return card;
}

}  // namespace

JumpComparisonGraphs::JumpComparisonGraphs(GraphServices graphServices,
                                           std::shared_ptr<const SingleJumpResult> first,
                                           std::shared_ptr<const SingleJumpResult> second,
                                           ForceUnit unit, JumpSyncOption storedOption,
                                           std::function<void(JumpSyncOption)> onSyncOptionChanged,
                                           QWidget* parent)
    : QWidget(parent),
      graphServices_(graphServices),
      first_(std::move(first)),
      second_(std::move(second)),
      unit_(unit),
      onSyncOptionChanged_(std::move(onSyncOptionChanged)) {
    setObjectName(QStringLiteral("jump_comparison_graphs"));
    const auto texts = CloudModelsLocalizations::of();
    // Needed before the picker is filled and before setStoredOption(), which maps the stored
    // option to one of these.
    offered_ = availableSyncOptions(*first_, *second_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* forceTimeContent = new QWidget;
    auto* forceTimeColumn = new QVBoxLayout(forceTimeContent);
    forceTimeColumn->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QString::fromStdString(texts->jumpComparisonForceTime()));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 15px;"));
    header->addWidget(title);
    header->addStretch();
    header->addWidget(syncCurvesHint(
        QString::fromStdString(texts->jumpComparisonSyncCurvesAt()), nullptr,
        QString::fromStdString(texts->jumpComparisonSyncCurvesTooltip()), *graphServices_.clock));
    picker_ = new QComboBox;
    picker_->setObjectName(QStringLiteral("sync_picker"));
    for (JumpSyncOption option : offered_)
        picker_->addItem(syncOptionLabel(option, *texts), static_cast<int>(option));
    header->addWidget(picker_);
    forceTimeColumn->addLayout(header);
    // The holder keeps its fixed height while rebuildForceTime() exchanges the graph inside it, so
    // the card does not change size. The layout created with the holder as parent installs itself
    // and is owned by it.
    forceTimeHolder_ = new QWidget;
    forceTimeHolder_->setFixedHeight(300);
    new QVBoxLayout(forceTimeHolder_);
    forceTimeHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    forceTimeColumn->addWidget(forceTimeHolder_);
    column->addWidget(comparisonGraphCard(forceTimeContent));
    // Draws the first overlay, so picker and holder must exist by now.
    setStoredOption(storedOption);
    // activated fires for the user's choice only, not for setCurrentIndex(). Selecting an entry in
    // setStoredOption() therefore does not call the owner back and cannot start a loop.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const auto option = static_cast<JumpSyncOption>(picker_->itemData(index).toInt());
        if (onSyncOptionChanged_)
            onSyncOptionChanged_(option);
    });

    const bool bothCmj = first_->plotAnnotations.jumpType() == JumpType::cmj &&
                         second_->plotAnnotations.jumpType() == JumpType::cmj;
    if (!bothCmj) {
        // The label shows rich text because of the italic tag, so the translated text is escaped
        // to keep characters such as < or & literal.
        auto* note =
            new QLabel(QStringLiteral("ⓘ  <i>%1</i>")
                           .arg(QString::fromStdString(texts->jumpComparisonOnlyAvailableCMJ())
                                    .toHtmlEscaped()));
        note->setObjectName(QStringLiteral("only_cmj_note"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral(
            "color: #92959C; background: #2B3744; border-radius: 10px; padding: 12px;"));
        column->addWidget(note);
        return;
    }
    auto* panelHost = new QWidget;
    panelGrid_ = new QGridLayout(panelHost);
    panelGrid_->setContentsMargins(0, 0, 0, 0);
    panelGrid_->setSpacing(16);
    const QString titles[2] = {QString::fromStdString(texts->jumpComparisonForceVelocity()),
                               QString::fromStdString(texts->jumpComparisonForceDisplacement())};
    for (int panel = 0; panel < 2; ++panel) {
        auto* content = new QWidget;
        auto* panelColumn = new QVBoxLayout(content);
        panelColumn->setContentsMargins(0, 0, 0, 0);
        panelHeaders_[panel] = new QPushButton;
        panelHeaders_[panel]->setObjectName(QStringLiteral("loop_panel_header"));
        panelHeaders_[panel]->setFlat(true);
        panelHeaders_[panel]->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; font-weight: bold; font-size: 15px; text-align: left; "
            "border: none; }"));
        // Kept apart from the button's text, since setExpanded() writes that text anew from the
        // title and the arrow at each change.
        panelHeaders_[panel]->setProperty("title", titles[panel]);
        connect(panelHeaders_[panel], &QPushButton::clicked, this,
                [this, panel] { setExpanded(panel, !expanded_[panel]); });
        panelColumn->addWidget(panelHeaders_[panel]);
        panelBodies_[panel] = new JumpLoopOverlay(
            graphServices_, panel == 0 ? LoopKind::forceVelocity : LoopKind::forceDisplacement,
            first_, second_, unit_);
        panelBodies_[panel]->setFixedHeight(320);
        panelColumn->addWidget(panelBodies_[panel]);
        // Must be set before setExpanded(), which returns at once while the panel's card is null
        // and would leave the header without text and the body unfolded.
        panels_[panel] = comparisonGraphCard(content);
        setExpanded(panel, false);
    }
    column->addWidget(panelHost);
    arrangePanels();
}

// The stored option may be one this pair does not offer, so the effective one is compared,
// selected and drawn. Two stored options that lead to the same effective one cause no redraw. The
// first call draws in any case, as forceTime_ is still null.
void JumpComparisonGraphs::setStoredOption(JumpSyncOption option) {
    const JumpSyncOption effective = effectiveSyncOption(option, offered_);
    // The provider announces every change of the grid too: the curves stay as drawn unless
    // the event they are aligned at changes.
    if (forceTime_ != nullptr && effective == effective_)
        return;
    effective_ = effective;
    for (int i = 0; i < picker_->count(); ++i)
        if (picker_->itemData(i).toInt() == static_cast<int>(effective_))
            picker_->setCurrentIndex(i);
    rebuildForceTime();
}

void JumpComparisonGraphs::rebuildForceTime() {
    if (forceTime_ != nullptr) {
        // Hidden at once because deleteLater() waits for the event loop; until then the old graph
        // would share the holder with the new one.
        forceTime_->hide();
        forceTime_->deleteLater();
    }
    forceTime_ = new JumpOverlayGraph(graphServices_, first_, second_, unit_, effective_);
    forceTimeHolder_->layout()->addWidget(forceTime_);
}

void JumpComparisonGraphs::setExpanded(int panel, bool expanded) {
    if (panels_[panel] == nullptr)
        return;
    expanded_[panel] = expanded;
    panelBodies_[panel]->setVisible(expanded);
    panelHeaders_[panel]->setText(panelHeaders_[panel]->property("title").toString() +
                                  (expanded ? QStringLiteral("   ▲") : QStringLiteral("   ▼")));
}

// Does nothing while the arrangement still fits the width. The count check lets the first call
// through, when the grid is empty but sideBySide_ may already equal the new value.
void JumpComparisonGraphs::arrangePanels() {
    if (panelGrid_ == nullptr)
        return;
    const bool sideBySide = width() >= sideBySideWidth;
    if (sideBySide == sideBySide_ && panelGrid_->count() == 2)
        return;
    sideBySide_ = sideBySide;
    panelGrid_->removeWidget(panels_[0]);
    panelGrid_->removeWidget(panels_[1]);
    panelGrid_->addWidget(panels_[0], 0, 0);
    panelGrid_->addWidget(panels_[1], sideBySide ? 0 : 1, sideBySide ? 1 : 0);
    panelGrid_->setColumnStretch(0, 1);
    // Without stretch the empty second column takes no width, so stacked panels fill the row; side
    // by side both columns share it equally.
    panelGrid_->setColumnStretch(1, sideBySide ? 1 : 0);
}

void JumpComparisonGraphs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangePanels();
}

}  // namespace vg

#include "moc_jump_comparison_graphs.cpp"
