// Proxies from the environment: the choice per URL, and requests of the shared client going
// through a recording proxy on loopback, or around it.
#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <map>
#include <string>

#include "platform/environment_proxy_factory.h"
#include "platform/http_client.h"
#include "platform/proxy_http_client.h"
#include "support/cloud_server.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_proxy.h"
#include "support/running_task.h"

namespace vg {
namespace {

using Environment = std::map<std::string, QString>;

// The factory asks a lookup function for its variables, so these cases never touch the real
// environment. A name missing from the map gives a null string, and no value returned by the
// factory means a direct connection.
std::optional<QNetworkProxy> proxyFor(const Environment& environment, const char* url) {
    EnvironmentProxyFactory factory([environment](const char* name) {
        const auto found = environment.find(name);
        return found != environment.end() ? found->second : QString();
    });
    return factory.proxyFor(QUrl(QString::fromLatin1(url)));
}

// Only host and port are shown, so a user and password in the proxy's address do not appear in the
// expected text.
QString described(const std::optional<QNetworkProxy>& proxy) {
    if (!proxy)
        return QStringLiteral("direct");
    return QStringLiteral("%1:%2").arg(proxy->hostName()).arg(proxy->port());
}

TEST(EnvironmentProxyFactoryTest, ChoosesBySchemeAndBypassesTheNoProxyHosts) {
    struct Case {
        Environment environment;
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "https://db.example.com/x.json", "direct"},
        {{{"https_proxy", "http://proxy.lan:3128"}}, "https://db.example.com/x", "proxy.lan:3128"},
        {{{"HTTPS_PROXY", "proxy.lan:8080"}}, "https://db.example.com/x", "proxy.lan:8080"},
        {{{"https_proxy", "lower:1"}, {"HTTPS_PROXY", "upper:2"}}, "https://a.example/", "lower:1"},
        {{{"HTTPS_PROXY", "proxy.lan:8080"}}, "http://db.example.com/x", "direct"},
        {{{"HTTP_PROXY", "proxy.lan:8080"}}, "http://db.example.com/x", "proxy.lan:8080"},
        {{{"http_proxy", "proxy.lan:8080"}}, "https://db.example.com/x", "direct"},
        {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", "db.example.com"}},
         "https://db.example.com/",
         "direct"},
        {{{"HTTPS_PROXY", "p:1"}, {"no_proxy", "other.com, DB.example.com"}},
         "https://db.example.com/",
         "direct"},
        {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", ".example.com"}},
         "https://db.example.com/",
         "direct"},
        {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", ".example.com"}}, "https://example.org/", "p:1"},
        {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", "example.com"}}, "https://db.example.com/", "p:1"},
        {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", "*"}}, "https://anything.example/", "direct"},
        {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", "127.0.0.1"}}, "https://127.0.0.1:9/", "direct"},
        {{{"HTTPS_PROXY", "http://user:pw@proxy.lan:3128/"}},
         "https://a.example/",
         "proxy.lan:3128"},
        {{{"HTTPS_PROXY", "://"}}, "https://a.example/", "direct"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(proxyFor(c.environment, c.url)), QString::fromLatin1(c.expected))
            << c.url;
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
  public:
    void set(const char* name, const QString& value) {
        // Only the first call for a name saves its value. The fixture clears a variable and a test
        // then sets it again; saving at the second call would restore the cleared value instead of
        // the one from before the test.
        if (!saved_.contains(name))
            saved_[name] =
                qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            // A variable that did not exist is removed again, since being set to an empty text is
            // a different state.
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

  private:
    // An empty optional stands for a variable that was not set.
    std::map<std::string, std::optional<QByteArray>> saved_;
};

// Runs the client against a local server and a recording proxy. The client exists before a test
// sets its variables, so the tests also depend on the environment being consulted when a request
// is sent, not when the client is made.
class ProxyThroughEnvironmentTest : public testing::Test {
  protected:
    ProxyThroughEnvironmentTest() {
        test::qtApplication();
        // Blanks the six names first, so that a proxy configured on the machine cannot change the
        // results.
        for (const char* name :
             {"http_proxy", "https_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY"})
            environment_.set(name, QString());
    }

    // The version record needs no token.
    HttpRequest versionRecord() const {
        return {"GET", QUrl(cloud_.databaseUrl() + "vigrant_versions/vigrant_2.json"), {}, {}, {}};
    }

    // Gives the status code, or -1 if the request failed without a response.
    int send(HttpRequest request) {
        test::RunningTask<HttpResponse> task(client_.send(std::move(request)));
        EXPECT_TRUE(task.waitUntilDone());
        return task.failed() ? -1 : task.value().statusCode;
    }

    ScopedEnvironment environment_;
    test::ManualClock clock_;
    test::CloudServer cloud_{clock_};
    test::RecordingProxy proxy_;
    HttpClient client_{clock_, ProxyHttpClient::client()};
};

TEST_F(ProxyThroughEnvironmentTest, RequestsGoThroughTheProxyOfTheEnvironment) {
    environment_.set("HTTP_PROXY", proxy_.url());
    EXPECT_EQ(send(versionRecord()), 200);
    ASSERT_EQ(proxy_.requestLines().size(), 1);
    // A client talking to a proxy puts the whole URL into the request line, where a direct request
    // has just the path. The full address here shows that the client knew it was using a proxy.
    EXPECT_EQ(
        proxy_.requestLines()[0],
        QStringLiteral("GET %1vigrant_versions/vigrant_2.json HTTP/1.1").arg(cloud_.databaseUrl()));
}

TEST_F(ProxyThroughEnvironmentTest, HostsInNoProxyGoDirect) {
    environment_.set("HTTP_PROXY", proxy_.url());
    environment_.set("NO_PROXY", QStringLiteral("localhost,127.0.0.1"));
    EXPECT_EQ(send(versionRecord()), 200);
    // The empty proxy record alone could also mean that nothing was sent; the one entry in the
    // server's log shows that the request arrived directly.
    EXPECT_TRUE(proxy_.requestLines().isEmpty());
    EXPECT_EQ(cloud_.requestLog().size(), 1);
}

TEST_F(ProxyThroughEnvironmentTest, HttpsRequestsAskTheHttpsProxyForATunnel) {
    environment_.set("HTTPS_PROXY", proxy_.url());
    const QString target = QStringLiteral("127.0.0.1:%1").arg(cloud_.baseUrl().port());
    // The request is expected to fail with -1. What counts is the line the proxy recorded: a
    // CONNECT with host and port only, as the path of an https request is not told to the proxy.
    EXPECT_EQ(send({"GET", QUrl("https://" + target + "/db/x.json"), {}, {}, {}}), -1);
    ASSERT_EQ(proxy_.requestLines().size(), 1);
    EXPECT_EQ(proxy_.requestLines()[0], "CONNECT " + target + " HTTP/1.1");
}

}  // namespace
}  // namespace vg
