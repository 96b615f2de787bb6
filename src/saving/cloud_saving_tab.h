#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "saving/saving_services.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vg {

// The cloud tab of the saving dialog. Signed out it says that a sign-in is needed and links
// the portal; signed in it shows who is signed in, the team and athlete the results go to,
// a comment, the summary line and the save button. A save builds the recording of the picked
// analysis, hands it to the cloud, marks the data saved, closes the dialog and shows the
// cloud's success dialog 300 ms later.
class CloudSavingTab : public QWidget {
    Q_OBJECT

  public:
    // The success dialog, registered with the saving dialog.
    static constexpr const char* successDialogName = "cloud_save_success";

    explicit CloudSavingTab(SavingServices services, QWidget* parent = nullptr);

    // The success dialog's content: "Saved successfully", OK and "Go to Cloud".
    static QWidget* cloudSaveSuccessDialog(ViewDialogHost& host, FileLauncher* launcher,
                                           QString cloudUrl);

    // The save of the button; a press while a save runs is ignored.
    QCoro::Task<> saveBtnClicked();

    QPushButton* saveButton() const { return saveButton_; }
    QComboBox* teamDropdown() const { return teamDropdown_; }
    QComboBox* athleteDropdown() const { return athleteDropdown_; }
    QLabel* athleteBox() const { return athleteBox_; }
    QPlainTextEdit* commentField() const { return commentField_; }
    // The balance trial's tag dropdown, shown while the balance test is picked; or none.
    QWidget* tagDropdown() const { return tagDropdown_; }
    // The tags the balance trial is saved with.
    const QStringList& selectedTagIds() const { return selectedTagIds_; }
    void setSelectedTagIds(QStringList ids);

  private:
    void rebuild();
    void buildSignedOut(QVBoxLayout* column);
    void buildSignedIn(QVBoxLayout* column);
    void addAthletePicker(QVBoxLayout* column);
    void addTagDropdown(QVBoxLayout* column);
    void refreshSaveButton();
    QCoro::Task<> saveRecording();

    SavingServices services_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> content_;
    QPushButton* saveButton_ = nullptr;
    QComboBox* teamDropdown_ = nullptr;
    QComboBox* athleteDropdown_ = nullptr;
    QLabel* athleteBox_ = nullptr;
    QPlainTextEdit* commentField_ = nullptr;
    QWidget* tagDropdown_ = nullptr;
    QString comment_;
    QStringList selectedTagIds_;
    bool saving_ = false;
};

}  // namespace vg
