#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>

#include "vg-cloud/incoming_request.h"

namespace vg::cloud {

// The requests the server received, for tests and for looking back: kept in memory and/or
// appended to a file as JSON lines. Secrets never reach it: the Authorization and crash-key
// headers, the "auth" and "key" query items, and passwords, tokens and "firebaseToken" in
// JSON or form bodies are written as "[redacted]". Every line of the file is one whole entry:
// an entry that cannot be written whole (a full disk) is cut away again and lost.
class RequestLog {
  public:
    void keepInMemory(bool keep) { inMemory_ = keep; }
    // Fails with CloudError when the file cannot be opened for appending.
    void appendTo(const QString& file);

    void record(const IncomingRequest& request);
    const QJsonArray& entries() const { return entries_; }

    // {"method", "path", "query", "headers": {name: value}, "body", "bytes"}; a JSON body as
    // JSON, a form as its text, one over 1 MiB as its size ("[N bytes]") and any other body as
    // its size alone ("[N bytes, not parsed]"); "bytes" is the body's size, whatever it holds.
    static QJsonObject redacted(const IncomingRequest& request);

  private:
    void appendLine(const QByteArray& line);

    bool inMemory_ = false;
    std::unique_ptr<QFile> file_;
    // The file's size after its last whole entry.
    qint64 lineBoundary_ = 0;
    // An entry was cut short and could not be cut away yet.
    bool torn_ = false;
    QJsonArray entries_;
};

}  // namespace vg::cloud
