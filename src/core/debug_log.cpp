/*
 * Scrubs each log line and hands it to the current sink, or to standard error when none is set.
 * The sink is shared by the whole process and runs with its mutex held, so a sink must not log or
 * call setSink itself. Each Capture puts back the sink it replaced, so nested captures must end in
 * reverse order.
 */
#include "core/debug_log.h"

#include <cstdio>

#include "core/secret_register.h"

namespace vg {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

DebugLog::Sink& currentSink() {
    static DebugLog::Sink sink;
    return sink;
}

}  // namespace

void DebugLog::write(std::string_view text) {
    // No secret the process holds ever reaches a log line.
    const std::string line = SecretRegister::scrub(text);
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void DebugLog::write(std::string_view component, std::string_view message) {
    std::string line;
    line.reserve(component.size() + message.size() + 3);
    line.append("[").append(component).append("] ").append(message);
    write(line);
}

DebugLog::Sink DebugLog::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

DebugLog::Capture::Capture() {
    previous_ = setSink([this](std::string_view line) {
        // The sink mutex is already held here; lines() and contains() take only this one, so the
        // lock order cannot invert.
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
}

DebugLog::Capture::~Capture() {
    // Waits for the sink mutex, so no write is still inside the lambda when the members are
    // destroyed.
    setSink(std::move(previous_));
}

std::vector<std::string> DebugLog::Capture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool DebugLog::Capture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace vg
