#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>

namespace vg::cloud {

class CloudStore;

// The manufacturing registry: recorded serial numbers and channel calibrations. Rows are kept
// as the JSON text they arrived in (their key order, reals such as 32768.0 as written).
class RegistryTable {
  public:
    explicit RegistryTable(CloudStore& store) : store_(store) {}

    bool hasSerialNumber(const QString& serialNumber) const;
    void addSerialNumber(const QString& serialNumber, const QString& deviceType,
                         const QByteArray& row);
    // The rows of a device type, newest first, at most `limit`.
    QList<QByteArray> newestSerialNumbers(const QString& deviceType, int limit) const;

    void addCalibration(const QString& serialNumber, const QString& deviceType, int channel,
                        double referenceWeight, const QByteArray& row);
    // Per channel, the reference weight of its latest record.
    std::map<int, double> latestReferenceWeights(const QString& serialNumber,
                                                 const QString& deviceType) const;
    // Every calibration row in the order received.
    QList<QByteArray> calibrationRows() const;

  private:
    CloudStore& store_;
};

}  // namespace vg::cloud
