/*
 * Holds the parts of writing and logging a stored list that do not depend on the item type, for
 * the StoredList template to call.
 */
#include "platform/stored_list.h"

#include "core/debug_log.h"

namespace vg::stored_list {

void write(PreferencesStore& store, const QString& key, QJsonArray unreadable,
           const QStringList& texts, bool removeWhenEmpty) {
    for (const QString& text : texts)
        unreadable.append(text);
    // Unreadable items count as content: with one of them and no texts, the key stays even when
    // removeWhenEmpty is set.
    if (unreadable.isEmpty() && removeWhenEmpty)
        store.remove(key);
    else
        store.setListItems(key, unreadable);
}

void logUnreadable(const QString& key, qsizetype count) {
    if (count == 0)
        return;
    DebugLog::write("PreferencesStore", "The list \"" + key.toStdString() + "\" holds " +
                                            std::to_string(count) +
                                            " items that cannot be read; they stay as they are");
}

}  // namespace vg::stored_list
