#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "core/plot_annotation.h"
#include "core/shared_enums.h"

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace vg {

class GroupTrigger;
class PhaseRow;
class PhaseSelectionScope;
class UserSettingsProvider;

// The popup of the events picker, 300 wide: the heading with the show switch of the jump
// type, "Clear all", and the events by phase group, then the sub-phases and the RFD windows
// with their colour swatches. Every change assigns a new set to the selection.
class AnnotationsPopup : public QFrame {
    Q_OBJECT

  public:
    static constexpr int width = 300;
    static constexpr int maximumListHeight = 600;

    AnnotationsPopup(std::vector<PlotAnnotation> events, std::vector<std::string> bandKeys,
                     PhaseSelectionScope& selection, JumpType type, UserSettingsProvider* settings,
                     QWidget* parent = nullptr);

    // The section titles and the rows, in order.
    QStringList sectionTitles() const { return sections_; }
    const std::vector<PhaseRow*>& rows() const { return rows_; }
    // The key of each row, in order.
    const std::vector<std::string>& rowKeys() const { return rowKeys_; }
    QPushButton* clearAllButton() const { return clearAll_; }
    QAbstractButton* showSwitch() const { return switch_; }

    // The section title of an event's phase ("Other" for any phase outside the list).
    static QString groupTitleFor(const std::optional<std::string>& phase);

  private:
    void rebuildList();
    void toggle(const std::string& key, bool ticked);

    std::vector<PlotAnnotation> events_;
    std::vector<std::string> bandKeys_;
    PhaseSelectionScope& selection_;
    JumpType type_;
    UserSettingsProvider* settings_;
    QAbstractButton* switch_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    QWidget* listContent_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QStringList sections_;
    std::vector<PhaseRow*> rows_;
    std::vector<std::string> rowKeys_;
};

// The events picker of the jump fullscreen dialog: a trigger with "Events" and the counter
// selected/offered, active (accent border) while the events are shown and some are
// selected; a click opens AnnotationsPopup below it.
class AnnotationsPicker : public QWidget {
    Q_OBJECT

  public:
    AnnotationsPicker(std::vector<PlotAnnotation> events, std::vector<std::string> bandKeys,
                      PhaseSelectionScope& selection, JumpType type, bool compact,
                      UserSettingsProvider* settings, QWidget* parent = nullptr);

    GroupTrigger* trigger() const { return trigger_; }
    bool isActive() const;
    // "n/m": keys selected (offered or not) and keys offered.
    QString counterText() const;
    AnnotationsPopup* openPopup();
    AnnotationsPopup* popup() const { return popup_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void rebuildTrigger();

    std::vector<PlotAnnotation> events_;
    std::vector<std::string> bandKeys_;
    PhaseSelectionScope& selection_;
    JumpType type_;
    bool compact_;
    UserSettingsProvider* settings_;
    GroupTrigger* trigger_ = nullptr;
    QPointer<QFrame> popupFrame_;
    QPointer<AnnotationsPopup> popup_;
};

}  // namespace vg
