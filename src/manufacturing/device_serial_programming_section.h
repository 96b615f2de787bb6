#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>

#include "manufacturing/device_serial_programming_section_state.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vg {

class BusyButton;
class ScanOutcomeLine;
class ViewDialogHost;

// The body of the service page's "Serial Number" tab: one card (at most 580 wide) with the
// four steps — scan, select, configure, program — the green status and red error boxes and
// the recently programmed serials.
class DeviceSerialProgrammingSection : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maxCardWidth = 580;
    static constexpr const char* portDialogName = "select_tenvo_port";

    // `services.choosePort` is filled in with the section's port dialog when empty.
    DeviceSerialProgrammingSection(DeviceSerialProgrammingSectionState::Services services,
                                   ViewDialogHost& dialogs, QWidget* parent = nullptr);

    DeviceSerialProgrammingSectionState& state() { return *state_; }

    // "Select COM Port": one button per port; none after Cancel or any other close.
    static QCoro::Task<std::optional<QString>> showPortSelectionDialog(ViewDialogHost& dialogs,
                                                                       QStringList ports);
    // The debug lines of the advanced panel for the selected bridge.
    static QString debugText(const CP2102Device& device);

  private:
    QFrame* stepBox(int step, const QString& title, QVBoxLayout** body);
    QWidget* advancedPanel();
    void refresh();

    DeviceSerialProgrammingSectionState* state_;
    QFrame* boxes_[4] = {};
    QLabel* titles_[4] = {};
    BusyButton* scan_ = nullptr;
    ScanOutcomeLine* scanOutcome_ = nullptr;
    QLabel* cableNote_ = nullptr;
    QLabel* step1Note_ = nullptr;
    QWidget* deviceChoice_ = nullptr;
    QComboBox* devices_ = nullptr;
    QList<QPushButton*> typeChips_;
    QLineEdit* serial_ = nullptr;
    QPushButton* generate_ = nullptr;
    QWidget* colorRow_ = nullptr;
    QComboBox* color_ = nullptr;
    QLabel* colorError_ = nullptr;
    QLineEdit* notes_ = nullptr;
    QCheckBox* autoIncrement_ = nullptr;
    QLabel* renameWarning_ = nullptr;
    QLabel* summary_ = nullptr;
    BusyButton* program_ = nullptr;
    QLabel* programNote_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* recentBox_ = nullptr;
    QLabel* recent_ = nullptr;
    QToolButton* advancedToggle_ = nullptr;
    QLineEdit* product_ = nullptr;
    QWidget* debugBox_ = nullptr;
    QLabel* debugInfo_ = nullptr;
};

}  // namespace vg
