// The shared HTTP client's limits on a manual clock, against small loopback servers.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

#include "platform/environment_proxy_factory.h"
#include "platform/proxy_http_client.h"
#include "support/cloud_server.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/running_task.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/json_text.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// A loopback server that accepts connections and answers nothing; it reads what it gets only
// when told to (so a client's upload stalls in the socket buffers), and answers when told.
class QuietServer {
  public:
    QuietServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // A small buffer: a large body stalls until the server reads.
                socket->setReadBufferSize(16 * 1024);
                sockets_.push_back(socket);
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    std::size_t connections() const { return sockets_.size(); }
    // Bytes of the first client's request taken in so far.
    qint64 receivedBytes() const {
        return sockets_.empty() ? 0 : sockets_.front()->bytesAvailable();
    }

    // From now on reads everything the first client sends (polling, so that no arrival is
    // missed) and, when told to, answers 200 once `bodyBytes` of body arrived.
    void readAllAndAnswer(qsizetype bodyBytes, bool answer = true) {
        QTcpSocket* socket = sockets_.front();
        socket->setReadBufferSize(0);
        auto received = std::make_shared<QByteArray>();
        auto* reader = new QTimer(socket);
        QObject::connect(reader, &QTimer::timeout, socket,
                         [socket, reader, received, bodyBytes, answer] {
                             received->append(socket->readAll());
                             const qsizetype headerEnd = received->indexOf("\r\n\r\n");
                             if (headerEnd >= 0 && received->size() - headerEnd - 4 >= bodyBytes) {
                                 reader->stop();
                                 if (answer)
                                     socket->write(
                                         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: "
                                         "close\r\n\r\nok");
                             }
                         });
        reader->start(2);
    }

  private:
    QTcpServer server_;
    std::vector<QTcpSocket*> sockets_;
};

class HttpClientTest : public testing::Test {
  protected:
    HttpClientTest() {
        test::qtApplication();
        // No proxy, whatever the environment of the test run says.
        network_.setProxyFactory(
            new EnvironmentProxyFactory([](const char*) { return QString(); }));
    }

    // Waits until the client's one reply reports its request as sent.
    void waitUntilSent() {
        auto* reply = network_.findChild<QNetworkReply*>();
        ASSERT_NE(reply, nullptr);
        QSignalSpy sent(reply, &QNetworkReply::requestSent);
        ASSERT_TRUE(test::waitUntil([&] { return sent.count() > 0; }));
    }

    test::ManualClock clock_;
    QNetworkAccessManager network_;
    HttpClient client_{clock_, network_};
};

TEST_F(HttpClientTest, OnlyHttpsOrPlainHttpToThisMachineIsSent) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://db.example.com/users/u.json", true},
        {"http://127.0.0.1:8080/db/", true},
        {"http://127.3.4.5/db/", true},
        {"http://[::1]:8080/db/", true},
        {"http://localhost:9/x", true},
        {"http://db.example.com/users/u.json", false},
        {"http://10.0.0.1/db/", false},
        {"ftp://127.0.0.1/x", false},
        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::isAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;

    test::RunningTask<HttpResponse> refused(
        client_.send({"GET", QUrl("http://db.example.com/users/u.json?auth=secret"), {}, {}, {}}));
    ASSERT_TRUE(refused.isDone());
    EXPECT_THROW(refused.value(), RefusedRequestError);
    EXPECT_EQ(refused.errorText().find("secret"), std::string::npos);
}

TEST_F(HttpClientTest, ARefusedPortIsANetworkErrorWithoutTheUrl) {
    quint16 port = 0;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        port = closed.serverPort();
    }
    test::RunningTask<HttpResponse> request(
        client_.send({"GET",
                      QUrl(QStringLiteral("http://127.0.0.1:%1/db/x.json?auth=tok").arg(port)),
                      {},
                      {},
                      {}}));
    ASSERT_TRUE(request.waitUntilDone());
    try {
        request.value();
        FAIL() << "no error";
    } catch (const HttpNetworkError& e) {
        EXPECT_EQ(e.reason(), "Connection refused");
        EXPECT_EQ(e.systemText(), "ConnectionRefusedError");
        EXPECT_EQ(QString::fromUtf8(e.what()), "Connection refused (ConnectionRefusedError)");
    }
}

