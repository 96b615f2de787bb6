#include "labels/cp1252_text.h"

#include <QList>
#include <array>
#include <optional>

#include "core/debug_log.h"

namespace vg {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page has none. The other bytes
// above 0x7F are the Latin-1 characters of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of one printable character, or none (control characters have no glyph).
std::optional<unsigned char> byteOf(char32_t character) {
    if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string toCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    bool replaced = false;
    for (const char32_t character : text.toUcs4()) {
        if (const auto byte = byteOf(character)) {
            bytes.push_back(static_cast<char>(*byte));
        } else {
            bytes.push_back('?');
            replaced = true;
        }
    }
    if (replaced) {
        DebugLog::write("LabelPdf", "characters the label fonts lack were printed as \"?\" in: " +
                                        text.toStdString());
    }
    return bytes;
}

}  // namespace vg
