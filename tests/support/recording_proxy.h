#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace vg::test {

// A small HTTP proxy on 127.0.0.1 for tests of proxy settings: it records the request line of
// every request that reaches it and forwards plain http requests to their target (one
// request per connection, closed after the reply). CONNECT requests (https through a proxy)
// are recorded and refused with 502.
class RecordingProxy {
  public:
    RecordingProxy();
    ~RecordingProxy();

    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:PORT"
    QString url() const;
    // "GET http://127.0.0.1:1234/db/… HTTP/1.1", "CONNECT 127.0.0.1:1234 HTTP/1.1", …
    const QStringList& requestLines() const { return lines_; }

  private:
    void serve(QTcpSocket* client);

    QTcpServer server_;
    QStringList lines_;
};

}  // namespace vg::test
