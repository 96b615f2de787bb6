/*
 * Fills a banner widget for one jump and lets the user change that jump's type or read why the
 * banner appears. The constructor first decides whether the jump deserves a banner; if so it
 * builds the texts, a link and a button, all worded and coloured by whether the type was
 * overridden. A button click goes to the results source, which stores or removes the override and
 * analyses again. A click on the link copies the texts into a dialog request, which the dialog
 * host opens in a detached coroutine.
 */
#include "results/jump_type_override.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/number_format.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/run_detached.h"
#include "results/jump_results_source.h"
#include "widgets/alert_dialog_frame.h"
#include "widgets/app_theme.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QString overrideText(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds a style sheet colour from the red, green and blue of `color` and a separate opacity, so
// the colour's own alpha is dropped. The opacity of 0 to 1 is scaled to 0 to 255: 0xFFE65100 at
// 0.15 gives rgba(230,81,0,38).
QString overrideRgba(QRgb color, double opacity) {
    const QColor c = QColor::fromRgba(color);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(qRound(opacity * 255));
}

// Opens the explanation when the link is clicked.
class OverrideLinkFilter : public QObject {
  public:
    OverrideLinkFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            onClick_();
        // False lets the label go on handling the event itself; the filter only listens.
        return false;
    }

  private:
    std::function<void()> onClick_;
};

}  // namespace

JumpTypeOverride::JumpTypeOverride(std::shared_ptr<const SingleJumpResult> jump,
                                   JumpResultsSource& source, ViewDialogHost* dialogs,
                                   QWidget* parent)
    : QFrame(parent), jump_(std::move(jump)), source_(source), dialogs_(dialogs) {
    // The style sheet below selects by this name, so the background and border stay on the frame
    // and do not spread to the labels inside it.
    setObjectName(QStringLiteral("jump_type_override"));
    // A missing jump or one without a banner leaves the frame hidden and childless: button() and
    // readMoreLink() then return null, and callers must check for that.
    if (!jump_ || !isShownFor(*jump_)) {
        hide();
        return;
    }
    // This is the class's own palette(), which hides QWidget::palette().
    const Palette& colours = palette();
    setStyleSheet(QStringLiteral("#jump_type_override { background: %1; border: 1px solid %2; "
                                 "border-radius: 8px; }")
                      .arg(overrideRgba(colours.darkest, 0.15), overrideRgba(colours.dark, 0.3)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(titleText());
    title->setObjectName(QStringLiteral("override_title"));
    title->setFont(AppTheme::font(13, 600));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(colours.light).name()));
    texts->addWidget(title);
    auto* subtitleRow = new QHBoxLayout;
    subtitleRow->setSpacing(0);
    // The row has no spacing, so the trailing blank is what separates the sentence from the link.
    auto* subtitle = new QLabel(subtitleText() + QStringLiteral(" "));
    subtitle->setObjectName(QStringLiteral("override_subtitle"));
    subtitle->setFont(AppTheme::font(12));
    subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178);"));
    subtitle->setWordWrap(true);
    readMore_ = new QLabel(overrideText(AppLocalizations::of()->readMore()));
    readMore_->setObjectName(QStringLiteral("override_read_more"));
    QFont linkFont = AppTheme::font(12, 500);
    linkFont.setUnderline(true);
    readMore_->setFont(linkFont);
    readMore_->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(colours.medium).name()));
    readMore_->setCursor(Qt::PointingHandCursor);
    // The filter is a child of the label and the label ends up a child of this banner, so the
    // captured `this` outlives every call.
    readMore_->installEventFilter(new OverrideLinkFilter(readMore_, [this] { showExplanation(); }));
    subtitleRow->addWidget(subtitle);
    subtitleRow->addWidget(readMore_);
    subtitleRow->addStretch(1);
    texts->addLayout(subtitleRow);
    // Adding the nested layout to the frame's row also gives the labels their parent. The stretch
    // of 1 hands spare width to the texts, while the button keeps its own size.
    row->addLayout(texts, 1);

    button_ = new QPushButton(buttonText());
    button_->setObjectName(QStringLiteral("override_button"));
    button_->setFont(AppTheme::font(13, 600));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setStyleSheet(
        QStringLiteral("QPushButton { background: #56CEF0; color: white; "
                       "border: none; border-radius: 6px; padding: 8px 14px; }"));
    // The index is read at the time of the click, so the banner must belong to the source's chosen
    // jump; another choice would send the override to that other jump. No type removes the
    // override, which is how the revert works.
    connect(button_, &QPushButton::clicked, this, [this] {
        const bool overridden = isOverridden();
        source_.setJumpTypeOverride(source_.chosenJumpIndex(),
                                    overridden ? std::nullopt : std::optional(JumpType::sj));
    });
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

