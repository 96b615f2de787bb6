#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vg {

class FileLauncher;
class SearchListModel;
class SearchListView;
class TagRowDelegate;
class TagsProvider;
class ViewDialogHost;

using TagIds = QStringList;
// The owner's change action: completes when the new selection is applied (or throws).
using TagChangeAction = std::function<QCoro::Task<>(TagIds)>;

// A trial's tags once a chooser of them (its own, or "Tags for all") hands on `choice`: a
// chooser changes only the tags it shows, so the trial keeps, after the choice, each tag of its
// own that the library held does not show (TagsProvider::shows): another organisation's, a
// disabled or deleted one, any while no library is loaded. Every owner that writes a chooser's
// choice into a trial goes through it.
std::vector<std::string> withTagChoice(const TagsProvider& tags,
                                       const std::vector<std::string>& trialTags,
                                       const std::vector<std::string>& choice);
// The same for tags held as ids of the chooser (a recording's draft).
TagIds withTagChoice(const TagsProvider& tags, const TagIds& heldTags, const TagIds& choice);

// What the tag chooser needs besides its owner's values.
struct TagChooserServices {
    TagsProvider& tags;
    ViewDialogHost& dialogs;
    FileLauncher& launcher;
    QUrl portalUrl;  // the web portal's base, ending with "/"
};

// The searchable list of the library's enabled tags, with tick boxes, a refresh and an
// "Edit Tags" button while signed in, and OK, which closes it with the ticked ids.
class TagListDialog : public QWidget {
    Q_OBJECT

  public:
    TagListDialog(const TagChooserServices& services, const TagIds& ticked,
                  std::function<void(TagIds)> onConfirm, QWidget* parent = nullptr);

    void setSearch(const QString& text);
    // The names of the tags listed now, in order.
    QStringList listedNames() const;
    QString emptyText() const;
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    // The list of the tags, each row painted from its tag: a tick box, the name, the description.
    SearchListView* list() const { return list_; }
    // Where a listed tag's tick box is in the list's viewport; empty when the tag is not listed.
    QRect tickRect(const QString& tagId) const;
    // Where a listed tag's name is written in the list's viewport; empty when it is not listed.
    QRect nameRect(const QString& tagId) const;
    bool isTicked(const QString& tagId) const { return ticked_.contains(tagId); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The rows follow the enabled tags of the library, taken again when the library changes; a
    // search lists those whose name or description holds its text.
    void rebuildList();
    void showSearch();
    void followProvider();
    void toggle(int row);
    // The row of the tag among the library's enabled tags; -1 when it is not among them.
    int rowOf(const QString& tagId) const;

    TagChooserServices services_;
    TagIds ticked_;
    QLineEdit* search_;
    // Owned by the list.
    TagRowDelegate* painter_ = nullptr;
    SearchListModel* model_;
    SearchListView* list_;
    QLabel* empty_;
    QPushButton* refresh_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* ok_;
};

// The tag chooser of a result: the chosen tags as removable chips (or the placeholder), a
// spinner while the library is on its way, a busy layer while the owner applies a change.
// Signed out or after a failed load, the field says so in place of the placeholder. It
// keeps no selection of its own: the owner passes the ids and rebuilds it with setTagIds().
class TagTrialDropdown : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "tag_list";

    TagTrialDropdown(TagChooserServices services, TagIds tagIds, TagChangeAction onChanged,
                     std::optional<QString> placeholder = std::nullopt, QWidget* parent = nullptr);

    void setTagIds(TagIds tagIds);
    // The chosen tags shown: the library's enabled tags among the owner's ids, library order.
    TagIds shownTagIds() const;
    bool isSaving() const { return saving_; }
    bool showsSpinnerOnly() const;
    QString placeholderText() const { return placeholder_; }
    // What the field reads while no tag is shown: the placeholder, or why no library is here
    // (nobody signed in, a failed load, and then how many tags the trial keeps).
    QString emptyFieldText() const;
    // What the field says under the tags of a loaded library about the owner's tags it does not
    // hold (chosen in another organisation): that the trial keeps them, and how many; empty when
    // there are none.
    QString otherOrganisationText() const;
    // The close mark of a shown chip.
    QPushButton* chipCloseButton(const QString& tagId) const;

    void openList();
    // Applies a new selection through the owner; the failure passes on to the caller.
    QCoro::Task<> changeSelection(TagIds ids);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void rebuild();
    // A failed load, and the tags of the owner's list that the trial keeps meanwhile.
    QString notLoadedText() const;
    // The owner's tags, each once, that the loaded library of the organisation does not hold.
    int otherOrganisationTagCount() const;

    TagChooserServices services_;
    TagIds tagIds_;
    TagChangeAction onChanged_;
    QString placeholder_;
    bool saving_ = false;
    QWidget* content_ = nullptr;
    QWidget* busy_ = nullptr;
};

}  // namespace vg
