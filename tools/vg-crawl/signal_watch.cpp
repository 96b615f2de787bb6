/*
 * Connects the signals a watched object declares beyond QObject's own to one slot without
 * parameters, which identifies the signal from the sender and its index and keeps "name::signal"
 * until taken.
 */
#include "signal_watch.h"

#include <QMetaMethod>

namespace vg::crawl {

void SignalWatch::watch(QObject* object, const QString& name) {
    if (object == nullptr)
        return;
    watched_.push_back({object, name});
    // Found by its text signature, so a renamed slot still compiles but connects nothing.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("signalled()"));
    const QMetaObject* meta = object->metaObject();
    // Method indexes run from the base class down, so intermediate classes' signals are included.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            QObject::connect(object, method, this, slot);
    }
}

QStringList SignalWatch::takeHeard() {
    return std::exchange(heard_, {});
}

void SignalWatch::signalled() {
    QObject* from = sender();
    const int index = senderSignalIndex();
    // An object watched under two names is reported under the first.
    for (const Watched& watched : watched_) {
        if (watched.object != from)
            continue;
        const QString line =
            watched.name + "::" + QString::fromLatin1(from->metaObject()->method(index).name());
        if (!heard_.contains(line))
            heard_.append(line);
        return;
    }
}

}  // namespace vg::crawl

#include "moc_signal_watch.cpp"
