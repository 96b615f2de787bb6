#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>

#include "widgets/video_controller.h"

class QLabel;
class QSlider;
class QStackedLayout;

namespace vg {

// A box whose height follows its width at an aspect ratio (width / height).
class AspectRatioBox : public QWidget {
    Q_OBJECT

  public:
    explicit AspectRatioBox(double ratio, QWidget* parent = nullptr);

    double ratio() const { return ratio_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    double ratio_;
};

// A square black panel centring a progress ring (loading) or a dim message.
class VideoPlaceholder : public AspectRatioBox {
    Q_OBJECT

  public:
    VideoPlaceholder(const QString& message, bool loading, QWidget* parent = nullptr);

    QString message() const;
    bool isLoading() const { return loading_; }

  private:
    bool loading_;
    QLabel* label_;
};

// The layer over the video picture: a dark veil with a white 72-pixel play symbol while the
// video is paused, nothing while it plays. A tap toggles playing.
class PlayPauseOverlay : public QWidget {
    Q_OBJECT

  public:
    explicit PlayPauseOverlay(VideoController& controller, QWidget* parent = nullptr);

    bool showsPlaySymbol() const { return !controller_.isPlaying(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    VideoController& controller_;
};

// The instruction video of one article: the portal's base address resolved with the article's
// video path. It initialises its own controller when created and releases it when removed;
// removed during initialisation, the controller is released when that ends, quietly.
class JumpInstructionVideoPlayer : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* loadFailedText = "Could not load video.";

    JumpInstructionVideoPlayer(const QUrl& cloudUrl, const QString& videoUrl,
                               VideoControllerFactory factory, QWidget* parent = nullptr);
    ~JumpInstructionVideoPlayer() override;

    // RFC 3986 reference resolution: a relative path under the base, an absolute URL as it is.
    static QUrl resolve(const QUrl& cloudUrl, const QString& videoUrl);

    const QUrl& address() const { return address_; }
    bool hasError() const { return hasError_; }
    VideoController* controller() const { return controller_.get(); }
    // The placeholder shown, or none once the video shows.
    VideoPlaceholder* placeholder() const;

  signals:
    // Initialisation ended (with or without the video).
    void settled();

  private:
    void initController(VideoControllerFactory factory);
    void showVideo();
    void showPlaceholder(const QString& message, bool loading);

    QUrl address_;
    std::unique_ptr<VideoController> controller_;
    bool hasError_ = false;
    QWidget* content_ = nullptr;
};

}  // namespace vg
