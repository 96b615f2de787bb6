/*
 * Builds the saving dialog, a tab bar above three views that share one place, and cross-fades
 * between them. A change in the bar reaches handleTabChange(), which makes the new view current_
 * and the old one outgoing_ and starts fade_; the values of the fade go to applyFade(), which sets
 * both opacities and finally hides the old view. Apart from that, event() and eventFilter() follow
 * the surrounding window, whose height limits the dialog's. registerDialog() gives the host the
 * functions that build this dialog and the success dialog.
 */
#include "saving/saving_dialog.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "saving/cloud_saving_tab.h"
#include "saving/csv_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_flow.h"
#include "widgets/app_theme.h"
#include "widgets/clock_animation.h"
#include "widgets/content_sized_scroll_area.h"
#include "widgets/tab_bar_style.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// The tabs answer a press with a faint accent (a fifth of its strength) and stay plain under
// the pointer: the later rules win over the shared bar's hover tint.
QString pressHighlight(const QColor& accent) {
    // An alpha of 51 out of 255 is the fifth. This text has to be appended after the shared style,
    // because of two equally specific rules the later one applies.
    return QStringLiteral(
               "QTabBar::tab:hover { background: transparent; }"
               "QTabBar::tab:pressed { background: rgba(%1,%2,%3,51); }")
        .arg(accent.red())
        .arg(accent.green())
        .arg(accent.blue());
}

}  // namespace

SavingDialog::SavingDialog(SavingServices services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("saving_dialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#saving_dialog { background: %1; border-radius: 8px; }")
                      .arg(QColor::fromRgba(background).name()));
    const auto texts = AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(16);
    tabBar_ = new QTabBar;
    tabBar_->setObjectName(QStringLiteral("saving_tab_bar"));
    tabBar_->setExpanding(true);
    tabBar_->setDrawBase(false);
    tabBar_->addTab(QString::fromStdString(texts->cloudTabLabel()));
    tabBar_->addTab(QString::fromStdString(texts->excelTabLabel()));
    tabBar_->addTab(QString::fromStdString(texts->csvTabLabel()));
    tabBar_->setStyleSheet(tabBarStyle(indicator) + pressHighlight(QColor::fromRgba(indicator)));
    column->addWidget(tabBar_);

    // All views share the place, so that two can be seen during a cross-fade; the dialog
    // shows only the current one otherwise.
    auto* views = new QWidget;
    views->setObjectName(QStringLiteral("saving_tab_views"));
    stack_ = new QStackedLayout(views);
    // In this mode the layout does not hide the views that are not current, so the dialog shows
    // and hides them itself and goes by current_, not by the layout's index.
    stack_->setStackingMode(QStackedLayout::StackAll);
    cloudTab_ = new CloudSavingTab(services);
    excelTab_ = new ExcelSavingTab(services);
    csvTab_ = new CsvSavingTab(services);
    stack_->addWidget(cloudTab_);
    stack_->addWidget(excelTab_);
    stack_->addWidget(csvTab_);
    // A window too low for a tab's rows scrolls them rather than squeezing them into each other.
    auto* scroll = new ContentSizedScrollArea;
    scroll->setObjectName(QStringLiteral("saving_tab_scroll"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(views);
    // The scroll area fills its content's background; the dialog's own shows through instead.
    views->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    // applyFade() works on the views and on fade_ itself, so the animation is created once the
    // stack is filled.
    fade_ = new ClockAnimation(
        services.clock, [this](double value) { applyFade(value); }, this);

    // The CSV tab is never the first one shown.
    current_ = services.choices.lastSaveWasExcel() ? 1 : 0;
    // Set before currentChanged is connected below, so that the opening tab appears at once
    // instead of fading in.
    tabBar_->setCurrentIndex(current_);
    for (int i = 0; i < stack_->count(); ++i)
        tabView(i)->setVisible(i == current_);
    connect(tabBar_, &QTabBar::currentChanged, this, &SavingDialog::handleTabChange);
}

int SavingDialog::currentTabIndex() const {
    return current_;
}

QWidget* SavingDialog::tabView(int index) const {
    return stack_->widget(index);
}

void SavingDialog::handleTabChange(int index) {
    // tabView() gives null for an index outside the stack, such as the -1 of a tab bar without a
    // current tab.
    if (index == current_ || tabView(index) == nullptr)
        return;
    // A fade still running ends at once: its outgoing view goes.
    if (outgoing_ && outgoing_ != tabView(index)) {
        outgoing_->setGraphicsEffect(nullptr);
        outgoing_->hide();
    }
    outgoing_ = tabView(current_);
    current_ = index;
    QWidget* incoming = tabView(index);
    for (QWidget* view : {outgoing_.data(), incoming}) {
        // An effect left by a fade that was cut short is used again. A new one belongs to its
        // view, and setting another effect or null deletes it.
        if (!qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
            view->setGraphicsEffect(new QGraphicsOpacityEffect(view));
    }
    incoming->show();
    // The views overlap fully, so the incoming one must lie on top to be seen and to receive the
    // mouse.
    incoming->raise();
    fade_->setValue(0.0);
    fade_->animateTo(1.0, fadeDuration, QEasingCurve::Linear);
}

void SavingDialog::applyFade(double progress) {
    QWidget* incoming = tabView(current_);
    const auto setOpacity = [](QWidget* view, double opacity) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
            effect->setOpacity(opacity);
    };
    // Both conditions matter: a value below 1.0 is still part of a fade even when the animation is
    // not running, and a value of 1.0 settles the views only once it has stopped. At 0.25 the new
    // view has opacity 0.25 and the old one 0.75.
    if (fade_->isRunning() || progress < 1.0) {
        setOpacity(incoming, progress);
        if (outgoing_)
            setOpacity(outgoing_, 1.0 - progress);
        return;
    }
    // Settled: only the new view, drawn without an effect.
    incoming->setGraphicsEffect(nullptr);
    // There is no outgoing view when nothing was being replaced, and the pointer is cleared
    // afterwards so that the next tab change does not take this view for one still fading.
    if (outgoing_) {
        outgoing_->setGraphicsEffect(nullptr);
        outgoing_->hide();
    }
    outgoing_ = nullptr;
}

bool SavingDialog::event(QEvent* event) {
    // ParentChange reports only a change of the dialog's own parent. When an ancestor has moved to
    // another window in the meantime, the look at Show finds it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followWindow();
    return QWidget::event(event);
}

bool SavingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize)
        applyHeightCap();
    return QWidget::eventFilter(watched, event);
}

