#pragma once

#include <QNetworkProxyFactory>
#include <QString>
#include <functional>
#include <optional>

namespace vg {

// Chooses the proxy of each request from the process environment, as command-line tools do:
// "http_proxy" (or "HTTP_PROXY") for http URLs, "https_proxy" (or "HTTPS_PROXY") for https
// URLs, the lower-case spelling first. Hosts listed in "no_proxy" (or "NO_PROXY") go direct:
// a comma-separated list of host names and addresses, ".domain" for every host under a domain,
// "*" for every host. Without a variable that applies, or with a proxy value that is no
// host, the connection is direct. The variables are read at every request.
class EnvironmentProxyFactory : public QNetworkProxyFactory {
  public:
    // Reads one environment variable; empty when it is not set.
    using Environment = std::function<QString(const char* name)>;

    explicit EnvironmentProxyFactory(Environment environment = processEnvironment);

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    // The proxy for a URL, none for a direct connection.
    std::optional<QNetworkProxy> proxyFor(const QUrl& url) const;

    static QString processEnvironment(const char* name);

  private:
    QString variable(const char* lower, const char* upper) const;
    bool bypasses(const QString& host) const;

    Environment environment_;
};

}  // namespace vg
