#pragma once

#include <QLabel>
#include <QWidget>

#include "shell/shell_services.h"

namespace vg {

class ForceLabelsBox;
class IsometricSettingsBox;

// "For software bugs/issues - contact " and the support address (11, light, white at 24 %).
// Like the version line below it, a note for the maker's support, kept in English in every
// language.
class ForFeedbackLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ForFeedbackLabel(const QString& supportEmail, QWidget* parent = nullptr);
};

// "prod rel " and the running version with its build, bottom-left, 16 above and below.
class VersionText : public QLabel {
    Q_OBJECT

  public:
    explicit VersionText(UpdateStatus& updates, QWidget* parent = nullptr);

  private:
    UpdateStatus& updates_;
};

// The left column of the recording page, at most 200 wide: the live force, the settings of
// the chosen analysis type, the jump-instructions button and, at the bottom, the support and
// version lines.
class ConnectionColumn : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maxWidth = 200;

    explicit ConnectionColumn(ShellServices& services, QWidget* parent = nullptr);

    ForceLabelsBox* forceLabels() const { return forceLabels_; }

  private:
    ForceLabelsBox* forceLabels_;
};

}  // namespace vg
