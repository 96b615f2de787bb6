#pragma once

#include <QObject>

namespace vg {

class DialogHost;
class ForceDataContainer;

// Says why a recording ended when the container ended it by itself, where the coach looks:
// the 300-s limit in the error dialog, which stays until it is read (the jumps after the
// limit are not recorded), and a second plate that stopped sending in its red snackbar.
// A lost link is told by the link itself (LostLinkNotice).
class RecordingEndNotices : public QObject {
    Q_OBJECT

  public:
    static constexpr int rightPlateNoticeMs = 7000;

    RecordingEndNotices(ForceDataContainer& container, DialogHost& dialogs,
                        QObject* parent = nullptr);

  private:
    void tellLimitReached();
    void tellRightPlateDisconnected();

    DialogHost& dialogs_;
};

}  // namespace vg
