// The vg-cloud program: started on a free port it says where it listens, writes the port
// file, answers, and ends with status 0 on SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "cloud_http.h"
#include "support/cloud_server.h"
#include "support/qt_application.h"

namespace vg::test {
namespace {

// Runs the server program as a child process and checks it from outside: its output, exit status,
// files and HTTP answers. start() launches it on a data folder inside the test's temporary
// directory and returns the port read from its output line; the tests send requests there, then
// call stop(), which ends the child before its log is read or a second run begins. Members are
// destroyed in reverse order, so process_ kills a child still running before dir_ deletes the
// folder. Runs that should be refused use their own QProcess, because start() expects a listening
// line.
class VgCloudProgram : public testing::Test {
  protected:
    void SetUp() override { qtApplication(); }

    // Starts the program with the arguments after --data; waits for its listening line.
    quint16 start(const QStringList& arguments) {
        process_.setProgram(QString::fromUtf8(VG_CLOUD_PATH));
        process_.setArguments(QStringList{"--data", dir_.filePath("data")} + arguments);
        process_.start();
        if (!process_.waitForStarted(30'000)) {
            ADD_FAILURE() << "vg-cloud did not start";
            // ADD_FAILURE does not end the test, so 0 marks the failed start and a caller can stop
            // on it with ASSERT_NE.
            return 0;
        }
        // Output may arrive in pieces, so this waits for a full line. waitForReadyRead also
        // returns false after 60 s without output or when the child exits; the prefix check below
        // then reports what was read, with standard error.
        while (!process_.canReadLine() && process_.waitForReadyRead(60'000)) {
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        const QString prefix = "vg-cloud listening on http://127.0.0.1:";
        EXPECT_TRUE(line.startsWith(prefix))
            << line.toStdString() << process_.readAllStandardError().toStdString();
        // With the prefix cut off, a line ending in ":8123" leaves "8123"; text that is not a
        // number gives 0.
        return quint16(line.mid(prefix.size()).toUInt());
    }

    int stop() {
        process_.terminate();  // SIGTERM
        EXPECT_TRUE(process_.waitForFinished(30'000));
        // A process that SIGTERM kills outright counts as CrashExit, so the program has to handle
        // the signal and return by itself.
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        return process_.exitCode();
    }

    QTemporaryDir dir_;
    QProcess process_;
};

TEST_F(VgCloudProgram, ListensOnAFreePortAnswersAndEndsCleanlyOnSigterm) {
    const QString portFile = dir_.filePath("port");
    const quint16 port = start({"--seed", CloudServer::defaultSeed(), "--port", "0", "--port-file",
                                portFile, "--request-log"});
    ASSERT_NE(port, 0);
    // Read while the server still runs: the port file must be complete once the listening line is
    // out.
    QFile file(portFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(port) + "\n");

    CloudHttp http;
    const QString base = QString("http://127.0.0.1:%1").arg(port);
    const HttpResult version = http.get(base + "/db/vigrant_versions/vigrant_2.json");
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(version.json()["windows_recommended_version"], "2.8.0");
    const HttpResult signIn =
        http.post(base + "/identity/v1/accounts:signInWithPassword?key=test-web-key",
                  R"({"email":"owner@alpha.example","password":"owner-pass"})");
    EXPECT_EQ(signIn.status, 200);

    EXPECT_EQ(stop(), 0);
    // The folder it made, with the signing key and the password hashes, is the owner's alone.
    EXPECT_EQ(QFile::permissions(dir_.filePath("data")),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QFile log(dir_.filePath("data/request-log.jsonl"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_EQ(lines.count('\n'), 2);
    EXPECT_FALSE(lines.contains("owner-pass"));
}

// A request log named on the command line: one line per request, each with the request's
// method, path and the size of its body.
TEST_F(VgCloudProgram, WritesTheRequestLogToTheFileNamed) {
    const QString named = dir_.filePath("requests.jsonl");
    const quint16 port = start({"--seed", CloudServer::defaultSeed(), "--request-log-file", named});
    ASSERT_NE(port, 0);
    CloudHttp http;
    const QString base = QString("http://127.0.0.1:%1").arg(port);
    EXPECT_EQ(http.get(base + "/db/vigrant_versions/vigrant_2.json").status, 200);
    const QByteArray signIn = R"({"email":"owner@alpha.example","password":"owner-pass"})";
    EXPECT_EQ(http.post(base + "/identity/v1/accounts:signInWithPassword?key=test-web-key", signIn)
                  .status,
              200);
    EXPECT_EQ(stop(), 0);

    EXPECT_FALSE(QFile::exists(dir_.filePath("data/request-log.jsonl")));
    QFile log(named);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Qt reports the current user's rights beside the owner's, so the User read and write bits are
    // masked out; a group, other or execute bit left over fails the comparison.
    EXPECT_EQ(log.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Without trimmed() the final line break would add an empty third element.
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject version = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(version["method"], "GET");
    EXPECT_EQ(version["path"], "/db/vigrant_versions/vigrant_2.json");
    EXPECT_EQ(version["bytes"], 0);
    const QJsonObject signedIn = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(signedIn["method"], "POST");
    // The logged path stops before the query, so the key parameter is not part of it.
    EXPECT_EQ(signedIn["path"], "/identity/v1/accounts:signInWithPassword");
    EXPECT_EQ(signedIn["bytes"], signIn.size());
    EXPECT_FALSE(lines[1].contains("owner-pass"));
}

TEST_F(VgCloudProgram, StartsFromTheFaultFileAndKeepsItsDataAcrossRuns) {
    const QString faults = dir_.filePath("faults.json");
    QFile rules(faults);
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    rules.write(R"([{"path": "vigrant_2", "status": 503, "times": 1}])");
    rules.close();
    quint16 port = start({"--seed", CloudServer::defaultSeed(), "--faults", faults});
    CloudHttp http;
    const QString version = "/db/vigrant_versions/vigrant_2.json";
    // "times": 1 lets the rule answer one request: the first gets 503 and uses it up, the same
    // request then gets 200.
    EXPECT_EQ(http.get(QString("http://127.0.0.1:%1%2").arg(port).arg(version)).status, 503);
    EXPECT_EQ(http.get(QString("http://127.0.0.1:%1%2").arg(port).arg(version)).status, 200);
    EXPECT_EQ(stop(), 0);

    // A second run on the same folder needs no seed.
    port = start({"--seed", dir_.filePath("no-such-seed.json")});
    EXPECT_EQ(http.get(QString("http://127.0.0.1:%1%2").arg(port).arg(version)).status, 200);
    EXPECT_EQ(stop(), 0);
}

TEST_F(VgCloudProgram, RefusesBadArgumentsAndSeeds) {
    QProcess process;
    // 70000 is above 65535, the highest port. A refused command line gives status 2; the
    // unreadable seed and the open folder below give 1.
    process.start(QString::fromUtf8(VG_CLOUD_PATH), {"--port", "70000", "--data", dir_.path()});
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("--port"));

    process.start(QString::fromUtf8(VG_CLOUD_PATH),
                  {"--data", dir_.filePath("fresh"), "--seed", dir_.filePath("missing.json")});
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("cannot read the seed"));

    // A data folder that others can read is refused in one line, and left as it is.
    const QString open = dir_.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    // The rights are set explicitly because the umask may have kept mkdir from granting them.
    const auto mode = QFile::permissions(open) | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(open, mode));
    process.start(QString::fromUtf8(VG_CLOUD_PATH), {"--data", open, "--port", "0"});
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(error.count(u'\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.startsWith("vg-cloud: the data folder " + open + " is open to other users"))
        << error.toStdString();
    // The program must not tighten the rights of a folder it did not make.
    EXPECT_EQ(QFile::permissions(open), mode);
    EXPECT_TRUE(QDir(open).isEmpty());
}

}  // namespace
}  // namespace vg::test
