#pragma once

#include <QWidget>

#include "shell/shell_services.h"

class QStackedLayout;

namespace vg {

class AnalysisTypeHeader;
class ConnectionColumn;
class OvAppBar;
class UpdateRequired;

// The home screen: the app bar over either the update screen (when the running version may no
// longer be used) or the analysis tabs and, 40 in from the sides and 30 below the tabs, the
// settings column, a 24-pixel gap and the live plot column of the chosen analysis type.
class RecordingPage : public QWidget {
    Q_OBJECT

  public:
    explicit RecordingPage(ShellServices services, QWidget* parent = nullptr);
    ~RecordingPage() override;

    OvAppBar* appBar() const { return appBar_; }
    AnalysisTypeHeader* tabs() const { return tabs_; }
    ConnectionColumn* column() const { return column_; }
    QWidget* livePlotColumn() const { return livePlot_; }
    // The update screen while one is shown, else null.
    UpdateRequired* updateScreen() const { return updateScreen_; }
    bool showsUpdateScreen() const;

  private:
    void followUpdates();
    void retranslateUpdateScreen();

    ShellServices s_;
    OvAppBar* appBar_;
    QStackedLayout* body_;
    QWidget* recordingBody_;
    AnalysisTypeHeader* tabs_;
    ConnectionColumn* column_;
    QWidget* livePlot_;
    UpdateRequired* updateScreen_ = nullptr;
};

}  // namespace vg
