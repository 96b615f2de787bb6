#pragma once

#include <QObject>
#include <QStringList>

class QNetworkAccessManager;

namespace vg::test {

// Counts (by URL path) the requests of a network client that the client itself has seen leave (each
// reply's requestSent). The client sends from a thread of its own, so a server can hold a
// request before the client has learnt that it went out; a test that moves the clock past a
// connect limit waits for this count first.
class SentRequests : public QObject {
  public:
    // Watches the replies the client makes from now on (by default the application's client).
    explicit SentRequests(QNetworkAccessManager& client);
    SentRequests();
    ~SentRequests() override;

    int count() const { return static_cast<int>(paths_.size()); }
    // Those whose URL path contains the text.
    int count(const QString& pathPart) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QNetworkAccessManager& client_;
    QStringList paths_;
};

}  // namespace vg::test
