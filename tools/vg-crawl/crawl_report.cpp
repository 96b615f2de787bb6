/*
 * Writes the crawl's log as it goes and keeps what the closing summary repeats. For each state the
 * calls run beginState(), then presses, notes and findings, then endState(); finish() comes once
 * at the end. Four lists collect counts, faults, long presses and unfitting texts on the way, and
 * finish() prints them in that order except that the faults come last.
 */
#include "crawl_report.h"

#include <cstdio>

namespace vg::crawl {

// A file that cannot be opened does not stop the crawl: the message goes to standard error, and
// the lists still gather what finish() counts.
CrawlReport::CrawlReport(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        std::fprintf(stderr, "vg-crawl: cannot write %s\n", qPrintable(path));
    out_.setDevice(&file_);
}

void CrawlReport::write(const QString& line) {
    out_ << line << '\n';
    // Flushed after each line so that the lines before a crash are not lost in a buffer.
    out_.flush();
}

void CrawlReport::beginState(const QString& state) {
    state_ = state;
    pressedInState_ = 0;
    write(QString());
    write(QStringLiteral("== %1").arg(state));
    std::printf("vg-crawl: state %s\n", qPrintable(state));
    std::fflush(stdout);
}

void CrawlReport::pressed(const QString& label, const QString& effect) {
    ++pressedInState_;
    // Both texts are put in by one arg() call, so a "%2" inside a label is not taken for a place
    // to fill.
    write(QStringLiteral("  %1 -> %2").arg(label, effect));
}

void CrawlReport::note(const QString& line) {
    write(QStringLiteral("  # ") + line);
}

void CrawlReport::fault(const QString& state, const QString& what) {
    const QString line = QStringLiteral("FAULT in %1: %2").arg(state, what);
    faults_.append(line);
    write(QStringLiteral("  ") + line);
    std::fprintf(stderr, "vg-crawl: %s\n", qPrintable(line));
}

void CrawlReport::busy(const QString& state, const QString& label, qint64 milliseconds) {
    // Nothing is written at the moment of the press; the line appears only in the summary.
    busy_.append(QStringLiteral("%1 ms  %2: %3").arg(milliseconds).arg(state, label));
}

void CrawlReport::unfit(const QString& state, const QString& finding, const QString& expected) {
    if (expected.isEmpty()) {
        unfit_.append(QStringLiteral("%1: %2").arg(state, finding));
        fault(state, QStringLiteral("text does not fit: ") + finding);
        return;
    }
    unfit_.append(QStringLiteral("%1: %2 -- expected: %3").arg(state, finding, expected));
    write(QStringLiteral("  unfit, expected: %1 -- %2").arg(finding, expected));
}

// A journey that breaks off inside a state does not get here, so that state has no line among the
// counts.
void CrawlReport::endState() {
    counts_.append(QStringLiteral("%1: %2 controls pressed").arg(state_).arg(pressedInState_));
    std::printf("vg-crawl: %s: %d controls pressed\n", qPrintable(state_), pressedInState_);
    std::fflush(stdout);
}

int CrawlReport::finish() {
    write(QString());
    write(QStringLiteral("== Controls pressed per state"));
    for (const QString& line : counts_)
        write(QStringLiteral("  ") + line);
    write(QStringLiteral("== Presses that kept the UI thread busy over 500 ms (a figure)"));
    if (busy_.isEmpty())
        write(QStringLiteral("  none"));
    for (const QString& line : busy_)
        write(QStringLiteral("  ") + line);
    write(QStringLiteral("== Texts that do not fit their room (state/language)"));
    if (unfit_.isEmpty())
        write(QStringLiteral("  none"));
    for (const QString& line : unfit_)
        write(QStringLiteral("  ") + line);
    write(QStringLiteral("== Faults"));
    if (faults_.isEmpty())
        write(QStringLiteral("  none"));
    for (const QString& line : faults_)
        write(QStringLiteral("  ") + line);
    // Said again at the end, where a log cut short in its middle still shows them.
    for (const QString& line : faults_)
        std::fprintf(stderr, "vg-crawl: %s\n", qPrintable(line));
    // The result is 0 when no fault was recorded; unfitting texts count only where unfit() made
    // them faults.
    return static_cast<int>(faults_.size());
}

}  // namespace vg::crawl
