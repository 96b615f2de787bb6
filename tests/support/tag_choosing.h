#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "l10n/cloud_models_localizations.h"
#include "support/account_rig.h"
#include "widgets/search_list.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/tags_for_all.h"

namespace vg::test {

// Lets the events that are due run, a few rounds.
inline void settleTagChoice() {
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The shown widget of the type in the window; none when there is none.
template <class Dialog>
Dialog* shownIn(QWidget& window) {
    for (Dialog* dialog : window.findChildren<Dialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Chooses exactly `ids` with the chooser as the user does: a click opens its list, a click on a
// tag's name ticks or unticks it, and OK hands the choice to the chooser's owner.
inline void chooseTags(TagTrialDropdown& chooser, const QStringList& ids) {
    QWidget& window = *chooser.window();
    const TagIds shown = chooser.shownTagIds();
    QTest::mouseClick(&chooser, Qt::LeftButton);
    settleTagChoice();
    TagListDialog* list = shownIn<TagListDialog>(window);
    ASSERT_NE(list, nullptr) << "no tag list opened";
    QStringList toClick;
    for (const QString& id : shown)
        if (!ids.contains(id))
            toClick << id;
    for (const QString& id : ids)
        if (!list->isTicked(id))
            toClick << id;
    for (const QString& id : toClick) {
        const QRect name = list->nameRect(id);
        ASSERT_FALSE(name.isEmpty()) << id.toStdString() << " is not listed";
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, name.center());
    }
    for (const QString& id : ids)
        EXPECT_TRUE(list->isTicked(id)) << id.toStdString();
    QTest::mouseClick(list->okButton(), Qt::LeftButton);
    settleTagChoice();
}

// Gives every trial the button's page lists the tags through "Tags" for all: the button opens
// the dialog, its chooser takes the tags and "Apply to all" applies them.
inline void applyTagsForAll(TagsForAllButton& button, const QStringList& ids) {
    ASSERT_TRUE(button.isVisible());
    QWidget& window = *button.window();
    QTest::mouseClick(&button, Qt::LeftButton);
    settleTagChoice();
    TagsForAllDialog* dialog = shownIn<TagsForAllDialog>(window);
    ASSERT_NE(dialog, nullptr) << "no tags-for-all dialog opened";
    ASSERT_NO_FATAL_FAILURE(chooseTags(*dialog->dropdown(), ids));
    QStringList selected = dialog->selectedTags();
    QStringList wanted = ids;
    selected.sort();
    wanted.sort();
    EXPECT_EQ(selected, wanted);
    auto* apply = qobject_cast<QAbstractButton*>(dialog->applyButton());
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    settleTagChoice();
    EXPECT_EQ(shownIn<TagsForAllDialog>(window), nullptr) << "the dialog stayed";
}

// The trials of an open results page, as a test of their tags reaches them.
struct TaggedTrials {
    int count = 0;
    // Chooses the trial on the page as the user does; its tag chooser.
    std::function<TagTrialDropdown*(int)> chooserOf;
    // The tags of the trial's record.
    std::function<std::vector<std::string>(int)> tagsOf;
    // The page's "Tags" for all; none when the page has none.
    std::function<TagsForAllButton*()> tagsForAll{};
};

// How a tag is set on the trials: through one trial's own chooser, or "Tags" for all.
enum class TagWay { oneChooser, tagsForAll };

// Sets `ids` the way given: through the chooser of the page's second trial (its only one when
// it has one), or on every trial; which trials it reached.
inline std::vector<bool> setTagsBy(TagWay way, const TaggedTrials& trials, const QStringList& ids) {
    std::vector<bool> reached(static_cast<std::size_t>(trials.count), way == TagWay::tagsForAll);
    if (way == TagWay::tagsForAll) {
        TagsForAllButton* button = trials.tagsForAll ? trials.tagsForAll() : nullptr;
        EXPECT_NE(button, nullptr);
        if (button != nullptr)
            applyTagsForAll(*button, ids);
        return reached;
    }
    const int trial = trials.count > 1 ? 1 : 0;
    reached[static_cast<std::size_t>(trial)] = true;
    TagTrialDropdown* chooser = trials.chooserOf(trial);
    EXPECT_NE(chooser, nullptr);
    if (chooser != nullptr)
        chooseTags(*chooser, ids);
    return reached;
}

// An administrator of North Valley and Harbour City (vg-cloud's demo organisations, signed in,
// North Valley active) tags every trial "Pre-season" in North Valley, switches to Harbour City
// and there sets "Morning" the way given. A chooser changes only the tags it shows: back in
// North Valley every trial shows "Pre-season" again and keeps "Morning" unshown, and what is
// chosen there in turn leaves "Morning" on the trials.
inline void expectTagsKeptAcrossOrganisations(AccountRig& account, const TaggedTrials& trials,
                                              TagWay way) {
    ASSERT_EQ(account.tags().organisationId(), "north-valley");
    // What the trial's chooser shows, chosen on the page.
    const auto shown = [&trials](int trial) {
        TagTrialDropdown* chooser = trials.chooserOf(trial);
        return chooser != nullptr ? chooser->shownTagIds() : TagIds{"(no chooser)"};
    };
    // What the trial's chooser says of the tags it keeps from the other organisation.
    const auto saysKept = [&trials](int trial) {
        TagTrialDropdown* chooser = trials.chooserOf(trial);
        return chooser != nullptr ? chooser->otherOrganisationText()
                                  : QStringLiteral("(no chooser)");
    };
    const QString oneKept =
        QString::fromStdString(CloudModelsLocalizations::of()->tagKeptOfOtherOrganisation());
    const std::vector<std::string> pre{"tag-pre"};
    for (int trial = 0; trial < trials.count; ++trial) {
        TagTrialDropdown* chooser = trials.chooserOf(trial);
        ASSERT_NE(chooser, nullptr);
        ASSERT_NO_FATAL_FAILURE(chooseTags(*chooser, {"tag-pre"}));
        ASSERT_EQ(trials.tagsOf(trial), pre) << trial;
        EXPECT_EQ(saysKept(trial), QString()) << trial;
    }

    ASSERT_TRUE(account.switchOrganisation(QStringLiteral("harbour-city")));
    for (int trial = 0; trial < trials.count; ++trial) {
        EXPECT_EQ(shown(trial), TagIds{}) << trial;
        EXPECT_EQ(saysKept(trial), oneKept) << trial;
    }
    const std::vector<bool> morning = setTagsBy(way, trials, {"tag-h1"});
    for (int trial = 0; trial < trials.count; ++trial)
        EXPECT_EQ(shown(trial),
                  morning[static_cast<std::size_t>(trial)] ? TagIds{"tag-h1"} : TagIds{})
            << trial;

    ASSERT_TRUE(account.switchOrganisation(QStringLiteral("north-valley")));
    for (int trial = 0; trial < trials.count; ++trial) {
        const std::vector<std::string> expected =
            morning[static_cast<std::size_t>(trial)] ? std::vector<std::string>{"tag-h1", "tag-pre"}
                                                     : pre;
        EXPECT_EQ(shown(trial), TagIds{"tag-pre"}) << trial;
        EXPECT_EQ(trials.tagsOf(trial), expected) << trial;
        EXPECT_EQ(saysKept(trial), morning[static_cast<std::size_t>(trial)] ? oneKept : QString())
            << trial;
    }

    // Chosen again in North Valley: its own tags are replaced, Harbour City's stay.
    const std::vector<bool> baseline = setTagsBy(way, trials, {"tag-baseline"});
    for (int trial = 0; trial < trials.count; ++trial) {
        const auto index = static_cast<std::size_t>(trial);
        std::vector<std::string> expected{baseline[index] ? "tag-baseline" : "tag-pre"};
        if (morning[index])
            expected.push_back("tag-h1");
        EXPECT_EQ(shown(trial), TagIds{QString::fromStdString(expected.front())}) << trial;
        EXPECT_EQ(trials.tagsOf(trial), expected) << trial;
    }
}

}  // namespace vg::test
