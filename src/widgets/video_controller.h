#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace vg {

// A video at a network address, as the instruction videos need it: initialise, play, pause,
// seek, and a view that paints the current picture. Releasing is destroying.
class VideoController : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Completes once the video is ready to play, paused on its first picture; throws
    // std::runtime_error when it cannot be loaded.
    virtual QCoro::Task<> initialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isPlaying() const = 0;
    // The video's size; empty when it reports none.
    virtual QSize videoSize() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 milliseconds) = 0;
    // The view of the current picture, owned by the controller until taken by a layout.
    virtual QWidget* view() = 0;

  signals:
    // Any change of the video's state (initialised, playing, position, size).
    void changed();
};

using VideoControllerFactory = std::function<std::unique_ptr<VideoController>(const QUrl&)>;

}  // namespace vg
