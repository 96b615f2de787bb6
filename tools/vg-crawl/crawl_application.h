#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace vg::crawl {

// The crawler's QApplication: it catches an exception that a handler lets escape into the
// event loop (recorded, then the crawl goes on and fails), and times each event dispatch of
// the UI thread so that a press whose handling kept the thread busy is seen.
class CrawlApplication : public QApplication {
  public:
    CrawlApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The exceptions that reached the event loop since the last call; clears them.
    QStringList takeEscapedExceptions();
    // The longest single dispatch (ms) since the last call; resets it.
    qint64 takeLongestDispatch();

  private:
    QStringList escaped_;
    qint64 longest_ = 0;
    int depth_ = 0;
};

}  // namespace vg::crawl
