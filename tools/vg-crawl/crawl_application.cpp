/*
 * Wraps the delivery of events so that an escaping exception is recorded instead of ending the
 * program, and the longest outermost delivery is kept until it is taken.
 */
#include "crawl_application.h"

#include <exception>

namespace vg::crawl {

CrawlApplication::CrawlApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CrawlApplication::notify(QObject* receiver, QEvent* event) {
    // Only the outermost delivery is timed, and it includes those nested in it: one of 120 ms that
    // sends another of 80 ms counts as 120.
    const bool outermost = depth_ == 0;
    QElapsedTimer timer;
    if (outermost)
        timer.start();
    ++depth_;
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        escaped_.append(QStringLiteral("%1 (event %2 to %3)")
                            .arg(QString::fromUtf8(e.what()))
                            .arg(int(event->type()))
                            .arg(QString::fromLatin1(receiver->metaObject()->className())));
    } catch (...) {
        escaped_.append(QStringLiteral("an exception that is no std::exception (event %1)")
                            .arg(int(event->type())));
    }
    // Reached after a caught exception too; otherwise the depth would never return to 0 and timing
    // would stop.
    --depth_;
    if (outermost)
        longest_ = std::max(longest_, timer.elapsed());
    return handled;
}

QStringList CrawlApplication::takeEscapedExceptions() {
    return std::exchange(escaped_, {});
}

qint64 CrawlApplication::takeLongestDispatch() {
    return std::exchange(longest_, 0);
}

}  // namespace vg::crawl
