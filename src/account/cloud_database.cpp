/*
 * Builds and sends the REST requests to the realtime database. The get, getPublic and put calls go
 * through request, which checks the owner, has urlFor validate and encode the path, and sets the
 * time limits before http_ sends the result. As they are coroutines, an exception thrown on the
 * way reaches the caller when it awaits the task.
 */
#include "account/cloud_database.h"

namespace vg {

namespace {

// The id as a log or error message may show it: control characters escaped.
std::string printable(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown.toStdString();
}

}  // namespace

bool CloudDatabase::isKey(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // The raw text is tested, before any encoding: "a%2Fb" passes, and urlFor then sends it as
        // "a%252Fb", still one key.
        if (c == u'/' || c == u'.' || c == u'#' || c == u'$' || c == u'[' || c == u']' ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QUrl CloudDatabase::url(const QStringList& path, const QString& token) const {
    return urlFor(path, token);
}

QUrl CloudDatabase::urlFor(const QStringList& path, const std::optional<QString>& token) const {
    QByteArray encoded;
    for (const QString& key : path) {
        if (!isKey(key))
            throw InvalidDatabaseKeyError("Not a valid database id: \"" + printable(key) + "\"");
        if (!encoded.isEmpty())
            encoded += '/';
        // Keys are encoded one by one, so the separating slashes stay literal: "teams" and "a b"
        // give "teams/a%20b".
        encoded += QUrl::toPercentEncoding(key);
    }
    QUrl result(Urls::join(urls_.databaseUrl(), QString::fromLatin1(encoded + ".json")),
                QUrl::StrictMode);
    if (token)
        result.setQuery(
            QStringLiteral("auth=") + QString::fromLatin1(QUrl::toPercentEncoding(*token)),
            QUrl::StrictMode);
    return result;
}

HttpRequest CloudDatabase::request(QByteArray method, const QStringList& path,
                                   const std::optional<QString>& token) const {
    // A null owner_ alone would not do as the test, since it is also null in a database that never
    // had an owner.
    if (owned_ && owner_.isNull())
        throw HttpNetworkError(QStringLiteral("Request cancelled"),
                               QStringLiteral("OperationCanceledError"));
    HttpRequest request;
    request.method = std::move(method);
    request.url = urlFor(path, token);
    request.headers = {{"Content-Type", "application/json"}};
    request.timeout = overallTimeout;
    request.stallTimeout = stallTimeout;
    request.owner = owner_.data();
    return request;
}

QCoro::Task<HttpResponse> CloudDatabase::get(QStringList path, QString token) const {
    HttpRequest get = request("GET", path, token);
    co_return co_await http_.send(std::move(get));
}

QCoro::Task<HttpResponse> CloudDatabase::getPublic(QStringList path) const {
    HttpRequest get = request("GET", path, std::nullopt);
    co_return co_await http_.send(std::move(get));
}

QCoro::Task<HttpResponse> CloudDatabase::put(QStringList path, QByteArray jsonBody,
                                             QString token) const {
    HttpRequest put = request("PUT", path, token);
    // Passed on without parsing; the caller supplies finished JSON text.
    put.body = std::move(jsonBody);
    co_return co_await http_.send(std::move(put));
}

}  // namespace vg
