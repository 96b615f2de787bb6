/*
 * Keeps a process-wide, counted set of secrets and replaces them in text. The public calls share
 * one map behind one mutex, so each locks before touching it. scrub() copies the held secrets
 * under the lock, then works on its own copy in two passes: first the registered secrets wherever
 * they occur, then whatever follows a credential marker, which also catches values nobody
 * registered.
 */
#include "core/secret_register.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vg {

namespace {

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Where a credential value ends: at the next parameter, a fragment, blank, quote or bracket.
bool endsValue(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("&#\"'<>;,)]}").find(c) != std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    // `at` must not exceed the text's size, or the unsigned subtraction wraps. Only the text is
    // lowered, so `word` has to be given in lower case.
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    }
    return true;
}

// The length of the credential marker at `at` ("auth=", "key=", "bearer "), or 0. A marker
// counts only at the start of a word, so "monkey=" is no key.
std::size_t markerAt(std::string_view text, std::size_t at) {
    // A hyphen joins words here, so "x-key=" is no marker, while an underscore does not: the
    // "key=" in "api_key=" is one.
    if (at > 0 && (isWordChar(text[at - 1]) || text[at - 1] == '-'))
        return 0;
    for (std::string_view marker : {"auth=", "key=", "bearer "}) {
        if (startsWithNoCase(text, at, marker))
            return marker.size();
    }
    return 0;
}

std::string replaceSecrets(std::string text, std::vector<std::string> secrets) {
    // Longest first, so a secret that contains another is replaced whole.
    std::ranges::sort(
        secrets, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // The search resumes behind the inserted mark, so a secret that also occurs inside the mark
    // cannot match there again and loop forever. An empty secret would match everywhere, which is
    // why add() turns it away.
    for (const std::string& secret : secrets) {
        for (std::size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + SecretRegister::redacted.size())) {
            text.replace(at, secret.size(), SecretRegister::redacted);
        }
    }
    return text;
}

std::string replaceCredentialValues(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t marker = markerAt(text, at);
        if (marker == 0) {
            out.push_back(text[at++]);
            continue;
        }
        out.append(text.substr(at, marker));
        at += marker;
        // "key=abc&x=1" becomes "key=[redacted]&x=1": the marker is copied as written and the
        // ending character is left for the next round. With no value behind the marker, nothing is
        // inserted.
        std::size_t end = at;
        while (end < text.size() && !endsValue(text[end]))
            ++end;
        if (end > at)
            out.append(SecretRegister::redacted);
        at = end;
    }
    return out;
}

}  // namespace

std::mutex& SecretRegister::mutex() {
    // Built on first use, so code running during static initialisation can already register
    // secrets.
    static std::mutex m;
    return m;
}

// Call with the mutex held. The transparent comparison lets lookups take a string_view without
// building a string.
std::map<std::string, int, std::less<>>& SecretRegister::secrets() {
    static std::map<std::string, int, std::less<>> held;
    return held;
}

void SecretRegister::add(std::string_view secret) {
    if (secret.empty())
        return;
    std::lock_guard lock(mutex());
    ++secrets()[std::string(secret)];
}

void SecretRegister::remove(std::string_view secret) {
    std::lock_guard lock(mutex());
    auto found = secrets().find(secret);
    // Each remove takes back one add and the entry goes with the last. Removing an unknown secret
    // does nothing.
    if (found != secrets().end() && --found->second <= 0)
        secrets().erase(found);
}

void SecretRegister::clear() {
    std::lock_guard lock(mutex());
    secrets().clear();
}

bool SecretRegister::holds(std::string_view secret) {
    std::lock_guard lock(mutex());
    return secrets().contains(secret);
}

std::string SecretRegister::scrub(std::string_view text) {
    // Copied so that the lock is not held during the text work.
    std::vector<std::string> held;
    {
        std::lock_guard lock(mutex());
        for (const auto& [secret, count] : secrets())
            held.push_back(secret);
    }
    return replaceCredentialValues(replaceSecrets(std::string(text), std::move(held)));
}

}  // namespace vg
