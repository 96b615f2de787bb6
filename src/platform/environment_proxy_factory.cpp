#include "platform/environment_proxy_factory.h"

#include <QNetworkProxy>
#include <QUrl>

namespace vg {

namespace {

// "host:port", "http://host:port" or "http://user:password@host:port/".
std::optional<QNetworkProxy> parseProxy(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url =
        QUrl(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(80)));
    if (!url.userName().isEmpty()) {
        proxy.setUser(url.userName());
        proxy.setPassword(url.password());
    }
    return proxy;
}

}  // namespace

EnvironmentProxyFactory::EnvironmentProxyFactory(Environment environment)
    : environment_(std::move(environment)) {}

QString EnvironmentProxyFactory::processEnvironment(const char* name) {
    return qEnvironmentVariable(name);
}

QString EnvironmentProxyFactory::variable(const char* lower, const char* upper) const {
    const QString value = environment_(lower);
    return value.isEmpty() ? environment_(upper) : value;
}

bool EnvironmentProxyFactory::bypasses(const QString& host) const {
    const QString name = host.toLower();
    const QStringList entries =
        variable("no_proxy", "NO_PROXY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed().toLower();
        if (entry == QLatin1String("*"))
            return true;
        if (entry.startsWith(QLatin1Char('.')) ? name.endsWith(entry) : name == entry)
            return true;
    }
    return false;
}

std::optional<QNetworkProxy> EnvironmentProxyFactory::proxyFor(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    QString value;
    if (scheme == QLatin1String("http"))
        value = variable("http_proxy", "HTTP_PROXY");
    else if (scheme == QLatin1String("https"))
        value = variable("https_proxy", "HTTPS_PROXY");
    if (value.isEmpty() || bypasses(url.host()))
        return std::nullopt;
    return parseProxy(value);
}

QList<QNetworkProxy> EnvironmentProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    if (query.queryType() == QNetworkProxyQuery::UrlRequest) {
        if (const std::optional<QNetworkProxy> proxy = proxyFor(query.url()))
            return {*proxy};
    }
    return {QNetworkProxy(QNetworkProxy::NoProxy)};
}

}  // namespace vg