// A loopback port whose connections are never made: it listens with a backlog that two
// connections fill, so the kernel drops every later SYN and a client stays connecting.
class UnansweredPort {
  public:
    UnansweredPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 0);
        socklen_t length = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int& filler : fillers_) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
    }
    ~UnansweredPort() {
        for (const int filler : fillers_)
            ::close(filler);
        ::close(listener_);
    }

    quint16 port() const { return port_; }

  private:
    int listener_ = -1;
    int fillers_[2] = {-1, -1};
    quint16 port_ = 0;
};

TEST_F(HttpClientTest, AConnectionNotMadeWithinTenSecondsFails) {
    UnansweredPort port;
    test::RunningTask<HttpResponse> request(
        client_.send({"GET",
                      QUrl(QStringLiteral("http://127.0.0.1:%1/db/x.json").arg(port.port())),
                      {},
                      {},
                      {}}));
    auto* reply = network_.findChild<QNetworkReply*>();
    ASSERT_NE(reply, nullptr);
    QSignalSpy connecting(reply, &QNetworkReply::socketStartedConnecting);
    ASSERT_TRUE(test::waitUntil([&] { return connecting.count() > 0; }));
    clock_.advance(9'999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isDone());
    clock_.advance(1ms);
    ASSERT_TRUE(request.waitUntilDone());
    try {
        request.value();
        FAIL() << "no error";
    } catch (const HttpNetworkError& e) {
        EXPECT_EQ(e.reason(), "Connection timed out");
    }
}

TEST_F(HttpClientTest, TheCallersLimitCoversTheWaitForTheReply) {
    QuietServer server;
    test::RunningTask<HttpResponse> request(
        client_.send({"GET",
                      QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(server.port())),
                      {},
                      {},
                      std::chrono::milliseconds(15s)}));
    waitUntilSent();
    // Sent: the connect limit no longer applies.
    clock_.advance(14s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isDone());
    clock_.advance(1s);
    ASSERT_TRUE(request.waitUntilDone());
    EXPECT_THROW(request.value(), HttpTimeoutError);
    EXPECT_EQ(request.errorText(), "TimeoutException: No reply within 15 s");
}

// A request sent for an object ends when that object goes first: the call fails at once as
// cancelled, instead of waiting on for a reply nobody takes.
TEST_F(HttpClientTest, ARequestEndsWhenItsOwnerGoes) {
    QuietServer server;
    auto owner = std::make_unique<QObject>();
    HttpRequest held{"GET", QUrl(QStringLiteral("http://127.0.0.1:%1/held").arg(server.port()))};
    held.owner = owner.get();
    test::RunningTask<HttpResponse> request(client_.send(held));
    waitUntilSent();
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isDone());
    owner.reset();
    ASSERT_TRUE(request.isDone());
    EXPECT_THROW(request.value(), HttpNetworkError);
    EXPECT_EQ(request.errorText(), "Exception: Request cancelled (OperationCanceledError)");
}

// The limits of a request count its upload's progress on the client's clock. A clock that goes
// before the request (which its owner then ends) is read no more: the rest of the body, each
// piece reported, and the whole of it gone, reach nothing that was the clock's.
TEST_F(HttpClientTest, AClockGoneBeforeItsRequestIsReadNoMore) {
    QuietServer server;
    auto clock = std::make_unique<test::ManualClock>();
    const HttpClient client(*clock, network_);
    auto owner = std::make_unique<QObject>();
    // More than the network takes in before the server reads.
    const qsizetype size = 32 * 1024 * 1024;
    HttpRequest post{"POST",
                     QUrl(QStringLiteral("http://127.0.0.1:%1/save").arg(server.port())),
                     {{"Content-Type", "application/octet-stream"}},
                     QByteArray(size, 'x')};
    post.stallTimeout = 20s;
    post.upload = HttpRequest::UploadLimits{20s, 60s, 0s};
    post.owner = owner.get();
    test::RunningTask<HttpResponse> request(client.send(post));
    auto* reply = network_.findChild<QNetworkReply*>();
    ASSERT_NE(reply, nullptr);
    qint64 sent = 0;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [&sent](qint64 bytes, qint64) { sent = std::max(sent, bytes); });
    waitUntilSent();
    ASSERT_LT(sent, size);
    clock.reset();
    server.readAllAndAnswer(size, false);
    ASSERT_TRUE(test::waitUntil([&] { return sent == size; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isDone());
    owner.reset();
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.errorText(), "Exception: Request cancelled (OperationCanceledError)");
}

