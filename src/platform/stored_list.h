#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/preferences_store.h"

namespace vg {

// What a stored list held: the items its owner reads, in stored order, and the items it cannot
// read, as they are, in stored order.
template <typename T>
struct StoredItems {
    std::vector<T> items;
    QJsonArray unreadable;
};

namespace stored_list {

// Writes `texts` under `key` after `unreadable`; with nothing at all to write, removes the key
// when `removeWhenEmpty`, else stores an empty list.
void write(PreferencesStore& store, const QString& key, QJsonArray unreadable,
           const QStringList& texts, bool removeWhenEmpty);
// Says in the debug log that the list under `key` holds `count` items that cannot be read.
void logUnreadable(const QString& key, qsizetype count);

}  // namespace stored_list

// A list of texts kept in the preferences store under one key, read and written item by item.
// Every stored list goes through this, so that one bad item never costs the others:
// - an item its owner cannot read (a number, an object, null, a nested list, or a text that
//   `decode` refuses or throws on) is left out of what the owner gets, and the readable ones
//   load in their stored order;
// - a value that is not a list counts as the list's one item: a text is a list of that text, any
//   other value one item that cannot be read;
// - a write keeps the stored items that cannot be read, as they are, before the owner's texts,
//   and replaces every readable one. The items kept are those of the stored list, each once, so
//   writing never adds to them: the list grows only by the owner's own items.
template <typename T>
class StoredList {
  public:
    // The owner's item of a text, none for a text it cannot read.
    using Decode = std::function<std::optional<T>(const QString& text)>;
    // Whether a write that leaves no item at all removes the key or stores an empty list.
    enum class WhenEmpty { storeEmpty, remove };

    StoredList(QString key, Decode decode, WhenEmpty whenEmpty = WhenEmpty::storeEmpty)
        : key_(std::move(key)), decode_(std::move(decode)), whenEmpty_(whenEmpty) {}

    const QString& key() const { return key_; }

    // None when the key is absent. Never throws; unreadable items are logged.
    std::optional<StoredItems<T>> read(const PreferencesStore& store) const {
        std::optional<StoredItems<T>> stored = split(store);
        if (stored)
            stored_list::logUnreadable(key_, stored->unreadable.size());
        return stored;
    }

    // Stores `texts` in place of the readable items, after the items that cannot be read.
    void write(PreferencesStore& store, const QStringList& texts) const {
        QJsonArray unreadable;
        if (std::optional<StoredItems<T>> stored = split(store))
            unreadable = std::move(stored->unreadable);
        stored_list::write(store, key_, std::move(unreadable), texts,
                           whenEmpty_ == WhenEmpty::remove);
    }

  private:
    std::optional<StoredItems<T>> split(const PreferencesStore& store) const {
        const std::optional<QJsonArray> stored = store.getListItems(key_);
        if (!stored)
            return std::nullopt;
        StoredItems<T> items;
        for (const QJsonValue& item : *stored) {
            std::optional<T> decoded = item.isString() ? decodeText(item.toString()) : std::nullopt;
            if (decoded)
                items.items.push_back(std::move(*decoded));
            else
                items.unreadable.append(item);
        }
        return items;
    }

    std::optional<T> decodeText(const QString& text) const {
        try {
            return decode_(text);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    QString key_;
    Decode decode_;
    WhenEmpty whenEmpty_;
};

// A stored list whose every text is an item as it stands (metric keys, tag ids).
inline StoredList<QString> storedTexts(QString key) {
    return StoredList<QString>(std::move(key),
                               [](const QString& text) { return std::optional<QString>(text); });
}

// The texts of a stored list of texts; none when the key is absent.
inline std::optional<QStringList> readStoredTexts(const PreferencesStore& store,
                                                  const QString& key) {
    const std::optional<StoredItems<QString>> stored = storedTexts(key).read(store);
    if (!stored)
        return std::nullopt;
    return QStringList(stored->items.begin(), stored->items.end());
}

}  // namespace vg
