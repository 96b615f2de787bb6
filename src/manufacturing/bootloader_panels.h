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
// its percentage and the flash button, which stays off until a run can work (FlashPanel), and
// the output log with its clear button (LogPanel). Each follows the flow's changed() signal.
class BootloaderFlashPanel : public QWidget {
    Q_OBJECT

  public:
    struct Look {
        QRgb bar;
        QRgb track;
        // Filled orange with white text (the tab), or the toolkit's own button (the step).
        bool filledButton;
        // Whether a missing image is told under the button; a screen that tells it where the
        // image is chosen leaves it out.
        bool tellsMissingImage = true;
    };

    BootloaderFlashPanel(BootloaderFlashFlow& flow, Look look, QWidget* parent = nullptr);

    // "45%" for 0.45: the progress times 100, rounded.
    static QString percentText(double progress);
    // The lines that say which ST-Link programs to install and put in the PATH, in the words of
    // the system the program runs on: the flow tries STM32CubeProgrammer, then ST-Link Utility
    // on Windows or stlink-tools' st-flash elsewhere. Each line ends with a line break.
    static QString toolRequirementLines(const QString& vendorDomain);

    void refresh();

  private:
    BootloaderFlashFlow& flow_;
    QLabel* status_;
    QProgressBar* bar_;
    QLabel* percent_;
    BusyButton* button_;
    QLabel* missingImage_ = nullptr;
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