// The silence limit against vg-cloud: its version record, made long, read while vg-cloud's
// fault rules send it slowly or cut it short.
class HttpClientStallTest : public HttpClientTest {
  protected:
    static constexpr std::chrono::milliseconds limit{20s};

    HttpClientStallTest() {
        cloud_.server().tree().write({"vigrant_versions", "vigrant_2", "notes"},
                                     QString(700, u'n'));
        record_ = cloud::jsonText(cloud_.server().tree().read({"vigrant_versions", "vigrant_2"}));
    }

    // A read of the record limited to `limit` of silence (and `whole` as a whole, if given).
    test::RunningTask<HttpResponse> read(std::optional<std::chrono::milliseconds> whole = {}) {
        HttpRequest request{"GET", QUrl(cloud_.databaseUrl() + "vigrant_versions/vigrant_2.json")};
        request.timeout = whole;
        request.stallTimeout = limit;
        test::RunningTask<HttpResponse> reading(client_.send(request));
        waitUntilSent();
        EXPECT_TRUE(test::waitUntil([&] { return cloud_.requestLog().size() == 1; }));
        return reading;
    }

    // Lets the seconds pass one at a time, each once the client holds every byte that
    // vg-cloud's slow replies have sent; stops when the read has ended.
    void trickle(const test::RunningTask<HttpResponse>& reading, std::chrono::seconds duration) {
        for (auto passed = 0s; passed < duration && !reading.isDone(); passed += 1s) {
            ASSERT_TRUE(test::waitUntil([&] {
                return reading.isDone() || cloud_.clientHoldsSlowReplies(network_, "/db/");
            }));
            clock_.advance(1s);
        }
        ASSERT_TRUE(test::waitUntil(
            [&] { return reading.isDone() || cloud_.clientHoldsSlowReplies(network_, "/db/"); }));
    }

    test::CloudServer cloud_{clock_};
    QByteArray record_;  // the record's body as vg-cloud sends it
};

// Some 790 bytes at 10 a second: the reply takes 79 s, four times the limit, and is read whole.
TEST_F(HttpClientStallTest, AReplyThatKeepsArrivingIsReadPastTheLimit) {
    cloud_.addFault(
        QJsonObject{{"path", "vigrant_2"}, {"action", "slow"}, {"bytes_per_second", 10}});
    const auto lasts = std::chrono::seconds((record_.size() + 9) / 10);
    ASSERT_GT(lasts, 3 * limit);
    test::RunningTask<HttpResponse> reading = read();
    trickle(reading, lasts - 1s);
    EXPECT_FALSE(reading.isDone());
    trickle(reading, 1s);
    ASSERT_TRUE(reading.waitUntilDone());
    EXPECT_EQ(reading.value().statusCode, 200);
    EXPECT_EQ(reading.value().body, record_);
}

