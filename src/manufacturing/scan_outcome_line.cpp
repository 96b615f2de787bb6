/*
 * Shows a scan's progress ring and its result in one row. Two conditions keep the ring visible, a
 * scan in progress (running_) and the moment after a new outcome (inMoment_), and it hides once
 * neither holds.
 */
#include "manufacturing/scan_outcome_line.h"

#include <QHBoxLayout>
#include <QLabel>

#include "calibration/port_scan_outcome.h"
#include "manufacturing/label_view_style.h"
#include "platform/clock.h"
#include "widgets/circular_progress.h"

namespace vg {

namespace {

constexpr int kRingSize = 18;

}  // namespace

ScanOutcomeLine::ScanOutcomeLine(Clock& clock, const QString& objectName, QWidget* parent)
    : QWidget(parent), clock_(clock) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    ring_ = new CircularProgress(clock, kRingSize);
    ring_->setObjectName(objectName + QStringLiteral("_ring"));
    LabelViewStyle::keepPlaceWhenHidden(ring_);
    ring_->hide();
    row->addWidget(ring_, 0, Qt::AlignVCenter);
    text_ = LabelViewStyle::caption({}, objectName + QStringLiteral("_text"));
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumHeight(kRingSize);
    row->addWidget(text_, 1);
    setMinimumHeight(kRingSize);
}

void ScanOutcomeLine::setRunning(bool running) {
    running_ = running;
    ring_->setVisible(running_ || inMoment_);
}

void ScanOutcomeLine::setOutcome(const QStringList& found, const QDateTime& at) {
    const QString text = outcomeText(found, at);
    text_->setText(text);
    text_->setToolTip(text);
    // The first outcome is the screen's own look when it opens; every later one answers a
    // press (or a rescan) and shows the ring for a moment, even when it found the same.
    if (shownAt_.isValid() && at != shownAt_)
        showRing();
    // Remembered so that a repeated call with the same time, as the refreshes of a screen make,
    // does not show the ring again.
    shownAt_ = at;
}

void ScanOutcomeLine::showRing() {
    inMoment_ = true;
    ring_->show();
    // Each moment has its own number. With outcomes at 0 and 300 ms, the callback at 500 ms holds
    // 1 while moments_ is 2 and does nothing; the one at 800 ms ends the moment.
    const int moment = ++moments_;
    clock_.callAfter(ringShownFor, this, [this, moment] {
        if (moment != moments_)
            return;
        inMoment_ = false;
        ring_->setVisible(running_);
    });
}

bool ScanOutcomeLine::isRunning() const {
    // isHidden() tells the ring's own state; isVisible() would also be false while a parent is
    // hidden.
    return !ring_->isHidden();
}

QString ScanOutcomeLine::text() const {
    return text_->text();
}

QString ScanOutcomeLine::outcomeText(const QStringList& found, const QDateTime& at) {
    return PortScanOutcome::text(found, at);
}

}  // namespace vg
