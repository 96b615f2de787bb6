#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vg {

class BootloaderFlashFlow;
class BusyButton;

// The pieces both bootloader screens show of the flow: the status line, the progress bar with
// its percentage and the flash button (FlashPanel), and the output log with its clear button
// (LogPanel). Each follows the flow's changed() signal.
class BootloaderFlashPanel : public QWidget {
    Q_OBJECT

  public:
    struct Look {
        QRgb bar;
        QRgb track;
        // Filled orange with white text (the tab), or the toolkit's own button (the step).
        bool filledButton;
    };

    BootloaderFlashPanel(BootloaderFlashFlow& flow, Look look, QWidget* parent = nullptr);

    // "45%" for 0.45: the progress times 100, rounded.
    static QString percentText(double progress);

    void refresh();

  private:
    BootloaderFlashFlow& flow_;
    QLabel* status_;
    QProgressBar* bar_;
    QLabel* percent_;
    BusyButton* button_;
};

class BootloaderLogPanel : public QWidget {
    Q_OBJECT

  public:
    BootloaderLogPanel(BootloaderFlashFlow& flow, int boxHeight, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    void refresh();

  private:
    BootloaderFlashFlow& flow_;
    QListWidget* list_;
};

}  // namespace vg
