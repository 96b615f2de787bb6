/*
 * Remembers, in the table create_keys, which record a user's key led to, so that a repeated call
 * can be matched to the first. Both methods go by user and key together.
 */
#include "vg-cloud/create_key_table.h"

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

// A plain INSERT: it does not update a row already there for the same user and key.
void CreateKeyTable::put(const QString& uid, const QString& key, const Created& created) {
    SqlQuery(store_.database(),
             QStringLiteral("INSERT INTO create_keys (uid, key, function, organisation, record) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {uid, key, created.function, created.organisation, created.recordId});
}

std::optional<CreateKeyTable::Created> CreateKeyTable::created(const QString& uid,
                                                               const QString& key) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT function, organisation, record FROM create_keys WHERE "
                                  "uid = ? AND key = ?"),
                   {uid, key});
    if (!query.next()) {
        return std::nullopt;
    }
    // The columns must be selected in the order of Created's members, which are filled by
    // position.
    return Created{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

}  // namespace vg::cloud
