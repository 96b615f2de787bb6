#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "widgets/tag_trial_dropdown.h"

class QLabel;

namespace vg {

class PreferencesStore;
class ResultTrial;

// Puts one set of tags on every trial of the shown results; remembers the last applied set
// under "lastUsedTagsForAll". It opens preselecting the stored set, else the given tags, both
// limited to the library's enabled tags.
class TagsForAllDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* lastUsedKey = "lastUsedTagsForAll";
    static constexpr const char* dialogName = "tags_for_all";

    TagsForAllDialog(TagChooserServices services, PreferencesStore& store, TagIds initialTags,
                     QString title, QString description, std::function<void(TagIds)> onApply,
                     std::function<void()> onClose, QWidget* parent = nullptr);

    const TagIds& selectedTags() const { return selectedTags_; }
    bool isLoading() const { return isLoading_; }
    TagTrialDropdown* dropdown() const { return dropdown_; }
    QWidget* applyButton() const { return applyButton_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Writes the selection; false (and nothing applied) when the store cannot be written.
    bool saveLastUsedTags();
    void apply();

  private:
    void loadLastUsedTags(const TagIds& initialTags);
    void buildEditor(const QString& title, const QString& description);

    TagChooserServices services_;
    PreferencesStore& store_;
    std::function<void(TagIds)> onApply_;
    std::function<void()> onClose_;
    TagIds selectedTags_;
    bool isLoading_ = true;
    TagTrialDropdown* dropdown_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* applyButton_ = nullptr;
};

// "Tags" for all trials of the shown results; hidden while there are none.
//
// The page's records may be replaced while the dialog is open (an analysis that ends behind
// it), so the button holds no record: it asks the page for the trials it lists when the
// dialog opens (for the preselection) and again when "Apply to all" is pressed, and writes
// the tags into those.
class TagsForAllButton : public QPushButton {
    Q_OBJECT

  public:
    // The trials the page lists at the moment of the call; none once the page lists nothing.
    using ListedTrials = std::function<std::vector<ResultTrial*>()>;

    TagsForAllButton(TagChooserServices services, PreferencesStore& store,
                     ListedTrials listedTrials, std::function<void()> onTagsApplied,
                     QWidget* parent = nullptr);

    // Shows the button while the page lists trials.
    void refresh();
    // The tags every trial has, in the first trial's order.
    static TagIds commonTags(const std::vector<ResultTrial*>& trials);
    // Gives every trial the tags in place of those the chooser shows; each keeps its own
    // tags that it does not show (withTagChoice).
    static void applyTags(const TagsProvider& tags, const std::vector<ResultTrial*>& trials,
                          const TagIds& ids);
    void showTagsDialog();

  private:
    TagChooserServices services_;
    PreferencesStore& store_;
    ListedTrials listedTrials_;
    std::function<void()> onTagsApplied_;
};

// Switches a results view into and out of comparison: hidden below `minItemCount` items,
// orange "Exit Compare" while comparing, "Compare" on the panel colour otherwise.
class CompareButton : public QPushButton {
    Q_OBJECT

  public:
    CompareButton(bool isComparing, std::function<void()> onPressed, int itemCount,
                  int minItemCount = 2, QWidget* parent = nullptr);

    void setState(bool isComparing, int itemCount);
    QColor background() const;

  private:
    std::function<void()> onPressed_;
    int minItemCount_;
    bool isComparing_ = false;
};

}  // namespace vg
