/*
 * Lets one choice of tags be written into all the trials a page lists, and supplies the button
 * that enters and leaves comparison. The tags button hides while no trial is listed; a click
 * computes the tags the trials share and asks the dialog host to build the dialog. The dialog
 * starts from the last used selection, or from those shared tags, and edits a working copy in
 * memory. Confirming saves that copy to the preferences store first, then hands it back to be
 * merged into the trials, and closes last.
 */
#include "widgets/tags_for_all.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "account/tags_provider.h"
#include "core/result_trial.h"
#include "l10n/app_localizations.h"
#include "platform/preferences_store.h"
#include "platform/run_detached.h"
#include "platform/stored_list.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/ov_button.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {
namespace {

// QColor::name() gives the colour as #RRGGBB, so an alpha in the passed value does not reach the
// style sheet.
QString buttonStyle(QRgb background) {
    return QStringLiteral(
               "QPushButton { background: %1; color: rgba(255,255,255,178); border: none;"
               " border-radius: 8px; padding: 0 14px; font-size: 13px; }")
        .arg(QColor::fromRgba(background).name());
}

}  // namespace

TagsForAllDialog::TagsForAllDialog(TagChooserServices services, PreferencesStore& store,
                                   TagIds initialTags, QString title, QString description,
                                   std::function<void(TagIds)> onApply,
                                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      services_(services),
      store_(store),
      onApply_(std::move(onApply)),
      onClose_(std::move(onClose)) {
    // The style sheet below selects by this object name, so the two must change together.
    // WA_StyledBackground is what makes a QWidget subclass without its own paintEvent draw that
    // background.
    setObjectName(QStringLiteral("tags_for_all_dialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#tags_for_all_dialog { background: #252F39; border-radius: 8px; }"));
    setFixedWidth(450);
    // buildEditor() casts layout() back to QVBoxLayout unchecked, so a layout of this type has to
    // be installed before it runs.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    // The store is read synchronously: the loading state ends before the dialog shows.
    loadLastUsedTags(initialTags);
    // Comes after the load because the chooser is constructed with the selectedTags_ of that
    // moment.
    buildEditor(title, description);
}

// Fills selectedTags_ from the stored list or the initial tags, keeping the source's order and
// dropping ids the library does not have enabled.
void TagsForAllDialog::loadLastUsedTags(const TagIds& initialTags) {
    TagIds enabled;
    for (const TrialTag& tag : services_.tags.enabledTags())
        enabled << QString::fromStdString(tag.id);
    // Item by item: an item that is no text is left out, and kept in the store.
    const std::optional<QStringList> stored =
        readStoredTexts(store_, QString::fromLatin1(lastUsedKey));
    // The source is picked before the filter: a stored list that is missing or empty gives way to
    // initialTags, one with entries does not. With a and b enabled and initial tags {b}, a stored
    // {a, x} starts as {a}, and a stored {x} starts empty rather than as {b}.
    const TagIds start = stored && !stored->isEmpty() ? *stored : initialTags;
    selectedTags_.clear();
    for (const QString& id : start)
        if (enabled.contains(id))
            selectedTags_ << id;
    isLoading_ = false;
}

void TagsForAllDialog::buildEditor(const QString& title, const QString& description) {
    const auto app = AppLocalizations::of();
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setSpacing(12);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(Typeface::font(18, QFont::DemiBold));
    auto* explanation = new QLabel(description);
    explanation->setWordWrap(true);
    explanation->setFont(Typeface::font(13));
    explanation->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    dropdown_ = new TagTrialDropdown(
        services_, selectedTags_,
        [this](TagIds ids) -> QCoro::Task<> {
            // The chooser keeps no selection of its own, so the new ids are recorded here and
            // passed back to make it redraw its chips. Nothing reaches the store or the trials
            // until apply().
            selectedTags_ = ids;
            dropdown_->setTagIds(ids);
            co_return;
        },
        QString::fromStdString(app->selectTags()));
    cancel_ = new QPushButton(QString::fromStdString(app->cancelButton()));
    cancel_->setObjectName(QStringLiteral("cancel_button"));
    cancel_->setFlat(true);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    auto* applyButton = new OvButton(
        QString::fromStdString(app->applyToAllButton()), [this] { apply(); }, true);
    applyButton->setObjectName(QStringLiteral("apply_button"));
    // The two answers side by side read in one font: the apply button grows to its label (long
    // in German, "Auf alle anwenden") rather than shrink it, and Cancel takes its font.
    applyButton->widenToLabel();
    cancel_->setFont(applyButton->labelFont());
    applyButton_ = applyButton;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(applyButton);
    // The labels, the chooser and the buttons were created without a parent; adding them to the
    // installed layout makes the dialog their owner.
    column->addWidget(heading);
    column->addWidget(explanation);
    column->addWidget(dropdown_);
    column->addLayout(buttons);
}

// Returns the result of the flush, so apply() can tell whether the selection was really written
// out.
bool TagsForAllDialog::saveLastUsedTags() {
    storedTexts(QString::fromLatin1(lastUsedKey)).write(store_, selectedTags_);
    return store_.flush();
}

void TagsForAllDialog::apply() {
    // A store that cannot be written stops here: the trials keep their tags, the dialog stays.
    if (!saveLastUsedTags())
        return;
    if (onApply_)
        onApply_(selectedTags_);
    // Closing stays the last step, as the host may dispose of the dialog: no member is used after
    // it.
    if (onClose_)
        onClose_();
}

TagsForAllButton::TagsForAllButton(TagChooserServices services, PreferencesStore& store,
                                   ListedTrials listedTrials, std::function<void()> onTagsApplied,
                                   QWidget* parent)
    : QPushButton(parent),
      services_(services),
      store_(store),
      listedTrials_(std::move(listedTrials)),
      onTagsApplied_(std::move(onTagsApplied)) {
    setObjectName(QStringLiteral("tags_for_all_button"));
    setText(QString::fromStdString(AppLocalizations::of()->tags()));
    setIcon(MaterialIcons::icon(QStringLiteral("label"), 18, QColor(255, 255, 255, 178)));
    setFixedHeight(50);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(buttonStyle(colors::panel));
    connect(this, &QPushButton::clicked, this, &TagsForAllButton::showTagsDialog);
    refresh();
}

// Visibility is worked out only when this runs, so it has to be called again after the listed
// trials change. The constructor already calls it, which means listedTrials must be callable from
// the start.
void TagsForAllButton::refresh() {
    setVisible(!listedTrials_().empty());
}

// Starts with the first trial's tags and strikes out those each further trial lacks, so the result
// keeps the first trial's order. {a, b, c}, {c, a} and {a, d} go from {a, b, c} to {a, c} to {a}.
// A single trial yields its own tags; no trials yield an empty list.
TagIds TagsForAllButton::commonTags(const std::vector<ResultTrial*>& trials) {
    TagIds common;
    if (trials.empty())
        return common;
    for (const std::string& tag : trials.front()->tags)
        common << QString::fromStdString(tag);
    for (std::size_t i = 1; i < trials.size(); ++i) {
        const auto& tags = trials[i]->tags;
        common.removeIf([&tags](const QString& id) {
            return std::find(tags.begin(), tags.end(), id.toStdString()) == tags.end();
        });
    }
    return common;
}

// Changes the trials in place through their pointers. The choice replaces only tags the library
// shows: if it shows a and b but not z, a trial with {a, z} given the choice {b} ends with {b, z}.
// An empty choice thus removes the shown tags and leaves z.
void TagsForAllButton::applyTags(const TagsProvider& tags, const std::vector<ResultTrial*>& trials,
                                 const TagIds& ids) {
    std::vector<std::string> choice;
    for (const QString& id : ids)
        choice.push_back(id.toStdString());
    for (ResultTrial* trial : trials)
        trial->tags = withTagChoice(tags, trial->tags, choice);
}

void TagsForAllButton::showTagsDialog() {
    const auto app = AppLocalizations::of();
    DialogRequest request;
    request.name = QString::fromLatin1(TagsForAllDialog::dialogName);
    ViewDialogHost* dialogs = &services_.dialogs;
    // A local copy, so that the builder below captures it by value and does not reach through this
    // button.
    const TagChooserServices services = services_;
    PreferencesStore* store = &store_;
    const TagIds initial = commonTags(listedTrials_());
    // The dialog may outlive this button (the page rebuilds its header when an analysis
    // ends): it keeps its own copies of the page's accessors.
    const ListedTrials listed = listedTrials_;
    const std::function<void()> applied = onTagsApplied_;
    const QString title = QString::fromStdString(app->applyTagsToAll());
    const QString description = QString::fromStdString(app->applyTagsToAllDescription());
    request.build = [=] {
        // listed() is asked again on confirming, so the tags go to the trials listed then, while
        // the initial selection was taken when the button was clicked. The library pointer leads
        // to the provider itself, because the services struct holds a reference to it.
        auto onApply = [listed, applied, library = &services.tags](TagIds ids) {
            applyTags(*library, listed(), ids);
            if (applied)
                applied();
        };
        return new TagsForAllDialog(
            services, *store, initial, title, description, onApply,
            [dialogs] { dialogs->closeDialog(QString::fromLatin1(TagsForAllDialog::dialogName)); });
    };
    // The coroutine takes the host and the request as parameters instead of capturing them: the
    // lambda is a temporary that is gone after this statement, while the request passed by value
    // lives in the coroutine's frame across the co_await.
    runDetached(
        [](ViewDialogHost& host, DialogRequest request) -> QCoro::Task<> {
            co_await host.openWidgetDialog(std::move(request));
        }(services_.dialogs, std::move(request)),
        "TagsForAllButton", "tags for all dialog");
}

CompareButton::CompareButton(bool isComparing, std::function<void()> onPressed, int itemCount,
                             int minItemCount, QWidget* parent)
    : QPushButton(parent), onPressed_(std::move(onPressed)), minItemCount_(minItemCount) {
    setObjectName(QStringLiteral("compare_button"));
    setIcon(MaterialIcons::icon(QStringLiteral("compare_arrows"), 18, QColor(255, 255, 255, 178)));
    setFixedHeight(50);
    setCursor(Qt::PointingHandCursor);
    // A click only reports to the owner; the label and colour change when the owner calls
    // setState().
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
    setState(isComparing, itemCount);
}

// Sets label, colour and visibility together so they cannot disagree. The minimum is inclusive:
// with minItemCount_ at 2, one item hides the button and two show it.
void CompareButton::setState(bool isComparing, int itemCount) {
    isComparing_ = isComparing;
    const auto app = AppLocalizations::of();
    setText(QString::fromStdString(isComparing ? app->exitCompare() : app->compare()));
    setStyleSheet(buttonStyle(isComparing ? colors::action : colors::panel));
    setVisible(itemCount >= minItemCount_);
}

// Repeats the colour choice made in setState(), so a change to one has to be made in the other.
QColor CompareButton::background() const {
    return QColor::fromRgba(isComparing_ ? colors::action : colors::panel);
}

}  // namespace vg

#include "moc_tags_for_all.cpp"
