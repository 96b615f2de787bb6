/*
 * Stores serial numbers and calibrations as rows that are added and not changed here. Each keeps
 * the received JSON as text, beside the columns that the searches need. The order of entry is
 * given by seq, which lets one method list the newest first and another find the latest weight of
 * each channel. Access rights and repeated calls are the caller's concern.
 */
#include "vg-cloud/registry_table.h"

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

bool RegistryTable::hasSerialNumber(const QString& serialNumber) const {
    // The device type plays no part: a serial number recorded for one type is taken for all of
    // them.
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT 1 FROM serial_numbers WHERE serial_number = ?"),
                   {serialNumber});
    return query.next();
}

void RegistryTable::addSerialNumber(const QString& serialNumber, const QString& deviceType,
                                    const QByteArray& row) {
    // A plain INSERT, with no replacing of an earlier row; recordSerialNumber asks hasSerialNumber
    // first, within the same transaction.
    SqlQuery(store_.database(),
             QStringLiteral("INSERT INTO serial_numbers (serial_number, device_type, row) "
                            "VALUES (?, ?, ?)"),
             {serialNumber, deviceType, QString::fromUtf8(row)});
}

QList<QByteArray> RegistryTable::newestSerialNumbers(const QString& deviceType, int limit) const {
    // Descending seq is what makes LIMIT keep the newest rows; ascending order would return the
    // oldest.
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT row FROM serial_numbers WHERE device_type = ? "
                                  "ORDER BY seq DESC LIMIT ?"),
                   {deviceType, limit});
    QList<QByteArray> rows;
    while (query.next()) {
        rows.append(query.value(0).toString().toUtf8());
    }
    return rows;
}

void RegistryTable::addCalibration(const QString& serialNumber, const QString& deviceType,
                                   int channel, double referenceWeight, const QByteArray& row) {
    SqlQuery(store_.database(),
             QStringLiteral("INSERT INTO calibrations (serial_number, device_type, channel, "
                            "reference_weight, row) VALUES (?, ?, ?, ?, ?)"),
             {serialNumber, deviceType, channel, referenceWeight, QString::fromUtf8(row)});
}

std::map<int, double> RegistryTable::latestReferenceWeights(const QString& serialNumber,
                                                            const QString& deviceType) const {
    // Ascending order is needed, since the loop lets later rows overwrite earlier ones.
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT channel, reference_weight FROM calibrations WHERE "
                                  "serial_number = ? AND device_type = ? ORDER BY seq"),
                   {serialNumber, deviceType});
    std::map<int, double> latest;
    while (query.next()) {
        // Rows (0, 5.0), (1, 4.0), (0, 0.0) leave channel 0 at 0.0 and channel 1 at 4.0, so a
        // later zero does hide an earlier good weight. A channel never calibrated has no entry.
        latest[query.value(0).toInt()] = query.value(1).toDouble();
    }
    return latest;
}

QList<QByteArray> RegistryTable::calibrationRows() const {
    // Covers every device and channel, oldest first, including calibrations that later ones have
    // superseded.
    SqlQuery query(store_.database(), QStringLiteral("SELECT row FROM calibrations ORDER BY seq"));
    QList<QByteArray> rows;
    while (query.next()) {
        rows.append(query.value(0).toString().toUtf8());
    }
    return rows;
}

}  // namespace vg::cloud
