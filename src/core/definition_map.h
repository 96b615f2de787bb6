#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg {

// Definitions keyed by text in document order (metric and annotation definitions, phrase
// tables). Keys are unique: setting a key that is already present replaces its value in
// place, as a later member of the same name does in a JSON object.
template <typename Definition>
class DefinitionMap {
  public:
    using Entry = std::pair<std::string, Definition>;

    void set(std::string key, Definition definition) {
        if (const auto it = index_.find(key); it != index_.end()) {
            entries_[it->second].second = std::move(definition);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(definition));
    }

    // The definition of `key`, or nullptr.
    const Definition* find(std::string_view key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Entries in document order.
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace vg
