#include "app/main_window.h"

#include <QCloseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <exception>

#include "core/debug_log.h"
#include "widgets/scrolling_form_wheel.h"

namespace vg {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QString::fromLatin1(title));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("page_stack"));
    setCentralWidget(pages_);
    // For every form the window and its dialogs show: the wheel scrolls past drop-downs and
    // spin boxes that the user has not chosen to edit.
    ScrollingFormWheel::installForApplication(*this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeAllowed_ || !closeHandler_) {
        event->accept();
        return;
    }
    event->ignore();
    if (deciding_)
        return;
    // Runs on from the event loop; the window closes again once the handler allows it.
    decideClose();
}

QCoro::Task<> MainWindow::decideClose() {
    deciding_ = true;
    QPointer<MainWindow> self(this);
    bool allowed = false;
    try {
        allowed = co_await closeHandler_();
    } catch (const std::exception& e) {
        DebugLog::write("MainWindow", std::string("The close check failed: ") + e.what());
    }
    if (!self)
        co_return;
    deciding_ = false;
    if (!allowed)
        co_return;
    closeAllowed_ = true;
    emit closeAllowed();
    // From the event loop: the answer may come while the first close is still being handled.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace vg

#include "moc_main_window.cpp"
