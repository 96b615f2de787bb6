#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vg {

// The one debug-log output of the system: plain lines, most with a bracketed component
// prefix ("[TagsProvider] loaded 3 tags"). Lines go to standard error unless a sink is set;
// tests capture them with DebugLog::Capture. Safe to call from worker threads. Every line is
// scrubbed of the secrets in the SecretRegister before it reaches the sink.
class DebugLog {
  public:
    using Sink = std::function<void(std::string_view line)>;

    static void write(std::string_view line);
    // Writes "[component] message".
    static void write(std::string_view component, std::string_view message);

    // Replaces the sink (an empty sink restores standard error) and returns the previous one.
    static Sink setSink(Sink sink);

    // Collects every line written while it lives; restores the previous sink afterwards.
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;
        bool contains(std::string_view fragment) const;

      private:
        mutable std::mutex mutex_;
        std::vector<std::string> lines_;
        Sink previous_;
    };
};

}  // namespace vg
