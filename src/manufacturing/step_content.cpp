#include "manufacturing/step_content.h"

#include <QPainter>
#include <QVBoxLayout>

#include "platform/clock.h"

namespace vg {

// The old screen's picture, drawn over the new screen at a falling opacity; clicks go
// through to the new screen.
class StepContent::FadingPicture : public QWidget {
  public:
    // Drawn where the old screen stood.
    FadingPicture(QPixmap picture, const QRect& where, QWidget* parent)
        : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(where);
    }
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }
    double opacity() const { return opacity_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(0, 0, picture_);
    }

  private:
    QPixmap picture_;
    double opacity_ = 1.0;
};

StepContent::StepContent(Clock& clock, ScreenBuilder build, QWidget* parent)
    : QWidget(parent), clock_(clock), build_(std::move(build)) {
    setObjectName(QStringLiteral("step_content"));
    auto* layout = new QVBoxLayout(this);
    // The screens keep clear of the sidebar and of the dialog's edge.
    layout->setContentsMargins(margin, margin, margin, margin);
}

void StepContent::showStep(ManufacturingStep step) {
    if (step_ == step && screen_)
        return;
    step_ = step;
    QPixmap picture;
    QRect pictureGeometry;
    if (screen_) {
        if (screen_->isVisible()) {
            picture = screen_->grab();
            pictureGeometry = screen_->geometry();
        }
        // Later, not now: the old screen may be the sender of the change that led here.
        screen_->hide();
        layout()->removeWidget(screen_);
        screen_->deleteLater();
    }
    QWidget* screen = build_(step);
    screen_ = screen;
    layout()->addWidget(screen);
    screen->show();
    delete fade_;
    fade_ = nullptr;
    if (picture.isNull())
        return;
    fade_ = new FadingPicture(picture, pictureGeometry, this);
    fade_->show();
    fade_->raise();
    fadeStart_ = clock_.steadyTime();
    clock_.callAfter(fadeFrame, fade_, [this] { tickFade(); });
}

double StepContent::fadeOpacity() const {
    return fade_ ? fade_->opacity() : 0.0;
}

void StepContent::tickFade() {
    if (!fade_)
        return;
    const auto elapsed = clock_.steadyTime() - fadeStart_;
    if (elapsed >= fadeDuration) {
        // This call runs on the picture's behalf: it goes once the call is over.
        fade_->hide();
        fade_->deleteLater();
        fade_ = nullptr;
        return;
    }
    fade_->setOpacity(1.0 - static_cast<double>(elapsed.count()) /
                                static_cast<double>(fadeDuration.count()));
    clock_.callAfter(fadeFrame, fade_, [this] { tickFade(); });
}

}  // namespace vg

#include "moc_step_content.cpp"
