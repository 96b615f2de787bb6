// vg-cloud on loopback: requests per second as the application sends them (through
// QNetworkAccessManager, one after another, and six at a time as its connection pool allows),
// for a member's database read and a save_recording with a 200 KB raw-force file; and the
// same save from a plain socket without Nagle's delay, which shows the server's own cost.
// Under attack: a public read's time while thirty wrong-password sign-ins are hashed, and a
// refresh sent as a form of 100,000 fields.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/server.h"

namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "cloud_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The demo seed's server in a folder of its own, and a signed-in coach.
class Cloud {
  public:
    Cloud() {
        vg::cloud::ServerOptions options;
        options.dataDir = dir_.path();
        options.seedFile = QString::fromUtf8(VG_CLOUD_DEMO_SEED);
        server_ = std::make_unique<vg::cloud::Server>(vg::Clock::system(), options);
        const QJsonObject signIn =
            send("POST",
                 "/identity/v1/accounts:signInWithPassword?key=" + server_->apiKeys().value(0),
                 R"({"email":"coach@northvalley.example","password":"coach-demo"})")
                .object();
        token_ = signIn["idToken"].toString().toLatin1();
    }

    QNetworkReply* start(const QByteArray& verb, const QString& path, const QByteArray& body) {
        QNetworkRequest request(QUrl(server_->baseUrl().toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + token_);
        return manager_.sendCustomRequest(request, verb, body);
    }

    static QJsonDocument finish(QNetworkReply* reply) {
        while (!reply->isFinished()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        return answer;
    }

    QJsonDocument send(const QByteArray& verb, const QString& path, const QByteArray& body = {}) {
        return finish(start(verb, path, body));
    }

    quint16 port() const { return server_->port(); }
    const QByteArray& token() const { return token_; }

    QString athletesPath() const {
        return "/db/organisations/north-valley/athlete_metadata.json?auth=" +
               QString::fromLatin1(token_);
    }

  private:
    QCoreApplication& application_ = application();  // before any Qt object
    QTemporaryDir dir_;
    std::unique_ptr<vg::cloud::Server> server_;
    QNetworkAccessManager manager_;
    QByteArray token_;
};

// A save of one jump: a small recording and a 200 KB two-plate CSV, base64 as the client
// sends it.
QByteArray saveBody() {
    QByteArray csv = "fp1,fp2";
    for (int i = 0; csv.size() < 200 * 1024; ++i) {
        csv += "\r\n" + QByteArray::number(700.0 + (i % 97) * 0.5, 'f', 4) + "," +
               QByteArray::number(690.0 + (i % 89) * 0.25, 'f', 2);
    }
    const QJsonObject data{
        {"organisationId", "north-valley"},
        {"athleteId", "ath-maya"},
        {"recording", QJsonObject{{"athlete_id", "ath-maya"}, {"device_type", "PLATE_DEVICE"}}},
        {"rawDataFiles", QJsonArray{QJsonObject{{"storagePath",
                                                 "organisations/north-valley/athletes/ath-maya/"
                                                 "single_jumps_raw_data/2024_05_17-09_30_00_0.csv"},
                                                {"data", QString::fromLatin1(csv.toBase64())}}}}};
    return vg::cloud::jsonText(QJsonObject{{"data", data}});
}

void BM_MemberDatabaseRead(benchmark::State& state) {
    Cloud cloud;
    const int inFlight = int(state.range(0));
    for (auto _ : state) {
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < inFlight; ++i) {
            replies.push_back(cloud.start("GET", cloud.athletesPath(), {}));
        }
        for (QNetworkReply* reply : replies) {
            if (Cloud::finish(reply).object().size() != 8) {
                state.SkipWithError("the read did not give the eight athletes");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(BM_MemberDatabaseRead)->Arg(1)->Arg(6)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SaveRecording200KB(benchmark::State& state) {
    Cloud cloud;
    const QByteArray body = saveBody();
    for (auto _ : state) {
        if (!cloud.send("POST", "/functions/save_recording", body)["result"]["success"].toBool()) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_SaveRecording200KB)->UseRealTime()->Unit(benchmark::kMillisecond);

// One kept-alive connection that writes each request in one piece, with TCP_NODELAY. It
// waits through the event loop, which the server in this thread needs.
class PlainConnection {
  public:
    explicit PlainConnection(quint16 port) {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        while (socket_.state() == QAbstractSocket::ConnectingState ||
               socket_.state() == QAbstractSocket::HostLookupState) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    // The status of the answer to the request.
    int send(const QByteArray& request) {
        socket_.write(request);
        QByteArray answer;
        qsizetype headerEnd = -1;
        qsizetype length = -1;
        while (length < 0 || answer.size() < headerEnd + 4 + length) {
            if (socket_.state() != QAbstractSocket::ConnectedState) {
                return 0;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            answer += socket_.readAll();
            headerEnd = answer.indexOf("\r\n\r\n");
            if (headerEnd >= 0 && length < 0) {
                const qsizetype at = answer.indexOf("Content-Length: ");
                length = answer.mid(at + 16, answer.indexOf("\r\n", at) - at - 16).toLongLong();
            }
        }
        return answer.mid(9, 3).toInt();
    }

  private:
    QTcpSocket socket_;
};

void BM_SaveRecording200KBPlainSocket(benchmark::State& state) {
    Cloud cloud;
    const QByteArray body = saveBody();
    const QByteArray request =
        "POST /functions/save_recording HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nAuthorization: Bearer " +
        cloud.token() + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
        body;
    PlainConnection connection(cloud.port());
    for (auto _ : state) {
        if (connection.send(request) != 200) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_SaveRecording200KBPlainSocket)->UseRealTime()->Unit(benchmark::kMillisecond);

// A public read while thirty wrong-password sign-ins (the demo seed's 100,000 PBKDF2 rounds
// each) are in: the hashes run on the server's workers, so the read waits for none of them.
void BM_PublicReadDuringThirtyWrongSignIns(benchmark::State& state) {
    Cloud cloud;
    const QByteArray signIn = R"({"email":"coach@northvalley.example","password":"wrong"})";
    const QByteArray signInRequest =
        "POST /identity/v1/accounts:signInWithPassword?key=vg-demo-web-key HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
        QByteArray::number(signIn.size()) + "\r\n\r\n" + signIn;
    const QByteArray read =
        "GET /db/vigrant_versions/vigrant_2.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (auto _ : state) {
        // A new connection each time: one kept through the sign-ins would fall idle.
        PlainConnection reader(cloud.port());
        std::vector<std::unique_ptr<QTcpSocket>> attempts;
        for (int i = 0; i < 30; ++i) {
            attempts.push_back(std::make_unique<QTcpSocket>());
            attempts.back()->connectToHost(QHostAddress::LocalHost, cloud.port());
            attempts.back()->write(signInRequest);
        }
        const auto sent = [&] {
            return std::all_of(attempts.begin(), attempts.end(), [](const auto& socket) {
                return socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() == 0;
            });
        };
        while (!sent()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const auto start = std::chrono::steady_clock::now();
        if (reader.send(read) != 200) {
            state.SkipWithError("the public read failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const auto answered = [&] {
            return std::all_of(attempts.begin(), attempts.end(), [](const auto& socket) {
                return socket->bytesAvailable() > 0 ||
                       socket->state() != QAbstractSocket::ConnectedState;
            });
        };
        while (!answered()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}
BENCHMARK(BM_PublicReadDuringThirtyWrongSignIns)
    ->UseManualTime()
    ->Iterations(10)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// A token refresh sent as a form of 100,000 fields: refused from its size before it is parsed.
void BM_RefreshWithAHundredThousandFormFields(benchmark::State& state) {
    Cloud cloud;
    QByteArray form;
    for (int i = 0; i < 100'000; ++i) {
        form += "a" + QByteArray::number(i) + "=b&";
    }
    form += "grant_type=refresh_token&refresh_token=x";
    const QByteArray request =
        "POST /token/v1/token?key=vg-demo-web-key HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        QByteArray::number(form.size()) + "\r\n\r\n" + form;
    PlainConnection connection(cloud.port());
    for (auto _ : state) {
        if (connection.send(request) != 400) {
            state.SkipWithError("the refresh was not refused");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshWithAHundredThousandFormFields)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
