#pragma once

#include <QRect>
#include <QWidget>
#include <chrono>

class QPushButton;

namespace vg {

class Clock;
class ClockAnimation;
class DeviceConnectionProvider;
class DialogHost;

// The content of the connect dialog. While nothing is connected: three tabs (USB, Bluetooth,
// simulated devices) under a bar of their labels, starting on USB at every opening; the tab
// shown is built when it is shown and dropped when another is (so each starts with a fresh
// choice). While connected: only the tab of the current connection on a panel, without the
// bar. It follows the connection live; after a disconnect the tabs come back on the one last
// chosen. A tab change slides the bar's highlight from the old label to the new one.
class ConnectionBox : public QWidget {
    Q_OBJECT

  public:
    enum Tab { usbTab = 0, bleTab = 1, simTab = 2 };
    static constexpr int tabCount = 3;
    static constexpr std::chrono::milliseconds switchDuration{300};

    ConnectionBox(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                  QWidget* parent = nullptr);

    // The selected tab of the bar (kept while a connection hides the bar).
    int currentIndex() const { return index_; }
    void setCurrentIndex(int index);
    QWidget* tabBar() const { return tabBar_; }
    QPushButton* tabButton(int index) const { return tabButtons_[index]; }
    // The tab on screen.
    QWidget* currentTab() const { return tab_; }
    // The highlight behind the selected label, and its slide on a tab change.
    QWidget* tabIndicator() const { return indicator_; }
    const ClockAnimation& tabSwitch() const { return *switch_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What the box shows: a tab of the bar, or the single tab of a connection.
    struct Shown {
        bool connected = false;
        int tab = usbTab;
        bool operator==(const Shown&) const = default;
    };

    void refresh();
    Shown wanted() const;
    void styleTabButtons();
    void decoratePanel(bool connected);
    void placeIndicator();
    QWidget* makeTab(int tab);

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    Clock& clock_;
    int index_ = usbTab;
    QWidget* tabBar_;
    QPushButton* tabButtons_[tabCount];
    QWidget* indicator_;
    ClockAnimation* switch_;
    // Where the highlight started its slide.
    QRect switchFrom_;
    QWidget* panel_;
    QWidget* tab_ = nullptr;
    Shown shown_;
};

}  // namespace vg
