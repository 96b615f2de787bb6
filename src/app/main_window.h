#pragma once

#include <qcoro/qcorotask.h>
#include <QMainWindow>
#include <functional>

class QStackedWidget;

namespace vg {

// The application's one window: a page stack whose first page is the home page. Over its
// lifetime the mouse wheel scrolls forms past drop-downs and spin boxes without focus
// (ScrollingFormWheel). Closing is
// guarded: a close request is held back while the close handler (WindowCloseLogic) decides,
// without blocking the event loop; the window closes when it answers true and stays open
// otherwise. Close requests that come while it decides are dropped, so no second question
// opens.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    using CloseHandler = std::function<QCoro::Task<bool>()>;

    static constexpr const char* title = "Vigrant";

    explicit MainWindow(QWidget* parent = nullptr);

    QStackedWidget* pageStack() const { return pages_; }

    void setCloseHandler(CloseHandler handler) { closeHandler_ = std::move(handler); }
    bool isDecidingClose() const { return deciding_; }

  signals:
    // The close handler let the window close; it closes right after this.
    void closeAllowed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QCoro::Task<> decideClose();

    QStackedWidget* pages_;
    CloseHandler closeHandler_;
    bool deciding_ = false;
    bool closeAllowed_ = false;
};

}  // namespace vg
