/*
 * Draws the workflow's list of steps and passes clicks on to the workflow provider. The sidebar
 * keeps no progress of its own: refresh() reads the current step and the completed steps from the
 * provider and hands them to the entries through setState(). A click travels the other way, as
 * tapped() and then goToStep(), and the entries change their look only when the provider emits
 * changed. The provider is held by reference, so it must outlive the sidebar.
 */
#include "manufacturing/stepper_sidebar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "manufacturing/workflow_style.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"

namespace vg {

namespace {

constexpr int kSidebarCircleSize = 28;

// The enum value serves as an array index, here for the labels and in item() for the entries. The
// enumerators must therefore run from 0 in the order of allManufacturingSteps, by whose positions
// the entries are stored.
int sidebarStepIndex(ManufacturingStep step) {
    return static_cast<int>(step);
}

}  // namespace

// Indexed by the step's enum value, in the summary screen's list of unfinished steps too, so a new
// or moved step needs its label at the matching position.
const std::array<const char*, 8> StepItem::labels{
    "Device Type", "Bootloader",  "Serial Number", "Firmware",
    "Calibration", "Print Label", "Firmware Test", "Summary",
};

StepItem::StepItem(ManufacturingStep step, int number, QWidget* parent)
    : QWidget(parent), step_(step), number_(number) {
    setObjectName(QStringLiteral("step_item_%1").arg(number));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(12);
    circle_ = new QLabel;
    circle_->setObjectName(QStringLiteral("step_circle"));
    circle_->setFixedSize(kSidebarCircleSize, kSidebarCircleSize);
    circle_->setAlignment(Qt::AlignCenter);
    row->addWidget(circle_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    label_ = new QLabel(QString::fromLatin1(labels[sidebarStepIndex(step)]));
    label_->setObjectName(QStringLiteral("step_label"));
    note_ = WorkflowStyle::text(QStringLiteral("Completed"), 11, WorkflowStyle::completed);
    note_->setObjectName(QStringLiteral("step_completed_note"));
    texts->addWidget(label_);
    texts->addWidget(note_);
    row->addLayout(texts, 1);
    setState(false, false);
}

QString StepItem::label() const {
    return label_->text();
}

// Not read back from the circle's label, which holds an icon-font glyph once the step is
// completed.
QString StepItem::circleText() const {
    return completed_ ? QStringLiteral("✓") : QString::number(number_);
}

// Completed outranks current in the circle, while the frame and the bold label follow current
// alone: a step that is both shows a check mark in the completed colour, inside the frame.
void StepItem::setState(bool current, bool completed) {
    current_ = current;
    completed_ = completed;
    const QRgb circleColor = completed ? WorkflowStyle::completed
                             : current ? WorkflowStyle::current
                                       : WorkflowStyle::faint;
    const QRgb circleText = completed || current ? 0xFF1B232C : 0xFFFFFFFF;
    if (completed) {
        circle_->setFont(QFont());
        circle_->setText(WorkflowStyle::glyph(WorkflowStyle::Icon::check));
    } else {
        circle_->setText(QString::number(number_));
    }
    // Half of the 28-pixel side, 14, rounds the square label into a circle. The whole style sheet
    // is replaced each time, so the icon font goes again when a step loses its completed state.
    circle_->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: %3px;"
                       " font-size: %4px; font-weight: bold;%5")
            .arg(WorkflowStyle::css(circleColor), WorkflowStyle::css(circleText))
            .arg(kSidebarCircleSize / 2)
            .arg(completed ? 18 : 13)
            .arg(completed ? QStringLiteral(" font-family: 'Material Icons';") : QString()));
    const bool bright = current || completed;
    label_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: %2; background: transparent;")
            .arg(WorkflowStyle::css(bright ? 0xFFF5F5F5 : WorkflowStyle::dimText),
                 current ? QStringLiteral("bold") : QStringLiteral("normal")));
    note_->setVisible(completed);
    // The frame is painted in paintEvent(), not styled, so a change of current_ needs a repaint.
    update();
}

// Qt sends the release to the widget that took the press, even when the pointer has left it; the
// position test lets the user back out of a click by dragging off the entry.
void StepItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(step_);
    QWidget::mouseReleaseEvent(event);
}

void StepItem::paintEvent(QPaintEvent*) {
    if (!current_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(WorkflowStyle::current), 2));
    painter.setBrush(QColor::fromRgba(WorkflowStyle::currentFill));
    // The 2-pixel pen straddles the outline, so an inset of 1 keeps the whole stroke inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

StepperSidebar::StepperSidebar(DeviceManufacturingWorkflowProvider& workflow, QWidget* parent)
    : QWidget(parent), workflow_(workflow) {
    setObjectName(QStringLiteral("stepper_sidebar"));
    setFixedWidth(sidebarWidth);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("stepper_column"));
    column->setStyleSheet(QStringLiteral("QWidget#stepper_column { background: transparent; }"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < allManufacturingSteps.size(); ++i) {
        if (i > 0) {
            auto* connector = new QFrame;
            connector->setFixedSize(2, 10);
            connectors_[i - 1] = connector;
            // The row's margin of 10 plus half the circle, 14, less half the line's width, 1,
            // gives 23: the line covers 23 to 25, around the circle's middle at 24.
            auto* line = new QHBoxLayout;
            // Under the middle of the circles above and below.
            line->setContentsMargins(10 + kSidebarCircleSize / 2 - 1, 0, 0, 0);
            line->addWidget(connector, 0, Qt::AlignLeft);
            layout->addLayout(line);
        }
        auto* item = new StepItem(allManufacturingSteps[i], static_cast<int>(i) + 1);
        items_[i] = item;
        layout->addWidget(item);
        connect(item, &StepItem::tapped, this,
                [this](ManufacturingStep step) { workflow_.goToStep(step); });
    }
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this,
            &StepperSidebar::refresh);
    refresh();
}

StepItem* StepperSidebar::item(ManufacturingStep step) const {
    return items_[static_cast<std::size_t>(sidebarStepIndex(step))];
}

void StepperSidebar::refresh() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ManufacturingStep step = allManufacturingSteps[i];
        items_[i]->setState(workflow_.currentStep() == step, workflow_.isStepCompleted(step));
        if (i > 0) {
            // connectors_[i - 1] joins entries i - 1 and i, so it takes its colour from the entry
            // above; the first entry has no line over it.
            const bool aboveDone = workflow_.isStepCompleted(allManufacturingSteps[i - 1]);
            connectors_[i - 1]->setStyleSheet(
                QStringLiteral("background: %1;")
                    .arg(WorkflowStyle::css(aboveDone ? WorkflowStyle::completed
                                                      : WorkflowStyle::faint)));
        }
    }
}

}  // namespace vg

#include "moc_stepper_sidebar.cpp"
