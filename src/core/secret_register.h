#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vg {

// The secrets the process holds right now (tokens of the signed-in session, keys), so that no
// log line or crash report carries one. Whoever holds a secret adds it while holding it and
// removes it when letting it go; scrub() replaces every registered secret, the values of
// "auth=" and "key=" query parameters and the token after "Bearer " by "[redacted]".
//
// Process-wide and safe to call from worker threads: the debug log scrubs every line it writes.
class SecretRegister {
  public:
    static constexpr std::string_view redacted = "[redacted]";

    // Registers a secret; empty texts are ignored. A secret added twice needs two removes.
    static void add(std::string_view secret);
    static void remove(std::string_view secret);
    // Forgets every secret (tests start from none).
    static void clear();
    static bool holds(std::string_view secret);

    // The text with every secret and credential value replaced.
    static std::string scrub(std::string_view text);

  private:
    static std::mutex& mutex();
    static std::map<std::string, int, std::less<>>& secrets();
};

}  // namespace vg
