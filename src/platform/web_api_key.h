#pragma once

#include <QString>

namespace vg {

// The cloud project's web API key for this run: set once at start-up from the build settings;
// the sign-in and token-refresh requests append it to their URLs.
class WebApiKey {
  public:
    static void set(const QString& key) { value_() = key; }
    static const QString& value() { return value_(); }

  private:
    static QString& value_() {
        static QString key;
        return key;
    }
};

}  // namespace vg
