// Running external programs: arguments without a shell, the working directory, output as it
// arrives, exit codes, start failures and the time-out that kills on the injected clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/failure.h"
#include "platform/process_runner.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/running_task.h"
#include "support/tool_standin.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::RunningTask;
using test::ToolStandin;

// The runner takes the clock by construction, so the clock has to be declared before it. Time-outs
// follow that clock, while the started programs run in real time; the tests therefore advance the
// one and wait for the other.
class ProcessRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::qtApplication();
        ASSERT_TRUE(folder_.isValid());
    }

    QString path(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
    test::ManualClock clock_;
    ProcessRunner runner_{clock_};
};

TEST_F(ProcessRunnerTest, PassesArgumentsVerbatimInTheWorkingDirectory) {
    ToolStandin tool(path("tool/flasher"));
    // One scripted call writes to both streams and ends with 3. A non-zero exit code is part of a
    // normal result, not a failure of the task.
    tool.script(
        {{{"output", {{{"stdout", "out text"}}, {{"stderr", "err text"}}}}, {"exitCode", 3}}});
    QDir().mkpath(path("work"));
    // Shell syntax stays plain text: no shell ever sees these arguments.
    const QStringList args{"--port", "COM 5", "; rm -rf /", "$(id)", "*", "'quoted'", ""};
    RunningTask<ProcessResult> run(
        runner_.run({.program = tool.path(), .arguments = args, .workingDirectory = path("work")}));
    ASSERT_TRUE(run.waitUntilDone());
    const ProcessResult& result = run.value();
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, "out text");
    EXPECT_EQ(result.standardError, "err text");
    ASSERT_EQ(tool.calls().size(), 1u);
    // Comparing the whole list also covers the space in "COM 5", which must not split it, and the
    // empty last argument, which must not get lost.
    EXPECT_EQ(tool.calls()[0].args, args);
    // The path is made canonical because the temporary folder may lie behind a symbolic link,
    // whereas the program sees the resolved folder.
    EXPECT_EQ(tool.calls()[0].cwd, QDir(path("work")).canonicalPath());
}

TEST_F(ProcessRunnerTest, HandsOnOutputBeforeTheProgramEndsAndKillsItAtTheTimeOut) {
    ToolStandin tool(path("hanger"));
    tool.script({{{"output", {{{"stdout", "Connecting..."}}, {{"stderr", "warming up"}}}},
                  {"hang", true}}});
    QString seenOut;
    QString seenErr;
    ProcessRequest request{
        .program = tool.path(), .workingDirectory = folder_.path(), .timeout = 300s};
    // The handlers append, since output may arrive in several pieces cut at any point.
    request.onStandardOutput = [&](const QString& piece) { seenOut += piece; };
    request.onStandardError = [&](const QString& piece) { seenErr += piece; };
    RunningTask<ProcessResult> run(runner_.run(request));

    // This waits in real time for the program's output. The injected clock stands still meanwhile,
    // so a slow start cannot use up the time limit.
    ASSERT_TRUE(test::waitUntil([&] { return seenOut == "Connecting..." && !seenErr.isEmpty(); }));
    EXPECT_FALSE(run.isDone());
    // At 299 of 300 seconds the run must go on. The 200 ms of real waiting give a kill that comes
    // too early the chance to show.
    clock_.advance(299s);
    EXPECT_FALSE(run.waitUntilDone(200ms));

    clock_.advance(1s);
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_TRUE(run.value().timedOut);
    // A killed program has no exit code of its own, so -1 is reported beside timedOut. What it
    // wrote before the kill is still in the result.
    EXPECT_EQ(run.value().exitCode, -1);
    EXPECT_EQ(run.value().standardOutput, "Connecting...");
    EXPECT_FALSE(test::processIsAlive(tool.calls().at(0).pid));
}

TEST_F(ProcessRunnerTest, TheTimeOutStillKillsWhenNobodyAwaitsTheRunAnyMore) {
    ToolStandin tool(path("hanger"));
    tool.script({{{"hang", true}}});
    long long pid = 0;
    {
        // The task lives only in this block. The block waits for the recorded call first, because
        // the process id is known only once the program has started.
        RunningTask<ProcessResult> run(runner_.run(
            {.program = tool.path(), .workingDirectory = folder_.path(), .timeout = 5s}));
        ASSERT_TRUE(test::waitUntil([&] { return !tool.calls().empty(); }));
        pid = tool.calls()[0].pid;
    }
    // Dropping the task does not end the program; the time limit, still counting, does so at 5
    // seconds. No task is left to wait on, so the end is seen by polling the process id.
    EXPECT_TRUE(test::processIsAlive(pid));
    clock_.advance(5s);
    EXPECT_TRUE(test::waitUntil([&] { return !test::processIsAlive(pid); }));
}

TEST_F(ProcessRunnerTest, MalformedOutputBytesAreReplaced) {
    ToolStandin broken(path("broken"));
    // "A", a byte that is no UTF-8, then "B".
    broken.script({{{"output", {{{"stdoutHex", "41ff42"}}}}}});
    RunningTask<ProcessResult> run(
        runner_.run({.program = broken.path(), .workingDirectory = folder_.path()}));
    ASSERT_TRUE(run.waitUntilDone());
    // Three bytes give three characters: the bad one becomes U+FFFD, and its neighbours stay as
    // they are.
    EXPECT_EQ(run.value().standardOutput, QString("A") + QChar(0xFFFD) + "B");
}

TEST_F(ProcessRunnerTest, AFailingOutputHandlerDoesNotStopTheRun) {
    ToolStandin tool(path("talker"));
    tool.script({{{"output", {{{"stdout", "line"}}}}, {"exitCode", 0}}});
    ProcessRequest request{.program = tool.path(), .workingDirectory = folder_.path()};
    // The exception must stay inside the runner: the task still succeeds, with the exit code and
    // the full collected output.
    request.onStandardOutput = [](const QString&) { throw Failure("handler broke"); };
    RunningTask<ProcessResult> run(runner_.run(request));
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_EQ(run.value().exitCode, 0);
    EXPECT_EQ(run.value().standardOutput, "line");
}

TEST_F(ProcessRunnerTest, RefusesRelativeProgramsAndReportsStartFailures) {
    // The refusal arrives as the task's error, so a caller sees it when awaiting the run, just
    // like a failed start.
    RunningTask<ProcessResult> relative(
        runner_.run({.program = "tools/esptool", .workingDirectory = folder_.path()}));
    ASSERT_TRUE(relative.waitUntilDone());
    EXPECT_EQ(relative.errorText(), "Exception: Program path is not absolute: tools/esptool");

    RunningTask<ProcessResult> missing(
        runner_.run({.program = path("nothing-here"), .workingDirectory = folder_.path()}));
    ASSERT_TRUE(missing.waitUntilDone());
    EXPECT_TRUE(missing.failed());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The reason after the path is left open.
    EXPECT_EQ(missing.errorText().rfind(
                  "Exception: Failed to start " + path("nothing-here").toStdString(), 0),
              0u)
        << missing.errorText();
}

}  // namespace
}  // namespace vg
