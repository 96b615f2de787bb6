#pragma once

#include <QHash>

#include "platform/credential_store.h"

namespace vg {

// Credentials held in memory for this run only (headless runs and tests); nothing reaches a
// disk. The texts are kept until removed or until the store goes.
class MemoryCredentialStore final : public CredentialStore {
  public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<> write(QString name, QString value) override;
    QCoro::Task<> remove(QString name) override;

    // Entries held right now (for tests).
    qsizetype size() const { return entries_.size(); }

  private:
    QHash<QString, QString> entries_;
};

}  // namespace vg
