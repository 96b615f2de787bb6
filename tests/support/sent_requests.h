#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vg::test {

// Counts (by URL path) the requests of a network client that the client itself has seen leave (each
// reply's requestSent), and the waiting replies whose request it has not seen leave yet. The
// client sends from a thread of its own, so a server can hold a request before the client has
// learnt that it went out; a test that moves the clock past a connect limit waits for this first.
// Qt reports a request sent once its head and the body's first part are written; the rest of a
// body larger than one write (16 KiB) is reported going later, and the client counts the limit
// on the answer to a body from that last report. A test that moves the clock past such a limit
// waits until no body is still going.
class SentRequests : public QObject {
  public:
    // Watches the replies the client makes from now on (by default the application's client).
    explicit SentRequests(QNetworkAccessManager& client);
    SentRequests();
    ~SentRequests() override;

    int count() const { return static_cast<int>(paths_.size()); }
    // Those whose URL path contains the text.
    int count(const QString& pathPart) const;
    // The replies still waiting, whose URL path contains the text, that the client has not
    // seen leave yet.
    int unsent(const QString& pathPart = QString()) const;
    // The replies still waiting, whose URL path contains the text, whose request the client has
    // seen leave but whose body it has seen go only in part.
    int bodiesGoing(const QString& pathPart = QString()) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A reply made by the client, as far as the client has reported its request going.
    struct Watched {
        QPointer<QNetworkReply> reply;
        bool requestSent = false;
        // The last report of the body's progress left some of it to go.
        bool bodyGoing = false;
    };

    void watch(QNetworkReply* reply);
    Watched* watched(const QNetworkReply* reply);
    int waiting(const QString& pathPart, const std::function<bool(const Watched&)>& which) const;

    QNetworkAccessManager& client_;
    QStringList paths_;
    QList<Watched> watched_;
};

}  // namespace vg::test
