#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace vg::crawl {

// The crawl's report, written line by line as the crawl goes (so that a crash leaves it up to
// the press that crashed): per state every control pressed and its effect, then the figures
// and the faults. Faults go to standard error too, as they come and again at the end.
class CrawlReport {
  public:
    explicit CrawlReport(const QString& path);

    void beginState(const QString& state);
    void pressed(const QString& label, const QString& effect);
    void note(const QString& line);
    void fault(const QString& state, const QString& what);
    void busy(const QString& state, const QString& label, qint64 milliseconds);
    // A text that does not fit; a fault unless `expected` (the exception list's reason) is set.
    void unfit(const QString& state, const QString& finding, const QString& expected);
    void endState();

    // Writes the summary; returns the number of faults.
    int finish();

  private:
    void write(const QString& line);

    QFile file_;
    QTextStream out_;
    QString state_;
    int pressedInState_ = 0;
    QStringList counts_;
    QStringList faults_;
    QStringList busy_;
    QStringList unfit_;
};

}  // namespace vg::crawl
