#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

namespace vg::test {

// Counts (by URL path) the requests of a network client that the client itself has seen leave (each
// reply's requestSent), and the waiting replies whose request it has not seen leave yet. The
// client sends from a thread of its own, so a server can hold a request before the client has
// learnt that it went out; a test that moves the clock past a connect limit waits for this first.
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QNetworkAccessManager& client_;
    QStringList paths_;
    QList<QPointer<QNetworkReply>> unsent_;
};

}  // namespace vg::test
