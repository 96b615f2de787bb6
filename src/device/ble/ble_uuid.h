#pragma once

#include <QString>

namespace vg {

// UUIDs of GATT services and characteristics as the device link compares them: lower-case
// text without braces, and 16-bit UUIDs (those of the Bluetooth base UUID
// 0000xxxx-0000-1000-8000-00805f9b34fb) by their four-digit short form.
class BleUuid {
  public:
    // "{0000180A-0000-1000-8000-00805F9B34FB}" → "180a", "2A24" → "2a24", a 128-bit UUID of
    // another base → its lower-case text without braces.
    static QString shortForm(const QString& uuid);
    // Whether two UUID texts name the same UUID.
    static bool matches(const QString& a, const QString& b);
};

}  // namespace vg
