#include "device/serial_number.h"

#include <charconv>
#include <optional>

#include "core/text.h"

namespace vg {
namespace {

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a serial from left to right; every take… consumes what it matched.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    // Between min and max characters of the class (greedy); none when fewer than min.
    template <typename Pred>
    std::optional<std::string_view> take(Pred pred, std::size_t min, std::size_t max) {
        std::size_t n = 0;
        while (n < rest_.size() && n < max && pred(rest_[n]))
            ++n;
        if (n < min)
            return std::nullopt;
        const std::string_view taken = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return taken;
    }
    bool take(char c) {
        if (rest_.empty() || rest_.front() != c)
            return false;
        rest_.remove_prefix(1);
        return true;
    }
    bool atEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

constexpr std::size_t kAny = std::string_view::npos;

// The revision digits; a revision too large for an int counts as none.
int toRevision(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

// "GR-R020125-0001": two-letter prefix, R, two-digit revision, MMYY date code, 2–4 digit
// counter.
std::optional<int> dateCodeFormRevision(std::string_view text) {
    Cursor c(text);
    if (!c.take(isUpper, 2, 2) || !c.take('-') || !c.take('R'))
        return std::nullopt;
    const auto revision = c.take(isDigit, 2, 2);
    if (!revision || !c.take(isDigit, 4, 4) || !c.take('-') || !c.take(isDigit, 2, 4) || !c.atEnd())
        return std::nullopt;
    return toRevision(*revision);
}

// "CABLE-R3B1-0125-0042": prefix, R revision, B board, date code, 2–4 digit counter.
std::optional<int> boardFormRevision(std::string_view text) {
    Cursor c(text);
    if (!c.take(isUpper, 1, kAny) || !c.take('-') || !c.take('R'))
        return std::nullopt;
    const auto revision = c.take(isDigit, 1, kAny);
    if (!revision || !c.take('B') || !c.take(isDigit, 1, kAny) || !c.take('-') ||
        !c.take(isDigit, 4, 4) || !c.take('-') || !c.take(isDigit, 2, 4) || !c.atEnd())
        return std::nullopt;
    return toRevision(*revision);
}

}  // namespace

SerialNumber SerialNumber::parse(std::string_view text) {
    const std::string_view bare = trimmed(text);
    int revision = 0;
    if (bare.find('-') != std::string_view::npos) {
        if (auto r = dateCodeFormRevision(bare))
            revision = *r;
        else if (auto r2 = boardFormRevision(bare))
            revision = *r2;
    }
    return SerialNumber(std::string(bare), revision);
}

}  // namespace vg