// Half the reply comes after 15 s of silence, and then nothing: the read ends a full limit
// after that last byte, not a limit after it was sent.
TEST_F(HttpClientStallTest, AReplyThatStopsEndsAtTheLimitAfterItsLastByte) {
    cloud_.addFault(QJsonObject{{"path", "vigrant_2"}, {"action", "stall"}, {"delay_ms", 15'000}});
    test::RunningTask<HttpResponse> reading = read();
    clock_.advance(15s);
    auto* reply = network_.findChild<QNetworkReply*>();
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return reply->bytesAvailable() == record_.size() / 2; }));
    clock_.advance(limit - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(reading.isDone());
    clock_.advance(1ms);
    ASSERT_TRUE(reading.waitUntilDone());
    EXPECT_THROW(reading.value(), HttpTimeoutError);
    EXPECT_EQ(reading.errorText(), "TimeoutException: Nothing received for 20 s");
}

// Qt sends a request again by itself when its connection closes without an answer. That resend
// moves nothing new: a request closed 5 s in and then held ends a limit after it was first made.
TEST_F(HttpClientStallTest, ARequestQtSendsAgainEndsAtTheLimitOfTheFirst) {
    cloud_.addFault(
        QJsonObject{{"path", "vigrant_2"}, {"action", "close"}, {"delay_ms", 5'000}, {"times", 1}});
    cloud_.addFault(QJsonObject{{"path", "vigrant_2"}, {"action", "hang"}});
    test::RunningTask<HttpResponse> reading = read();
    auto* reply = network_.findChild<QNetworkReply*>();
    ASSERT_NE(reply, nullptr);
    int resent = 0;
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&resent] { ++resent; });
    clock_.advance(5s);
    ASSERT_TRUE(test::waitUntil([&] { return resent == 1 && cloud_.requestLog().size() == 2; }));
    clock_.advance(limit - 5s - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(reading.isDone());
    clock_.advance(1ms);
    ASSERT_TRUE(reading.waitUntilDone());
    EXPECT_EQ(reading.errorText(), "TimeoutException: Nothing received for 20 s");
}

// The caller's limit on the whole request still ends a reply that keeps arriving.
TEST_F(HttpClientStallTest, TheWholeRequestsLimitStillHolds) {
    cloud_.addFault(
        QJsonObject{{"path", "vigrant_2"}, {"action", "slow"}, {"bytes_per_second", 10}});
    test::RunningTask<HttpResponse> reading = read(std::chrono::milliseconds(45s));
    trickle(reading, 44s);
    EXPECT_FALSE(reading.isDone());
    trickle(reading, 1s);
    ASSERT_TRUE(reading.waitUntilDone());
    EXPECT_EQ(reading.errorText(), "TimeoutException: No reply within 45 s");
}

TEST_F(HttpClientTest, ALongUploadIsNotCutByTheConnectLimit) {
    // 5 MB to a reader that takes nothing for longer than the connect limit.
    QuietServer server;
    const qsizetype size = 5 * 1024 * 1024;
    test::RunningTask<HttpResponse> request(
        client_.send({"POST",
                      QUrl(QStringLiteral("http://127.0.0.1:%1/save").arg(server.port())),
                      {{"Content-Type", "application/octet-stream"}},
                      QByteArray(size, 'x'),
                      {}}));
    // Qt reports the request as sent once its header and the first part of the body are on
    // their way; the rest waits for the reader.
    waitUntilSent();
    EXPECT_LT(server.receivedBytes(), size);
    clock_.advance(30s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isDone());
    server.readAllAndAnswer(size);
    ASSERT_TRUE(request.waitUntilDone());
    EXPECT_EQ(request.value().statusCode, 200);
    EXPECT_EQ(request.value().body, "ok");
}

// A 12-MB body held back for 15 s, then taken in whole, and no answer: the answer's limit
// counts from the body's last byte, or from the body's arrival allowance when that is later
// (the network may hold much of a body it has taken); the silence while the body was held
// back, shorter than the upload's silence limit, ends nothing.
TEST_F(HttpClientTest, TheAnswersLimitCountsFromTheBodysLastByteOrItsArrival) {
    struct Case {
        std::chrono::milliseconds arrival;
        std::chrono::milliseconds endsAt;
    };
    const Case cases[] = {{0s, 75s}, {100s, 160s}};
    const qsizetype size = 12 * 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrival.count());
        QuietServer server;
        HttpRequest post{"POST",
                         QUrl(QStringLiteral("http://127.0.0.1:%1/save").arg(server.port())),
                         {{"Content-Type", "application/octet-stream"}},
                         QByteArray(size, 'x')};
        post.upload = HttpRequest::UploadLimits{20s, 60s, c.arrival};
        const std::chrono::milliseconds start = clock_.steadyTime();
        test::RunningTask<HttpResponse> request(client_.send(post));
        QNetworkReply* reply = nullptr;
        for (QNetworkReply* made : network_.findChildren<QNetworkReply*>())
            reply = made->isFinished() ? reply : made;
        ASSERT_NE(reply, nullptr);
        // Connected before any event is processed: no report is missed.
        bool left = false;
        qint64 sent = 0;
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [&left] { left = true; });
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [&sent](qint64 bytes, qint64) { sent = std::max(sent, bytes); });
        // Seen to leave: the connect limit no longer applies.
        ASSERT_TRUE(test::waitUntil([&] { return left && server.connections() == 1; }));
        clock_.advance(15s);
        server.readAllAndAnswer(size, false);
        ASSERT_TRUE(test::waitUntil([&] { return sent == size; }));
        clock_.advance(start + c.endsAt - clock_.steadyTime() - 1ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(request.isDone());
        clock_.advance(1ms);
        ASSERT_TRUE(request.waitUntilDone());
        EXPECT_EQ(request.errorText(),
                  "TimeoutException: No reply within 60 s after the request was sent");
    }
}

