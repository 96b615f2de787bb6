#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <cstddef>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace vg::test {

// A crash-report server on 127.0.0.1 for the tests of code that reports failures: it takes
// the client's HTTP posts of events, keeps each event's JSON and answers 200. The client under
// test is the application's own; only the far side is stood in for.
class CrashEventReceiver : public QObject {
    Q_OBJECT

  public:
    CrashEventReceiver();
    ~CrashEventReceiver() override;

    // The DSN that sends the client's events here.
    QString dsn() const;
    // The events received so far, in order.
    const std::vector<QJsonObject>& events() const { return events_; }
    // Lets the event loop run until `count` events have arrived; false when they do not
    // within a few seconds.
    bool waitForEvents(std::size_t count);

  private:
    void readFrom(QTcpSocket* socket);

    QTcpServer* server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    std::vector<QJsonObject> events_;
};

}  // namespace vg::test
