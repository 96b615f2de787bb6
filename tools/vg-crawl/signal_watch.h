#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace vg::crawl {

// Counts the signals of the objects it watches (the application's providers), each by name,
// so that a press whose only effect is on a provider is seen.
class SignalWatch : public QObject {
    Q_OBJECT

  public:
    explicit SignalWatch(QObject* parent = nullptr) : QObject(parent) {}

    // Every signal of `object` but its QObject ones (destroyed, objectNameChanged); `name`
    // names the object in what heard() returns.
    void watch(QObject* object, const QString& name);
    // The signals heard since the last call, in order, without repeats; clears them.
    QStringList takeHeard();

  private slots:
    void signalled();

  private:
    struct Watched {
        QPointer<QObject> object;
        QString name;
    };
    std::vector<Watched> watched_;
    QStringList heard_;
};

}  // namespace vg::crawl