// An overridden jump qualifies at once, whatever its depth, so that the override can still be
// reverted. Otherwise both numbers must be present before they are compared, and both limits are
// exclusive: with a threshold of 10, a depth of 15 qualifies, but 10 and 20 do not.
bool JumpTypeOverride::isShownFor(const SingleJumpResult& jump) {
    const JumpPlotAnnotations& annotations = jump.plotAnnotations;
    if (annotations.jumpTypeWasOverridden)
        return true;
    const std::optional<double> depth = annotations.countermovementDepthPercent.rawValue;
    const std::optional<double> threshold = annotations.sjThresholdUsed.rawValue;
    return annotations.jumpType() == JumpType::cmj && depth && threshold && *threshold < *depth &&
           *depth < nearSjLimitPercent;
}

// Title, subtitle, button text, colours and the click's action all branch on this flag, which
// keeps them in agreement. Without a jump it is false, so the near-threshold wording applies.
bool JumpTypeOverride::isOverridden() const {
    return jump_ && jump_->plotAnnotations.jumpTypeWasOverridden;
}

const JumpTypeOverride::Palette& JumpTypeOverride::palette() const {
    return isOverridden() ? overriddenPalette : nearThresholdPalette;
}

QString JumpTypeOverride::titleText() const {
    const auto texts = AppLocalizations::of();
    return overrideText(isOverridden() ? texts->cmjOverridden() : texts->nearSjThreshold());
}

QString JumpTypeOverride::subtitleText() const {
    const auto texts = AppLocalizations::of();
    return overrideText(isOverridden() ? texts->cmjOverriddenSubtitle()
                                       : texts->nearSjThresholdSubtitle());
}

QString JumpTypeOverride::buttonText() const {
    const auto texts = AppLocalizations::of();
    return overrideText(isOverridden() ? texts->revertToCmj() : texts->overrideAsSj());
}

// The overridden wording needs only the depth, the other one the threshold as well. The depth gets
// one decimal and the threshold none; an absent number reads as "?", since an overridden jump may
// reach this without one.
QString JumpTypeOverride::explanationText() const {
    if (!jump_)
        return {};
    const auto texts = AppLocalizations::of();
    const std::optional<double> depth = jump_->plotAnnotations.countermovementDepthPercent.rawValue;
    const std::optional<double> threshold = jump_->plotAnnotations.sjThresholdUsed.rawValue;
    const std::string depthText = depth ? formatForDisplay(*depth, 1) : std::string("?");
    if (isOverridden())
        return overrideText(texts->cmjOverriddenExplanation(depthText));
    const std::string thresholdText =
        threshold ? formatForDisplay(*threshold, 0) : std::string("?");
    return overrideText(texts->nearSjThresholdExplanation(depthText, thresholdText));
}

void JumpTypeOverride::showExplanation() {
    if (dialogs_ == nullptr)
        return;
    // Everything the dialog shows is copied out first, so the builder below never touches the
    // banner, which may be gone by the time it runs. The host is held as a plain pointer and must
    // outlive the dialog.
    const QString title = titleText();
    const QString explanation = explanationText();
    const QRgb light = palette().light;
    ViewDialogHost* dialogs = dialogs_;
    DialogRequest request{
        QString::fromLatin1(readMoreDialogName),
        [title, explanation, light, dialogs]() -> QWidget* {
            auto* frame = new AlertDialogFrame;
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            auto* heading = new QLabel(title);
            heading->setObjectName(QStringLiteral("explanation_title"));
            heading->setFont(AppTheme::font(16, 600));
            heading->setStyleSheet(
                QStringLiteral("color: %1;").arg(QColor::fromRgba(light).name()));
            auto* body = new QLabel(explanation);
            body->setObjectName(QStringLiteral("explanation_text"));
            body->setWordWrap(true);
            body->setMaximumWidth(400);
            body->setFont(AppTheme::font(14));
            body->setStyleSheet(QStringLiteral("color: white;"));
            column->addWidget(heading);
            column->addWidget(body);
            frame->setContent(content);
            auto* close = new QPushButton(overrideText(AppLocalizations::of()->dialogCloseLabel()));
            close->setObjectName(QStringLiteral("explanation_close"));
            close->setFlat(true);
            QObject::connect(close, &QPushButton::clicked, close, [dialogs] {
                // Closing goes by name, so this must stay the name the request was made with.
                dialogs->closeDialog(QString::fromLatin1(readMoreDialogName));
            });
            frame->addAction(close);
            return frame;
        }};
    // The lambda captures nothing and takes the host and the request as parameters: parameters are
    // kept in the coroutine's frame, whereas captures would vanish with the temporary lambda while
    // the coroutine is still suspended.
    runDetached(
        [](ViewDialogHost* host, DialogRequest request) -> QCoro::Task<> {
            co_await host->openWidgetDialog(std::move(request));
        }(dialogs, std::move(request)),
        "JumpTypeOverride", "Explanation");
}

}  // namespace vg

#include "moc_jump_type_override.cpp"
