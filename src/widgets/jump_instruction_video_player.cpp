/*
 * Loads one instruction video and swaps the widget shown as its state changes. The player starts
 * with a loading placeholder and runs the controller's initialisation in a detached coroutine,
 * which ends in either the video with its overlay and slider or a placeholder with an error text.
 * content_ holds whichever is shown, and the controller becomes the player's own only once it is
 * ready. From then on the controller's changed signal drives both the overlay and the slider.
 */
#include "widgets/jump_instruction_video_player.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/debug_log.h"
#include "platform/run_detached.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"

namespace vg {

// A ratio of zero or less falls back to a square, which also keeps resizeEvent() from dividing by
// zero.
AspectRatioBox::AspectRatioBox(double ratio, QWidget* parent)
    : QWidget(parent), ratio_(ratio > 0 ? ratio : 1.0) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AspectRatioBox::resizeEvent(QResizeEvent* event) {
    // At a ratio of 16 to 9, a width of 640 gives a height of 360; fractions are cut off.
    const int height = static_cast<int>(event->size().width() / ratio_);
    // Setting the height causes another resize event. That one finds the height already right and
    // stops here, so the two do not chase each other.
    if (height != this->height())
        setFixedHeight(height);
    QWidget::resizeEvent(event);
}

VideoPlaceholder::VideoPlaceholder(const QString& message, bool loading, QWidget* parent)
    : AspectRatioBox(1.0, parent), loading_(loading) {
    setObjectName(QStringLiteral("video_placeholder"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#video_placeholder { background: black; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // While loading, the message is dropped and the label stays empty.
    label_ = new QLabel(loading ? QString() : message);
    label_->setObjectName(QStringLiteral("placeholder_message"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140); background: transparent;"));
    layout->addWidget(label_);
    if (loading) {
        auto* ring = new QProgressBar;
        ring->setObjectName(QStringLiteral("progress_ring"));
        // An equal minimum and maximum of 0 puts the bar in its busy state, moving without a
        // percentage.
        ring->setRange(0, 0);
        ring->setTextVisible(false);
        ring->setFixedSize(80, 6);
        layout->addWidget(ring, 0, Qt::AlignCenter);
    }
}

QString VideoPlaceholder::message() const {
    return label_->text();
}

PlayPauseOverlay::PlayPauseOverlay(VideoController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("play_pause_overlay"));
    setCursor(Qt::PointingHandCursor);
    // Playback can also change without a tap here, for instance at the controller's own doing, so
    // the symbol is repainted on each change.
    connect(&controller_, &VideoController::changed, this, qOverload<>(&QWidget::update));
}

void PlayPauseOverlay::paintEvent(QPaintEvent*) {
    if (!showsPlaySymbol())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 100));
    painter.setPen(Qt::white);
    painter.setFont(MaterialIcons::font(72));
    painter.drawText(rect(), Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("play_arrow")));
}

void PlayPauseOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (controller_.isPlaying())
        controller_.pause();
    else
        controller_.play();
    // Repaints after the tap without relying on the controller to emit changed().
    update();
}

JumpInstructionVideoPlayer::JumpInstructionVideoPlayer(const QUrl& cloudUrl,
                                                       const QString& videoUrl,
                                                       VideoControllerFactory factory,
                                                       QWidget* parent)
    : QWidget(parent), address_(resolve(cloudUrl, videoUrl)) {
    setObjectName(QStringLiteral("video_player"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout installed above, and must precede initController(), whose outcome replaces
    // this placeholder.
    showPlaceholder({}, true);
    initController(std::move(factory));
}

JumpInstructionVideoPlayer::~JumpInstructionVideoPlayer() = default;

QUrl JumpInstructionVideoPlayer::resolve(const QUrl& cloudUrl, const QString& videoUrl) {
    return cloudUrl.resolved(QUrl(videoUrl));
}

// The video box is a plain QWidget, so the cast yields null once the video is shown.
VideoPlaceholder* JumpInstructionVideoPlayer::placeholder() const {
    return qobject_cast<VideoPlaceholder*>(content_);
}

void JumpInstructionVideoPlayer::initController(VideoControllerFactory factory) {
    std::unique_ptr<VideoController> controller = factory(address_);
    // The lambda captures nothing and receives its data as parameters, which are kept in the
    // coroutine frame. Captures would live in the temporary lambda object and be gone when the
    // coroutine resumes. The QPointer turns null if the player is destroyed during the wait.
    runDetached(
        [](QPointer<JumpInstructionVideoPlayer> self,
           std::unique_ptr<VideoController> controller) -> QCoro::Task<> {
            bool ready = false;
            try {
                co_await controller->initialize();
                ready = true;
            } catch (const std::exception& error) {
                DebugLog::write("JumpInstructionVideoPlayer",
                                std::string("Video not loaded: ") + error.what());
            }
            // Removed meanwhile: the controller goes with this frame, nothing is shown.
            if (!self)
                co_return;
            if (ready) {
                // showVideo() reads controller_, so the move comes first. After a failure the
                // controller stays in the frame and is destroyed with it.
                self->controller_ = std::move(controller);
                self->showVideo();
            } else {
                self->hasError_ = true;
                self->showPlaceholder(QString::fromLatin1(loadFailedText), false);
            }
            // Emitted after the content has been replaced, so a listener finds the final state.
            emit self->settled();
        }(this, std::move(controller)),
        "JumpInstructionVideoPlayer", "video initialisation");
}

void JumpInstructionVideoPlayer::showPlaceholder(const QString& message, bool loading) {
    // Deleting the old widget also takes it out of the layout. On the first call content_ is null,
    // and the delete does nothing.
    delete content_;
    content_ = new VideoPlaceholder(message, loading);
    layout()->addWidget(content_);
}

void JumpInstructionVideoPlayer::showVideo() {
    delete content_;
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("video_box"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    QWidget* view = controller_->view();
    const QSize size = controller_->videoSize();
    // The box keeps the video's aspect ratio (square when it reports no usable size).
    const double ratio = size.isEmpty() ? 1.0 : double(size.width()) / size.height();
    auto* picture = new AspectRatioBox(ratio);
    picture->setObjectName(QStringLiteral("video_picture"));
    auto* stack = new QStackedLayout(picture);
    // StackAll keeps the overlay and the picture visible together; the default mode would show
    // just one of them.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* overlay = new PlayPauseOverlay(*controller_);
    stack->addWidget(overlay);
    if (view)
        stack->addWidget(view);
    // Keeps the overlay on top of the view, where it can draw its veil and receive taps.
    overlay->raise();
    auto* progress = new QSlider(Qt::Horizontal);
    progress->setObjectName(QStringLiteral("video_progress"));
    VideoController* controller = controller_.get();
    connect(controller, &VideoController::changed, progress, [progress, controller] {
        // The range is set before the value because a slider clamps its value: with the default
        // maximum of 99, a position of 5000 would end up at 99.
        progress->setRange(0, static_cast<int>(controller->duration()));
        // While the user holds the handle, playback does not pull it away.
        if (!progress->isSliderDown())
            progress->setValue(static_cast<int>(controller->position()));
    });
    // sliderMoved comes from the user's dragging and not from setValue(), so following the
    // playback position does not trigger seeks.
    connect(progress, &QSlider::sliderMoved, controller,
            [controller](int position) { controller->seek(position); });
    column->addWidget(picture, 1);
    column->addWidget(progress);
    layout()->addWidget(content_);
}

}  // namespace vg

#include "moc_jump_instruction_video_player.cpp"
