/*
 * Reduces UUID texts to one comparable form, so that matches() is a plain string comparison of two
 * short forms.
 */
#include "device/ble/ble_uuid.h"

namespace vg {
namespace {

constexpr auto kBaseSuffix = "-0000-1000-8000-00805f9b34fb";

}  // namespace

QString BleUuid::shortForm(const QString& uuid) {
    QString text = uuid.trimmed().toLower();
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    // Removed before the length tests below, so "0x0000180A" also ends as "180a".
    if (text.startsWith(QLatin1String("0x")))
        text = text.mid(2);
    // A 32-bit form "0000180a" of a 16-bit UUID.
    if (text.size() == 8 && text.startsWith(QLatin1String("0000")))
        text = text.mid(4);
    // The length of 36 is the dashed 128-bit form, whose characters 4 to 7 are the short UUID.
    if (text.size() == 36 && text.startsWith(QLatin1String("0000")) &&
        text.endsWith(QLatin1String(kBaseSuffix)))
        text = text.mid(4, 4);
    return text;
}

bool BleUuid::matches(const QString& a, const QString& b) {
    return shortForm(a) == shortForm(b);
}

}  // namespace vg
