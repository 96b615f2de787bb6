#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg {

// Text keys with text values in the order the keys were first added: the athlete attributes
// and custom fields of the info sheet, which the workbooks list in the order the user sees
// them. Setting a key that is already held replaces its value in place. The maps hold a few
// dozen entries, so a plain list with linear look-up serves.
class OrderedTextMap {
  public:
    using Entry = std::pair<std::string, std::string>;

    OrderedTextMap() = default;
    // A repeated key keeps its first place and takes the later value.
    OrderedTextMap(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries)
            insert_or_assign(entry.first, entry.second);
    }

    // Adds the key at the end, or replaces the value of the held key where it stands.
    void insert_or_assign(std::string key, std::string value) {
        if (Entry* entry = findEntry(key)) {
            entry->second = std::move(value);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }
    // The value of the key; a key not held is added at the end with an empty value.
    std::string& operator[](std::string_view key) {
        if (Entry* entry = findEntry(key))
            return entry->second;
        return entries_.emplace_back(std::string(key), std::string()).second;
    }
    // The value of the key, or nullptr.
    const std::string* find(std::string_view key) const {
        const auto it = std::ranges::find(entries_, key, &Entry::first);
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // False when the key was not held; the others keep their order.
    bool erase(std::string_view key) {
        return std::erase_if(entries_, [key](const Entry& entry) { return entry.first == key; }) >
               0;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Equal when the same entries stand in the same order.
    friend bool operator==(const OrderedTextMap&, const OrderedTextMap&) = default;

  private:
    Entry* findEntry(std::string_view key) {
        const auto it = std::ranges::find(entries_, key, &Entry::first);
        return it == entries_.end() ? nullptr : &*it;
    }

    std::vector<Entry> entries_;
};

}  // namespace vg
