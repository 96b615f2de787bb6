#pragma once

#include <qcoro/qcorotask.h>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vg {

class BusyButton;

// The preview, save and print buttons of a label screen in one row: Preview and the save
// button outlined, the print button filled; save and print show a spinner and their busy
// text while their work runs. A press starts the screen's action and lets it run on. A line
// that says why the three are grey comes with them; a screen that tells reasons places it.
class LabelActionButtons : public QWidget {
    Q_OBJECT

  public:
    struct Texts {
        QString preview;
        QString save;
        QString print;
    };
    using Action = std::function<QCoro::Task<>()>;
    struct Actions {
        Action preview;
        Action save;
        Action print;
    };

    // The buttons are named `prefix` + "preview", "save" and "print"; the row leans to the
    // right or to the left.
    LabelActionButtons(const QString& prefix, const Texts& texts, Actions actions, bool alignRight,
                       QWidget* parent = nullptr);

    // All three on or off; the busy ones read their busy text.
    void update(bool enabled, bool saving, bool printing);
    // Why the three cannot act: their tooltip and the reason line; empty: neither.
    void setDisabledReason(const QString& reason);
    // The reason line (named `prefix` + "refusal"), hidden while there is no reason, for the
    // screen to place under the buttons.
    QLabel* reasonLine() const { return reason_; }
    // The print button's text when idle and its fill.
    void setPrintLook(const QString& text, QRgb fill);

  private:
    QPushButton* preview_;
    BusyButton* save_;
    BusyButton* print_;
    QLabel* reason_;
};

}  // namespace vg
