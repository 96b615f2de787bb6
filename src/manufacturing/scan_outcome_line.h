#pragma once

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <chrono>

class QLabel;

namespace vg {

class CircularProgress;
class Clock;

// What a scan or detect button shows of its run, in the line beside or under it: a ring
// while the scan runs (a press's scan at least `ringShownFor`, so that one that ends at once is
// still seen to run), then what it found ("Found: …" or "No USB device found", each with the time
// of the scan): every press is seen to have happened even when nothing changed. The line's height
// is reserved from the start: controls below it do not move when the outcome appears.
class ScanOutcomeLine : public QWidget {
  public:
    static constexpr std::chrono::milliseconds ringShownFor{500};

    ScanOutcomeLine(Clock& clock, const QString& objectName, QWidget* parent = nullptr);

    void setRunning(bool running);
    // The outcome of the scan that ended at `at`: the names found (none: "No USB device found").
    void setOutcome(const QStringList& found, const QDateTime& at);

    bool isRunning() const;
    QString text() const;

    // "Found: a, b (12:04:05)" or "No USB device found (12:04:05)", in the user's language.
    static QString outcomeText(const QStringList& found, const QDateTime& at);

  private:
    void showRing();

    Clock& clock_;
    CircularProgress* ring_;
    QLabel* text_;
    bool running_ = false;
    bool inMoment_ = false;
    // The end of the scan whose outcome is shown; a new one shows the ring for a moment.
    QDateTime shownAt_;
    // Counts the moments of the ring, so that only the last one's end hides it.
    int moments_ = 0;
};

}  // namespace vg
