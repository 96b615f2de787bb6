// What the server does with connections before any handler sees them: bodies refused from
// their declared length, idle connections closed on the server's clock, a cap on open
// connections and a pause after accept fails.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <vector>

#include "cloud_fixture.h"
#include "platform/periodic_timer.h"
#include "support/running_task.h"
#include "vg-cloud/listening_socket.h"

namespace vg::test {
namespace {

using namespace std::chrono_literals;
using Connections = CloudTest;

const QByteArray kVersionRead =
    "GET /db/vigrant_versions/vigrant_2.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Waits by processing events alone, as a program's event loop and the application's tests do.
// QTest::qWaitFor also runs the deletions posted outside any event loop, which no program runs:
// a wait of that kind would let go of a connection that the server itself never lets go.
bool waitFor(const std::function<bool()>& condition) {
    return test::waitUntil(condition);
}

// The server holds no connection any more: none counted, none left to it.
bool holdsNoConnection(const cloud::ListeningSocket& listener) {
    return listener.openConnections() == 0 &&
           listener.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// Connects a plain socket to the server; the caller waits for it to be accepted.
std::unique_ptr<QTcpSocket> connectTo(quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket->waitForConnected(30'000));
    return socket;
}

// Everything the server sends until it ends the connection.
QByteArray answerUntilClosed(QTcpSocket& socket) {
    QByteArray answer;
    const bool closed = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        30'000);
    EXPECT_TRUE(closed) << answer.toStdString();
    return answer + socket.readAll();
}

// The limit is read from the head: the body is never sent, and the refusal comes anyway.
TEST_F(Connections, RefuseABodyFromItsDeclaredSizeBeforeItIsSent) {
    const QByteArray head = "POST /functions/create_team HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        const char* name;
        QByteArray request;
        QByteArray status;
    } cases[] = {
        {"ATebibyte", head + "Content-Length: 1099511627776\r\n\r\n", "HTTP/1.1 413 "},
        {"OneByteOver", head + "Content-Length: 67108865\r\n\r\n", "HTTP/1.1 413 "},
        {"ChunkOverTheLimit", head + "Transfer-Encoding: chunked\r\n\r\n4000001\r\n",
         "HTTP/1.1 413 "},
        {"ChunksAddingUpOverTheLimit",
         head + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n4000000\r\n", "HTTP/1.1 413 "},
        {"HeadOverItsLimit", head + "X-Long: " + QByteArray(70'000, 'x'), "HTTP/1.1 431 "},
        // Sent while the request before it waits for its answer.
        {"BehindAnUnansweredRequest",
         "GET /db/slow.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + head +
             "Content-Length: 1099511627776\r\n\r\n",
         "HTTP/1.1 413 "},
    };
    server().addFault({{"path", "^/db/slow"}, {"action", "pass"}, {"delay_ms", 60'000}});
    for (const auto& c : cases) {
        const auto socket = connectTo(server().server().port());
        socket->write(c.request);
        const QByteArray answer = answerUntilClosed(*socket);
        EXPECT_TRUE(answer.startsWith(c.status)) << c.name << ": " << answer.toStdString();
        EXPECT_TRUE(answer.contains("Connection: close")) << c.name;
    }
    // Requests within the limits go on as before, chunked ones included.
    const auto socket = connectTo(server().server().port());
    socket->write(
        "POST /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n0\r\n\r\nGET /db/vigrant_versions/vigrant_2.json HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\n\r\n");
    QByteArray answers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answers += socket->readAll();
            return answers.count("HTTP/1.1 ") == 2 && answers.endsWith("}");
        },
        30'000))
        << answers.toStdString();
    EXPECT_TRUE(answers.startsWith("HTTP/1.1 404 ")) << answers.toStdString();
    EXPECT_TRUE(answers.contains("HTTP/1.1 200 ")) << answers.toStdString();
}

// A connection is closed once it has gone the idle time-out without a complete request, on the
// server's clock; one whose answer is still owed is not idle.
TEST_F(Connections, CloseOnlyWhatStaysIdleOnTheServersClock) {
    const cloud::ListeningSocket& listener = server().server().listener();
    const QByteArray get =
        "GET /db/vigrant_versions/vigrant_2.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const struct {
        const char* name;
        QByteArray sent;
        bool answered;
    } cases[] = {
        {"NothingSent", "", false},
        {"HalfAHead", get.left(20), false},
        {"AfterAnAnswer", get, true},
    };
    for (const auto& c : cases) {
        const auto socket = connectTo(server().server().port());
        ASSERT_TRUE(QTest::qWaitFor([&] { return listener.openConnections() == 1; }, 30'000));
        socket->write(c.sent);
        if (c.answered) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return socket->bytesAvailable() > 0; }, 30'000));
        } else {
            ASSERT_TRUE(socket->waitForBytesWritten(30'000) || c.sent.isEmpty());
        }
        clock().advance(cloud::Server::kIdleTimeout - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState) << c.name;
        clock().advance(std::chrono::milliseconds(1));
        answerUntilClosed(*socket);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listener.openConnections() == 0; }, 30'000))
            << c.name;
    }

    server().addFault({{"path", "^/db/hang"}, {"action", "hang"}});
    const auto waiting = connectTo(server().server().port());
    const qsizetype logged = server().requestLog().size();
    waiting->write("GET /db/hang.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server().requestLog().size() == logged + 1; }, 30'000));
    clock().advance(cloud::Server::kIdleTimeout * 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(waiting->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(listener.openConnections(), 1);
}

// However a connection ends (the server closes it when idle, on a fault or after a refusal, or
// the client leaves), the server lets go of it and no longer counts it, whether its clock's
// call or a network event ended it.
TEST_F(Connections, LetGoOfEveryConnectionThatEnds) {
    const cloud::ListeningSocket& listener = server().server().listener();
    const auto idle = [this] { clock().advance(cloud::Server::kIdleTimeout); };
    const auto answered = [](QTcpSocket& socket) {
        return waitFor([&] { return socket.bytesAvailable() > 0; });
    };
    // Requests the server had taken in before the case's.
    qsizetype before = 0;
    const auto logged = [&] {
        return waitFor([&] { return server().requestLog().size() == before + 1; });
    };
    const struct {
        const char* name;
        QJsonObject fault;
        QByteArray sent;
        std::function<void(QTcpSocket&)> end;
    } cases[] = {
        {"IdleBeforeARequest", {}, "", [&](QTcpSocket&) { idle(); }},
        {"IdleAfterAnAnswer",
         {},
         kVersionRead,
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(answered(socket));
             idle();
         }},
        {"IdleAfterATruncatedAnswer",
         {{"path", "^/db/"}, {"action", "truncate"}},
         kVersionRead,
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(answered(socket));
             idle();
         }},
        {"ClientLeavesAStalledAnswer",
         {{"path", "^/db/"}, {"action", "stall"}},
         kVersionRead,
         [&](QTcpSocket& socket) {
             // The answer stays owed, so time does not end the connection; the client does.
             ASSERT_TRUE(answered(socket));
             idle();
             socket.abort();
         }},
        {"ClientLeavesAfterAnAnswer",
         {},
         kVersionRead,
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(answered(socket));
             socket.disconnectFromHost();
         }},
        {"ClientLeavesAnAnswerOwed",
         {{"path", "^/db/"}, {"action", "hang"}},
         kVersionRead,
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(logged());
             socket.abort();
         }},
        {"ClosedByAFault",
         {{"path", "^/db/"}, {"action", "close"}},
         kVersionRead,
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(
                 waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
         }},
        {"ClosedByADelayedFault",
         {{"path", "^/db/"}, {"action", "close"}, {"delay_ms", 1000}},
         kVersionRead,
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(logged());
             clock().advance(1s);
             ASSERT_TRUE(
                 waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
         }},
        {"RefusedForItsSize",
         {},
         "POST /functions/create_team HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Length: 1099511627776\r\n\r\n",
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(
                 waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
         }},
        {"ClientLeavesASlowlyReadBody",
         {{"path", "^/functions/"}, {"action", "slow_request"}, {"bytes_per_second", 1000}},
         "POST /functions/create_team HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Length: 5000\r\n\r\n{\"data\":",
         [&](QTcpSocket& socket) {
             ASSERT_TRUE(waitFor(
                 [&] { return server().server().slowRequests("create_team").requests == 1; }));
             socket.abort();
             // What the client sent before it left comes in with the next second's piece.
             clock().advance(1s);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearFaults();
        if (!c.fault.isEmpty()) {
            server().addFault(c.fault);
        }
        before = server().requestLog().size();
        const int open = listener.openConnections();
        const auto socket = connectTo(server().server().port());
        ASSERT_TRUE(waitFor([&] { return listener.openConnections() == open + 1; }));
        // The server's end of it, the newest of its sockets.
        const QPointer<QTcpSocket> served =
            listener.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly).last();
        socket->write(c.sent);
        ASSERT_TRUE(socket->waitForBytesWritten(30'000) || c.sent.isEmpty());
        c.end(*socket);
        EXPECT_TRUE(waitFor([&] { return served.isNull(); }));
        EXPECT_EQ(listener.openConnections(), open);
    }
    EXPECT_TRUE(holdsNoConnection(listener));
}

// The application reads its three lists every 30 s over connections that the server closes
// when idle: far more of them than the cap has come and gone, a new request is still answered.
TEST_F(Connections, ConnectionsClosedWhenIdleLeaveRoomPastTheCap) {
    const cloud::ListeningSocket& listener = server().server().listener();
    const int rounds = cloud::Server::kMaxConnections / 3 + 2;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < 3; ++i) {
            sockets.push_back(connectTo(server().server().port()));
            sockets.back()->write(kVersionRead);
        }
        for (const auto& socket : sockets) {
            ASSERT_TRUE(waitFor([&] { return socket->bytesAvailable() > 0; }))
                << listener.openConnections() << " open";
        }
        clock().advance(cloud::Server::kIdleTimeout);
        for (const auto& socket : sockets) {
            ASSERT_TRUE(
                waitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
        }
    }
    EXPECT_TRUE(waitFor([&] { return holdsNoConnection(listener); }))
        << listener.openConnections() << " open";
    const auto socket = connectTo(server().server().port());
    socket->write(kVersionRead);
    ASSERT_TRUE(waitFor([&] { return socket->bytesAvailable() > 0; }));
    EXPECT_TRUE(socket->readAll().startsWith("HTTP/1.1 200 "));
}

// Plain sockets connecting to the port without waiting; the kernel completes them whether or
// not the server accepts.
struct RawConnections {
    std::vector<int> descriptors;
    quint16 port;

    explicit RawConnections(quint16 port) : port(port) {}
    ~RawConnections() {
        for (int fd : descriptors) {
            ::close(fd);
        }
    }
    void add() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        EXPECT_TRUE(connected == 0 || errno == EINPROGRESS) << errno;
        descriptors.push_back(fd);
    }
};

// At most kMaxConnections are open; the next waits in the kernel until one goes.
TEST_F(Connections, AcceptNoMoreThanTheCapUntilOneCloses) {
    const cloud::ListeningSocket& listener = server().server().listener();
    const int cap = cloud::Server::kMaxConnections;
    RawConnections held(server().server().port());
    for (int i = 0; i < cap; ++i) {
        held.add();
        ASSERT_TRUE(QTest::qWaitFor([&] { return listener.openConnections() == i + 1; }, 30'000));
    }
    RawConnections waiting(server().server().port());
    waiting.add();
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.openConnections(), cap);
    // The held ones fall idle and go; the waiting one comes in.
    clock().advance(cloud::Server::kIdleTimeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.openConnections() == 1; }, 30'000));
}

// Connections that come at once while the server nears the cap are taken only up to it; the
// rest wait until one goes.
TEST_F(Connections, TakeConnectionsThatComeAtOnceOnlyUpToTheCap) {
    const cloud::ListeningSocket& listener = server().server().listener();
    const int cap = cloud::Server::kMaxConnections;
    RawConnections held(server().server().port());
    for (int i = 0; i < cap - 2; ++i) {
        held.add();
        ASSERT_TRUE(waitFor([&] { return listener.openConnections() == i + 1; }));
    }
    RawConnections burst(server().server().port());
    for (int i = 0; i < 6; ++i) {
        burst.add();
    }
    ASSERT_TRUE(waitFor([&] { return listener.openConnections() >= cap; }));
    // Whatever else was accepted has been taken in after a few rounds of events.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(listener.openConnections(), cap);
    // The held ones fall idle and go; the four that waited come in.
    clock().advance(cloud::Server::kIdleTimeout);
    ASSERT_TRUE(waitFor([&] { return listener.openConnections() == 4; }));
}

// Out of descriptors, accept fails: the server stops accepting for a pause on its clock rather
// than trying again at once (a busy loop while the descriptors stay taken).
TEST_F(Connections, PauseAcceptingAfterAcceptFails) {
    const cloud::ListeningSocket& listener = server().server().listener();
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // UndefinedBehaviorSanitizer checks a virtual call's object type through a pipe the first
    // time it sees the pair of types; with no descriptor free it would take the server's clock
    // for a bad object. The tests' own code is not instrumented, so the product's code makes
    // a call through the same types (a timer started on this clock) and fills that cache.
    PeriodicTimer(clock(), std::chrono::seconds(1)).start([] {});
    RawConnections client(server().server().port());
    client.add();
    // No descriptor is left below the lowered limit, so the server's accept fails.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit lowered = limit;
    lowered.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const bool paused = QTest::qWaitFor([&] { return listener.isPausedAfterFailure(); }, 30'000);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_TRUE(paused);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.openConnections(), 0);
    clock().advance(cloud::Server::kAcceptPause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.openConnections() == 1; }, 30'000));
}

}  // namespace
}  // namespace vg::test
