/*
 * Creates the shared network access manager on first use.
 */
#include "platform/proxy_http_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

#include "platform/environment_proxy_factory.h"

namespace vg {

QNetworkAccessManager& ProxyHttpClient::client() {
    // Turns null when the application object deletes its child, so no dangling manager is
    // returned.
    static QPointer<QNetworkAccessManager> shared;
    if (shared.isNull()) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        // The manager takes ownership of the factory.
        shared->setProxyFactory(new EnvironmentProxyFactory());
    }
    return *shared;
}

}  // namespace vg
