/*
 * Holds what the steps of the tour have in common: waiting for a condition while events go on,
 * saving numbered pictures of the window, and reporting how a step ended. The pictures and the
 * passed lines take their names from the same helper, so a line on the console can be matched to
 * its picture.
 */
#include "tour.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "chart_animations.h"
#include "platform/event_wait.h"
#include "widgets/dialog_barrier.h"
#include "widgets/overlay_snackbar.h"
#include "widgets/titled_snackbar_view.h"

namespace vg::tour {

namespace {

// Pads the number to two digits: 7 and "sign-out" give "07-sign-out.png".
QString fileName(int number, const QString& name) {
    return QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(name);
}

}  // namespace

Tour::Tour(QString outputFolder) : outputFolder_(std::move(outputFolder)) {
    QDir().mkpath(outputFolder_);
}

bool Tour::waitUntil(const std::function<bool()>& condition, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with no
    // time left.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        vg::processEventsOrWait(std::chrono::milliseconds(50));
    }
    // What the condition's change set off (layouts, repaints) settles too.
    QCoreApplication::processEvents();
    return true;
}

void Tour::hideEarlierNotices(QWidget* window) {
    if (window == nullptr)
        return;
    // Hidden, not deleted: the dialog host still ends each one on its own timer.
    for (QWidget* notice : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool isNotice = qobject_cast<OverlaySnackbar*>(notice) != nullptr ||
                              qobject_cast<TitledSnackbarView*>(notice) != nullptr;
        if (isNotice && notice->isVisible())
            notice->hide();
    }
}

void Tour::picture(QWidget* window, int number, const QString& name) const {
    if (window == nullptr)
        return;
    // Dialogs still coming in are let in first: the picture shows them settled.
    waitUntil(
        [window] {
            // The result of this wait is not used: after two seconds the picture is taken even if
            // a dialog is still coming in.
            const auto barriers = window->findChildren<DialogBarrier*>();
            return std::none_of(barriers.begin(), barriers.end(),
                                [](const DialogBarrier* barrier) { return barrier->isEntering(); });
        },
        2'000);
    finishChartAnimations(window);
    window->grab().save(QDir(outputFolder_).filePath(fileName(number, name)));
}

void Tour::passed(int number, const QString& name) const {
    // Cuts the four characters of ".png" off the name.
    std::printf("vg-tour: %s passed\n", qPrintable(fileName(number, name).chopped(4)));
    std::fflush(stdout);
}

int Tour::failed(int number, const QString& name, const QString& reason) const {
    std::fprintf(stderr, "vg-tour: step %02d %s failed: %s\n", number, qPrintable(name),
                 qPrintable(reason));
    return 1;
}

}  // namespace vg::tour
