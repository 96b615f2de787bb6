#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "vg-cloud/cloud_error.h"

namespace vg::cloud {

// A prepared statement with its bound values, run at once; a failure becomes a CloudError
// with SQLite's message. Values are always bound, never written into the statement text.
class SqlQuery {
  public:
    SqlQuery(const QSqlDatabase& database, const QString& statement,
             std::initializer_list<QVariant> values = {})
        : query_(database) {
        query_.setForwardOnly(true);
        if (!query_.prepare(statement)) {
            fail(statement);
        }
        for (const QVariant& value : values) {
            query_.addBindValue(value);
        }
        if (!query_.exec()) {
            fail(statement);
        }
    }

    bool next() { return query_.next(); }
    QVariant value(int column) const { return query_.value(column); }
    int rowsAffected() const { return query_.numRowsAffected(); }

  private:
    [[noreturn]] void fail(const QString& statement) const {
        throw CloudError(
            ("database statement failed: " + statement + ": " + query_.lastError().text())
                .toStdString());
    }

    QSqlQuery query_;
};

}  // namespace vg::cloud
