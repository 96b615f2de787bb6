#pragma once

#include <QFrame>
#include <functional>

#include "core/device_type.h"

namespace vg {

class BuildSettingsRow;
class UserSettingsProvider;

// The detection threshold of whole-body plate tests on 0xFF354150: the explanation, then the
// threshold in % (5 to 1000 in steps of 5), saved at every change; one Close button.
class IsometricAdvancedSettingsDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "isometric_advanced_settings";
    static constexpr int contentWidth = 300;

    IsometricAdvancedSettingsDialog(UserSettingsProvider& settings, DeviceType type,
                                    std::function<void()> close, QWidget* parent = nullptr);

    BuildSettingsRow* threshold() const { return threshold_; }

  private:
    void follow();

    UserSettingsProvider& settings_;
    DeviceType type_;
    BuildSettingsRow* threshold_;
};

}  // namespace vg
