#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/shared_enums.h"
#include "results/jump_band_keys.h"

class QAbstractButton;
class QCheckBox;
class QVBoxLayout;

namespace vg {

class PhaseSelectionScope;
class PopupHeader;
class UserSettingsProvider;

// The trigger of the phases popup: "Jump phases" with a week icon, the badge "selected/total"
// and a drop-down arrow, outlined in the accent colour while the phase bands are on and some
// phase is selected.
class GroupTrigger : public QWidget {
    Q_OBJECT

  public:
    GroupTrigger(QString title, int selectedCount, int totalCount, bool active, bool compact,
                 QWidget* parent = nullptr);

    QString badgeText() const;
    bool isActive() const { return active_; }
    const QString& title() const { return title_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    int selectedCount_;
    int totalCount_;
    bool active_;
    bool compact_;
};

// One offered phase in the popup: the swatch of its colour, its label and a checkbox; drawn
// faint while the phase bands are switched off, yet it still toggles. A tap anywhere on the
// row toggles too.
class PhaseRow : public QWidget {
    Q_OBJECT

  public:
    PhaseRow(const QString& label, QColor color, bool ticked, bool dimmed,
             QWidget* parent = nullptr);

    bool isTicked() const;
    bool isDimmed() const { return dimmed_; }
    QColor swatchColor() const { return color_; }
    QCheckBox* checkBox() const { return checkBox_; }

  signals:
    // The state asked for.
    void changed(bool ticked);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QColor color_;
    bool dimmed_;
    QCheckBox* checkBox_;
};

// The popup of the phases picker, 260 wide: the title with the show-phases switch of the jump
// type, a divider and one PhaseRow per offered key. Edits the scope's selection (every change
// assigns a new set) and the user's show-phases setting.
class PopupContent : public QFrame {
    Q_OBJECT

  public:
    PopupContent(QString title, std::vector<std::string> keys, PhaseSelectionScope& scope,
                 JumpType type, UserSettingsProvider* settings, QWidget* parent = nullptr);

    std::vector<PhaseRow*> rows() const;
    QAbstractButton* showPhasesSwitch() const;

  private:
    void rebuildRows();
    void toggle(const std::string& key, bool ticked);

    std::vector<std::string> keys_;
    PhaseSelectionScope& scope_;
    JumpType type_;
    UserSettingsProvider* settings_;
    PopupHeader* header_;
    QVBoxLayout* list_;
};

// The header of PopupContent: the title and a switch (drawn at 70 %) showing whether the
// phase bands of the jump type are on; turning it calls the handler.
class PopupHeader : public QWidget {
    Q_OBJECT

  public:
    PopupHeader(const QString& title, bool switchValue, std::function<void(bool)> onSwitch,
                QWidget* parent = nullptr);

    QAbstractButton* showPhasesSwitch() const { return switch_; }

  private:
    QAbstractButton* switch_;
};

// The popup-menu button of the picker: the GroupTrigger (tooltip "Jump phases"), rebuilt when
// the settings or the selection change; a click opens PopupContent below it, in a rounded
// frame with a faint white border.
class GroupPicker : public QWidget {
    Q_OBJECT

  public:
    GroupPicker(std::vector<std::string> keys, PhaseSelectionScope& scope, JumpType type,
                bool compact, UserSettingsProvider* settings, QWidget* parent = nullptr);

    GroupTrigger* trigger() const { return trigger_; }
    // Opens the popup below the trigger and returns its content.
    PopupContent* openPopup();
    PopupContent* popup() const { return popup_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void rebuildTrigger();

    std::vector<std::string> keys_;
    PhaseSelectionScope& scope_;
    JumpType type_;
    bool compact_;
    UserSettingsProvider* settings_;
    GroupTrigger* trigger_ = nullptr;
    QPointer<QFrame> popupFrame_;
    QPointer<PopupContent> popup_;
};

// The control in a jump dialog's header that shows and edits which phase bands are drawn: a
// GroupPicker over the main phases of the jump type and the scope's selection. Shows nothing
// (an empty box) without a scope or for a jump type without phases (CMRJ).
class JumpPhasesPicker : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* title = "Jump phases";

    JumpPhasesPicker(JumpType type, bool compact, PhaseSelectionScope* scope,
                     UserSettingsProvider* settings, QWidget* parent = nullptr);

    // The picker shown, or none.
    GroupPicker* groupPicker() const { return picker_; }

  private:
    GroupPicker* picker_ = nullptr;
};

}  // namespace vg
