#include "platform/whole_file.h"

#include <QSaveFile>

namespace vg {

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The system's reason where it gave one; a write that only fell short has none.
        const QString reason = file.error() == QFileDevice::NoError
                                   ? QStringLiteral("only part of it could be written")
                                   : file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace vg
