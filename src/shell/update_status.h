#pragma once

#include <QObject>
#include <QString>

namespace vg {

// What the recording page and the version line need to know of the forced-update check: the
// running version, whether it may still be used, and the newest recommended version. The
// check's provider implements it (or is adapted to it); changed() follows its result.
class UpdateStatus : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    virtual bool isUpdateRequired() const = 0;
    // The running version without the build number ("2.8.0").
    virtual QString currentVersion() const = 0;
    // "2.8.0 (77)".
    virtual QString currentVersionWithBuild() const = 0;
    virtual QString latestRecommendedVersion() const = 0;
    // Opens the download page in the browser.
    virtual void launchAppOrPlayStore() = 0;

  signals:
    void changed();
};

// The status of a build that knows no version record: never required.
class FixedUpdateStatus final : public UpdateStatus {
  public:
    FixedUpdateStatus(QString version, QString build, QObject* parent = nullptr)
        : UpdateStatus(parent), version_(std::move(version)), build_(std::move(build)) {}

    bool isUpdateRequired() const override { return false; }
    QString currentVersion() const override { return version_; }
    QString currentVersionWithBuild() const override {
        return version_ + QStringLiteral(" (") + build_ + QStringLiteral(")");
    }
    QString latestRecommendedVersion() const override { return version_; }
    void launchAppOrPlayStore() override {}

  private:
    QString version_;
    QString build_;
};

}  // namespace vg
