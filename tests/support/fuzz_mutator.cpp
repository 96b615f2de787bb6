/*
 * Damages valid inputs at random and counts how a reader takes them. Every random choice goes
 * through below(), which draws from the one generator, so a case repeats only when the same calls
 * come in the same order from the same seed. The text edits build on byte(), while damageTree()
 * works on parsed JSON. FuzzOutcomes runs the reader, and expectBothPaths() belongs after the last
 * case, when both counters are complete.
 */
#include "support/fuzz_mutator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <typeinfo>
#include <vector>

#include "core/errors.h"

namespace vg::test {
namespace {

void collect(FuzzMutator::Json& node, std::vector<FuzzMutator::Json*>& nodes) {
    nodes.push_back(&node);
    if (node.is_structured()) {
        for (FuzzMutator::Json& child : node)
            collect(child, nodes);
    }
}

}  // namespace

// Both ends of the distribution are included, hence n - 1; n = 0 would wrap to the largest size_t.
std::size_t FuzzMutator::below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
}

char FuzzMutator::byte(std::string_view alphabet) {
    if (below(4) == 0)
        return static_cast<char>(below(256));
    // Needs a non-empty alphabet, as below() cannot take 0.
    return alphabet[below(alphabet.size())];
}

std::string FuzzMutator::randomText(std::string_view alphabet, std::size_t maxLength) {
    std::string text(below(maxLength + 1), '\0');
    for (char& c : text)
        c = byte(alphabet);
    return text;
}

std::string FuzzMutator::truncated(const std::string& text) {
    return text.substr(0, below(text.size() + 1));
}

std::string FuzzMutator::mutated(std::string text, std::string_view alphabet) {
    const std::size_t edits = 1 + below(8);
    for (std::size_t i = 0; i < edits; ++i) {
        // The position may equal the size: an insertion then appends, while a replacement or
        // deletion does nothing, so the text can come back unchanged.
        const std::size_t at = below(text.size() + 1);
        switch (below(3)) {
            case 0:
                if (at < text.size())
                    text[at] = byte(alphabet);
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte(alphabet));
                break;
            default:
                if (at < text.size())
                    text.erase(at, 1 + below(4));
                break;
        }
    }
    return text;
}

void FuzzMutator::damageTree(Json& root, std::span<const Json> replacements) {
    std::vector<Json*> nodes;
    collect(root, nodes);
    // The root is in the list too, so the list is never empty and the whole document may be
    // replaced.
    Json* node = nodes[below(nodes.size())];
    if (node->is_object() && !node->empty() && below(3) == 0) {
        auto it = node->begin();
        std::advance(it, static_cast<std::ptrdiff_t>(below(node->size())));
        node->erase(it);
        return;
    }
    *node = replacements[below(replacements.size())];
}

std::string printable(std::string_view input, std::size_t limit) {
    std::string text;
    // As unsigned char, byte 0x80 prints as \x80; a negative char would be widened to ffffff80.
    for (unsigned char c : input.substr(0, limit)) {
        if (c >= 0x20 && c < 0x7f) {
            text.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text.append(escaped);
        }
    }
    return text;
}

void FuzzOutcomes::expectClean(const std::function<void()>& reader, std::string_view input) {
    expectClean(reader, [input] { return printable(input); });
}

void FuzzOutcomes::expectClean(const std::function<void()>& reader,
                               const std::function<std::string()>& describeInput) {
    try {
        reader();
        ++read;
    } catch (const TypeError&) {
        ++refused;
    } catch (const FormatError&) {
        ++refused;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected " << typeid(error).name() << ": " << error.what()
                      << "\ninput: " << describeInput();
    }
}

void FuzzOutcomes::expectBothPaths(int cases) const {
    // Integer division: 100 cases need at least 6 of each, and fewer than 20 need one.
    EXPECT_GT(read, cases / 20) << "read " << read << ", refused " << refused;
    EXPECT_GT(refused, cases / 20) << "read " << read << ", refused " << refused;
}

}  // namespace vg::test
