/*
 * Alternates between turning the event loop and jumping running chart animations to their end,
 * until several turns in a row find none running or the turn limit is reached.
 */
#include "chart_animations.h"

#include <QAbstractAnimation>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QWidget>

namespace vg::tour {

namespace {

// The upper limit ends the loop even if some chart keeps starting animations.
constexpr int maxTurns = 30;
constexpr int quietTurnsNeeded = 3;

// The charts' items own their running animations (as QObject children): each one found
// running jumps to its end. Returns how many did.
int finishRunningAnimations(QWidget* root) {
    int finished = 0;
    QList<QChartView*> views = root->findChildren<QChartView*>();
    // findChildren() leaves out `root` itself.
    if (auto* view = qobject_cast<QChartView*>(root))
        views.prepend(view);
    for (QChartView* view : views) {
        if (!view->isVisible() || view->scene() == nullptr)
            continue;
        for (QGraphicsItem* item : view->scene()->items()) {
            QGraphicsObject* object = item->toGraphicsObject();
            if (object == nullptr)
                continue;
            for (QAbstractAnimation* animation : object->findChildren<QAbstractAnimation*>()) {
                // An endlessly looping animation reports a total duration of -1 and has no end to
                // jump to.
                if (animation->state() == QAbstractAnimation::Stopped ||
                    animation->totalDuration() < 0)
                    continue;
                animation->setCurrentTime(animation->totalDuration());
                ++finished;
            }
        }
    }
    return finished;
}

}  // namespace

void finishChartAnimations(QWidget* root) {
    if (root == nullptr)
        return;
    int quietTurns = 0;
    for (int turn = 0; turn < maxTurns && quietTurns < quietTurnsNeeded; ++turn) {
        QCoreApplication::processEvents();
        // One running animation resets the count: turns finding 0, 2, 0, 0, 0 end the loop after
        // the fifth.
        quietTurns = finishRunningAnimations(root) == 0 ? quietTurns + 1 : 0;
    }
}

}  // namespace vg::tour