void SavingDialog::followWindow() {
    // A dialog without a parent is its own window. It counts as having none, since a cap taken
    // from its own height would shrink it with each resize.
    QWidget* shownIn = window() != this ? window() : nullptr;
    if (shownIn == window_)
        return;
    // The filter must leave the old window before window_ is overwritten, or the old window's
    // events would go on arriving here.
    if (window_)
        window_->removeEventFilter(this);
    window_ = shownIn;
    if (window_)
        window_->installEventFilter(this);
    applyHeightCap();
}

void SavingDialog::applyHeightCap() {
    // Nine tenths of the window in whole pixels, multiplied first so that little is lost: 805
    // gives 7245 / 10 = 724. Without a window the cap is lifted to Qt's largest size.
    setMaximumHeight(window_ ? window_->height() * 9 / 10 : QWIDGETSIZE_MAX);
}

void SavingDialog::registerDialog(ViewDialogHost& host, SavingServices services) {
    // The function keeps its own copy of the services and builds a new dialog at each call, so the
    // tab shown first is decided afresh from the last save.
    host.registerDialog(
        QString::fromLatin1(SavingFlow::dialogName),
        {[services](const QVariantMap&) -> QWidget* { return new SavingDialog(services); }, true,
         plainDialogEntrance});
    host.registerDialog(QString::fromLatin1(CloudSavingTab::successDialogName),
                        {[&host, services](const QVariantMap&) -> QWidget* {
                             return CloudSavingTab::cloudSaveSuccessDialog(host, &services.launcher,
                                                                           services.cloudUrl);
                         },
                         true});
}

}  // namespace vg

#include "moc_saving_dialog.cpp"