// A manager that notes the connection-cache expiry each request asks for.
class ExpiryRecordingNetwork final : public QNetworkAccessManager {
  public:
    std::vector<QVariant> expiries;

  protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* body) override {
        expiries.push_back(
            request.attribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute));
        return QNetworkAccessManager::createRequest(operation, request, body);
    }
};

TEST_F(HttpClientTest, EveryKindOfRequestAsksForTheTenSecondIdleLimit) {
    struct Kind {
        const char* what;
        QByteArray method;
        QByteArray body;
    };
    const Kind kinds[] = {
        {"read", "GET", {}},
        {"write", "PUT", R"({"a":1})"},
        {"add", "POST", R"({"a":1})"},
        {"function call", "POST", R"({"data":{"organisation_id":"o1"}})"},
    };
    QuietServer server;
    ExpiryRecordingNetwork network;
    network.setProxyFactory(new EnvironmentProxyFactory([](const char*) { return QString(); }));
    const HttpClient client(clock_, network);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        test::RunningTask<HttpResponse> request(
            client.send({kind.method,
                         QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(server.port())),
                         {{"Content-Type", "application/json"}},
                         kind.body,
                         std::chrono::milliseconds(1s)}));
        ASSERT_FALSE(network.expiries.empty());
        EXPECT_EQ(network.expiries.back(), QVariant(10));
        clock_.advance(1s);
        ASSERT_TRUE(request.waitUntilDone());
    }
    EXPECT_EQ(network.expiries.size(), std::size(kinds));
}

// A server that answers every request at once and keeps the connection open, counting the
// connections the client still holds.
class KeepAliveServer {
  public:
    KeepAliveServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++open_;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (socket->readAll().contains("\r\n\r\n"))
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"
                            "Connection: keep-alive\r\n\r\nok");
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --open_;
                    socket->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    int openConnections() const { return open_; }

  private:
    QTcpServer server_;
    int open_ = 0;
};

// The client closes a kept-alive connection once it has been idle for ten seconds (Qt's own
// timer: real time, so the test waits for the close itself).
TEST_F(HttpClientTest, AnIdleKeptAliveConnectionIsClosed) {
    KeepAliveServer server;
    test::RunningTask<HttpResponse> request(client_.send(
        {"GET", QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(server.port())), {}, {}, {}}));
    ASSERT_TRUE(request.waitUntilDone());
    EXPECT_EQ(request.value().statusCode, 200);
    ASSERT_EQ(server.openConnections(), 1);
    QElapsedTimer idle;
    idle.start();
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 0; }, 40s));
    EXPECT_GE(idle.elapsed(), 9'000);
}

// A client of its own per call has no connect limit: a connection that takes long is waited
// for; the shared client's limit would have ended it.
TEST_F(HttpClientTest, AClientOfItsOwnPerCallHasNoConnectLimit) {
    UnansweredPort port;
    QPointer<QNetworkAccessManager> made;
    const HttpClient client = HttpClient::perCall(clock_, [&made] {
        auto network = std::make_unique<QNetworkAccessManager>();
        network->setProxyFactory(
            new EnvironmentProxyFactory([](const char*) { return QString(); }));
        made = network.get();
        return network;
    });
    test::RunningTask<HttpResponse> request(client.send(
        {"GET", QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port.port())), {}, {}, {}}));
    ASSERT_FALSE(made.isNull());
    auto* reply = made->findChild<QNetworkReply*>();
    ASSERT_NE(reply, nullptr);
    QSignalSpy connecting(reply, &QNetworkReply::socketStartedConnecting);
    ASSERT_TRUE(test::waitUntil([&] { return connecting.count() > 0; }));
    clock_.advance(HttpClient::connectTimeout + 5s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(request.isDone());
    // The call ends (here aborted); its manager goes with it.
    reply->abort();
    ASSERT_TRUE(request.waitUntilDone());
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return made.isNull();
    }));
}

TEST_F(HttpClientTest, TheSharedClientIsOneForTheProcess) {
    EXPECT_EQ(&ProxyHttpClient::client(), &ProxyHttpClient::client());
}

}  // namespace
}  // namespace vg
