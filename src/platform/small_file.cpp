/*
 * Checks the file's metadata before opening it, then counts the bytes really read, since the file
 * can grow between the two steps.
 */
#include "platform/small_file.h"

#include <QFile>
#include <QFileInfo>

namespace vg {

namespace {

[[noreturn]] void refuse(const QString& reason) {
    throw SmallFileError(reason.toStdString());
}

QString tooLarge(qint64 largestFile) {
    return QStringLiteral("larger than %1 bytes").arg(largestFile);
}

}  // namespace

QByteArray readSmallFile(const QString& path, qint64 largestFile) {
    const QFileInfo info(path);
    if (!info.exists())
        refuse(QStringLiteral("no such file"));
    if (!info.isFile())
        refuse(QStringLiteral("not a regular file"));
    if (info.size() > largestFile)
        refuse(tooLarge(largestFile));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString());
    // One byte more than allowed tells a full file from a longer one: with a limit of 10, a
    // 10-byte file passes and an 11-byte one is refused.
    const QByteArray text = file.read(largestFile + 1);
    if (text.size() > largestFile)
        refuse(tooLarge(largestFile));
    // A failed read can also return an empty array, so the error state is what tells it from an
    // empty file.
    if (file.error() != QFileDevice::NoError)
        refuse(file.errorString());
    return text;
}

}  // namespace vg
