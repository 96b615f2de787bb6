/*
 * Keeps a preferences store over one temporary folder and reads or writes its backing file
 * directly. Both restart() and stored() flush first, so that the file holds what was set before
 * anyone reads it.
 */
#include "support/preferences_folder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace vg::test {

PreferencesFolder::PreferencesFolder() {
    restart();
}

void PreferencesFolder::restart() {
    // False only on the call from the constructor, when there is no earlier access point to flush.
    if (preferences_)
        preferences_->flush();
    preferences_ = std::make_unique<SafeSharedPreferences>(dir_.path(), clock_);
}

void PreferencesFolder::writeFile(const QJsonObject& content) {
    QFile file(QDir(dir_.path()).filePath(PreferencesStore::fileName));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(content).toJson());
}

QJsonObject PreferencesFolder::stored() {
    preferences_->flush();
    QFile file(QDir(dir_.path()).filePath(PreferencesStore::fileName));
    // A file that cannot be opened reads as an empty object, the same as one that is not valid
    // JSON.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace vg::test
