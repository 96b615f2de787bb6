/*
 * Plays one video through a QMediaPlayer that renders into a QVideoWidget. The constructor
 * connects the two and folds the player's signals into the one changed signal, after which
 * listeners read the state again through the getters. The source is not loaded until initialize
 * runs; the remaining methods forward to the player.
 */
#include "widgets/multimedia_video_controller.h"

#include <qcoro/qcorosignal.h>

#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QVideoWidget>
#include <stdexcept>

namespace vg {

MultimediaVideoController::MultimediaVideoController(const QUrl& source, QObject* parent)
    : VideoController(parent), source_(source), player_(new QMediaPlayer(this)) {
    // Created without a parent, so a layout can adopt it. The QPointer turns null if that new
    // owner deletes it first.
    view_ = new QVideoWidget;
    view_->setAspectRatioMode(Qt::KeepAspectRatio);
    player_->setVideoOutput(view_.data());
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &VideoController::changed);
    connect(player_, &QMediaPlayer::positionChanged, this, &VideoController::changed);
    connect(player_, &QMediaPlayer::durationChanged, this, &VideoController::changed);
    connect(player_, &QMediaPlayer::metaDataChanged, this, &VideoController::changed);
}

MultimediaVideoController::~MultimediaVideoController() {
    // The player is a child object, destroyed after this body has run, so it is stopped before its
    // output may go.
    player_->stop();
    // The view belongs to whoever laid it out; one never laid out goes with the controller.
    if (view_ && !view_->parent())
        delete view_.data();
}

void MultimediaVideoController::preferFfmpegBackend() {
    // A back end already chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

VideoControllerFactory MultimediaVideoController::factory() {
    return [](const QUrl& source) { return std::make_unique<MultimediaVideoController>(source); };
}

QCoro::Task<> MultimediaVideoController::initialize() {
    if (!source_.isValid() || source_.isEmpty())
        throw std::runtime_error("No video address");
    // The controller may be destroyed while this coroutine waits, taking its child player along;
    // the guarded pointer shows that without touching a member.
    QPointer<QMediaPlayer> player = player_;
    player_->setSource(source_);
    // The status is read before the first wait, in case loading has already ended, and again after
    // each change; intermediate states just wait on.
    while (player) {
        const QMediaPlayer::MediaStatus status = player->mediaStatus();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
            break;
        if (status == QMediaPlayer::InvalidMedia || player->error() != QMediaPlayer::NoError)
            throw std::runtime_error(player->errorString().toStdString());
        co_await qCoro(player.data(), &QMediaPlayer::mediaStatusChanged);
    }
    // Must precede the member access below, since a vanished player means this object is gone too.
    if (!player)
        throw std::runtime_error("The video player was released");
    initialized_ = true;
    emit changed();
}

bool MultimediaVideoController::isPlaying() const {
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

QSize MultimediaVideoController::videoSize() const {
    // An invalid size until the metadata holds a resolution; its arrival emits changed.
    return player_->metaData().value(QMediaMetaData::Resolution).toSize();
}

qint64 MultimediaVideoController::position() const {
    return player_->position();
}

qint64 MultimediaVideoController::duration() const {
    return player_->duration();
}

void MultimediaVideoController::play() {
    player_->play();
}

void MultimediaVideoController::pause() {
    player_->pause();
}

void MultimediaVideoController::seek(qint64 milliseconds) {
    player_->setPosition(milliseconds);
}

QWidget* MultimediaVideoController::view() {
    return view_.data();
}

}  // namespace vg

#include "moc_multimedia_video_controller.cpp"
