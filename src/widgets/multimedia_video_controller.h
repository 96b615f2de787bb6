#pragma once

#include <QPointer>

#include "widgets/video_controller.h"

class QMediaPlayer;
class QVideoWidget;

namespace vg {

// A video controller on Qt Multimedia. The FFmpeg media back end is the one that decodes with
// Debian's packages (the GStreamer one lacks the decoders without extra plugins): call
// preferFfmpegBackend() before the application object is created.
class MultimediaVideoController : public VideoController {
    Q_OBJECT

  public:
    explicit MultimediaVideoController(const QUrl& source, QObject* parent = nullptr);
    ~MultimediaVideoController() override;

    static void preferFfmpegBackend();
    static VideoControllerFactory factory();

    QCoro::Task<> initialize() override;
    bool isInitialized() const override { return initialized_; }
    bool isPlaying() const override;
    QSize videoSize() const override;
    qint64 position() const override;
    qint64 duration() const override;
    void play() override;
    void pause() override;
    void seek(qint64 milliseconds) override;
    QWidget* view() override;

  private:
    QUrl source_;
    QMediaPlayer* player_;
    QPointer<QVideoWidget> view_;
    bool initialized_ = false;
};

}  // namespace vg
