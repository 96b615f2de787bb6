/*
 * Keeps accounts and refresh grants with one SQL statement per call on the store's connection, so
 * a call takes part in whatever transaction is open there. Values are bound to placeholders, not
 * pasted into the SQL. A lookup without a match gives nullopt.
 */
#include "vg-cloud/account_table.h"

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

namespace {

// Reads columns by position, so a query passed here must select uid, email, password_hash and
// disabled in that order. One next() is enough: uid is the primary key and email is unique.
std::optional<Account> accountOf(SqlQuery& query) {
    if (!query.next()) {
        return std::nullopt;
    }
    return Account{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                   query.value(3).toBool()};
}

}  // namespace

std::optional<Account> AccountTable::byUid(const QString& uid) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT uid, email, password_hash, disabled FROM accounts "
                                  "WHERE uid = ?"),
                   {uid});
    return accountOf(query);
}

std::optional<Account> AccountTable::byEmail(const QString& email) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT uid, email, password_hash, disabled FROM accounts "
                                  "WHERE email = ?"),
                   {email.toLower()});
    return accountOf(query);
}

// Lower-cases the e-mail as byEmail does, since SQLite's = compares text by case. REPLACE removes
// a row that clashes on uid or on email, so a new uid with an e-mail already stored displaces that
// e-mail's earlier account.
void AccountTable::put(const Account& account) {
    SqlQuery(store_.database(),
             QStringLiteral("INSERT OR REPLACE INTO accounts (uid, email, password_hash, disabled) "
                            "VALUES (?, ?, ?, ?)"),
             {account.uid, account.email.toLower(), account.passwordHash, account.disabled});
}

void AccountTable::setDisabled(const QString& uid, bool disabled) {
    SqlQuery(store_.database(), QStringLiteral("UPDATE accounts SET disabled = ? WHERE uid = ?"),
             {disabled, uid});
}

void AccountTable::remove(const QString& uid) {
    SqlQuery(store_.database(), QStringLiteral("DELETE FROM accounts WHERE uid = ?"), {uid});
}

void AccountTable::putRefreshGrant(const QByteArray& tokenHash, const RefreshGrant& grant) {
    SqlQuery(store_.database(),
             QStringLiteral("INSERT OR REPLACE INTO refresh_tokens (token_hash, uid, expires_at) "
                            "VALUES (?, ?, ?)"),
             {tokenHash, grant.uid, grant.expiresAt});
}

// An expired grant is still returned, with its expiresAt; no time is compared here.
std::optional<RefreshGrant> AccountTable::refreshGrant(const QByteArray& tokenHash) const {
    SqlQuery query(
        store_.database(),
        QStringLiteral("SELECT uid, expires_at FROM refresh_tokens WHERE token_hash = ?"),
        {tokenHash});
    if (!query.next()) {
        return std::nullopt;
    }
    return RefreshGrant{query.value(0).toString(), query.value(1).toLongLong()};
}

}  // namespace vg::cloud
