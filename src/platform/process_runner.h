#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace vg {

// Lets its holder end a running program early: stop() asks it to end (the terminate signal;
// on Windows, where terminating only posts a close message, it is killed). Nothing happens
// before the program started or after it ended.
class ProcessStopper {
  public:
    void stop() const {
        if (stop_)
            stop_();
    }

  private:
    friend class ProcessRunner;
    std::function<void()> stop_;
};

// One run of an external program.
struct ProcessRequest {
    // Absolute path of the program; it is started directly, never through a shell.
    QString program{};
    QStringList arguments{};
    // Absolute path of the folder the program runs in.
    QString workingDirectory{};
    // Kills the program when it runs longer (on the injected clock); zero means no limit.
    std::chrono::milliseconds timeout{0};
    // How both output streams are decoded; malformed bytes become U+FFFD.
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    // Called with every decoded piece of output as it arrives (pieces are not lines).
    std::function<void(const QString&)> onStandardOutput{};
    std::function<void(const QString&)> onStandardError{};
    // Set by the runner while the program runs; optional.
    std::shared_ptr<ProcessStopper> stopper{};
};

// How a run ended.
struct ProcessResult {
    // The program's exit code; -1 when it crashed or was killed.
    int exitCode = -1;
    // True when the time-out passed and the program was killed.
    bool timedOut = false;
    // Everything each stream gave, decoded.
    QString standardOutput;
    QString standardError;
};

// Starts external programs with an argument list and a working directory, hands their output
// on as it arrives and kills them when their time-out passes. A run goes on to its end (or its
// time-out) also when the task that awaited it has been dropped. The application's
// environment is passed on unchanged.
class ProcessRunner {
  public:
    explicit ProcessRunner(Clock& clock = Clock::system()) : clock_(clock) {}

    // Fails with Failure when the program path is not absolute or the program cannot be
    // started (the message names the program and the reason). A program that starts and
    // then fails is reported through the result's exit code.
    QCoro::Task<ProcessResult> run(ProcessRequest request);

  private:
    Clock& clock_;
};

}  // namespace vg
