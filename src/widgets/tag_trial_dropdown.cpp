/*
 * Lets the user pick a trial's tags: a field shows the chosen ones as chips, and a click opens a
 * dialog with a searchable list of tick boxes. TagsProvider is the shared source; its changed
 * signal makes the field rebuild itself and the dialog reload its rows. A confirmed selection
 * travels from TagListDialog through the dialog host's result to changeSelection, which a chip's
 * cross calls directly, and from there to onChanged_. That selection holds enabled library tags
 * alone; withTagChoice adds back the trial's tags which the chooser does not show.
 */
#include "widgets/tag_trial_dropdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>

#include "account/tags_provider.h"
#include "l10n/cloud_models_localizations.h"
#include "platform/file_launcher.h"
#include "platform/run_detached.h"
#include "widgets/circular_progress.h"
#include "widgets/dialog_body.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/search_list.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {
namespace {

// The app's small turning ring, `size` pixels across, turning on the clock.
CircularProgress* spinner(Clock& clock, int size) {
    auto* ring = new CircularProgress(clock, size);
    ring->setObjectName(QStringLiteral("progress_ring"));
    return ring;
}

// Whether the chooser shows the tag: an enabled tag of the library held, which is the
// organisation's the provider follows.
bool chooserShows(const TagsProvider& tags, const std::string& id) {
    return tags.shows(id, tags.organisationId());
}

// A simple row that wraps its items onto further lines.
class ChipFlow : public QWidget {
  public:
    explicit ChipFlow(const std::vector<QWidget*>& chips) {
        for (QWidget* chip : chips)
            chip->setParent(this);
        chips_ = chips;
    }
    // Measures without moving, so a layout may ask for several widths before it settles on one.
    int heightForWidth(int width) const override { return place(width, false); }
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override { return {200, place(200, false)}; }
    QSize minimumSizeHint() const override { return {40, 24}; }

  protected:
    // Lays the chips out at the width received and asks for the height they then need, so that the
    // lines wrapped in a narrow field are not cut off.
    void resizeEvent(QResizeEvent*) override { setMinimumHeight(place(width(), true)); }

  private:
    // Puts chips side by side until one would pass the width, then starts a new line below the
    // highest chip of the last. Three chips of 90 x 20 in a width of 200 give two on the first
    // line and one at y = 24, so the result is 44. Without chips it is 0.
    int place(int width, bool move) const {
        int x = 0, y = 0, line = 0;
        for (QWidget* chip : chips_) {
            const QSize size = chip->sizeHint();
            // With x at 0 the chip stays where it is, however wide: a new line would give it no
            // more room and leave an empty one behind.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + 4;
                line = 0;
            }
            if (move)
                chip->setGeometry(x, y, size.width(), size.height());
            x += size.width() + 4;
            line = std::max(line, size.height());
        }
        return y + line;
    }
    std::vector<QWidget*> chips_;
};

}  // namespace

// Starts from the choice and appends the trial's tags that the chooser does not show, which the
// user could not have unticked. With the trial's a and x, x not shown, and the choice b, the
// result is b, x: a was shown and is not in the choice, so it goes. The find keeps an appended tag
// from entering twice.
std::vector<std::string> withTagChoice(const TagsProvider& tags,
                                       const std::vector<std::string>& trialTags,
                                       const std::vector<std::string>& choice) {
    std::vector<std::string> result = choice;
    for (const std::string& id : trialTags)
        if (!chooserShows(tags, id) && std::find(result.begin(), result.end(), id) == result.end())
            result.push_back(id);
    return result;
}

// Converts to std::string and back around the other overload, so that the rule stands in one
// place.
TagIds withTagChoice(const TagsProvider& tags, const TagIds& heldTags, const TagIds& choice) {
    const auto toTags = [](const TagIds& ids) {
        std::vector<std::string> tags;
        for (const QString& id : ids)
            tags.push_back(id.toStdString());
        return tags;
    };
    TagIds ids;
    for (const std::string& tag : withTagChoice(tags, toTags(heldTags), toTags(choice)))
        ids << QString::fromStdString(tag);
    return ids;
}

// Paints a tag's row: its tick box, its name over up to two lines of its description, on the
// accent's tint while ticked. Holds the library's enabled tags as listed.
class TagRowDelegate : public SearchListDelegate {
  public:
    struct Tag {
        QString id;
        QString name;
        QString description;
        // In lower case, for the search.
        QString foldedName;
        QString foldedDescription;
    };

    // A throwaway check box supplies the size of the tick box in the application's style. ticked
    // is kept by reference, so a tick changed in the dialog shows at the next paint.
    TagRowDelegate(const TagIds& ticked, QColor text)
        : ticked_(ticked),
          text_(std::move(text)),
          nameFont_(Typeface::font(14, QFont::Medium)),
          descriptionFont_(Typeface::font(12)),
          box_(QCheckBox().sizeHint()) {}

    // The measured heights belong to the old tags, so they are dropped with them.
    void setTags(std::vector<Tag> tags) {
        tags_ = std::move(tags);
        heights_.clear();
    }
    const std::vector<Tag>& tags() const { return tags_; }

    // The tick box of the row at `rect`.
    QRect tickRect(const QRect& rect) const {
        // Centres the box between the paddings. In a row 48 high the inner height is 48 - 6 - 6 -
        // 2 = 34, so a box of 16 starts 6 + 9 = 15 below the row's top.
        const QRect inner = innerRect(rect);
        return {inner.left(), inner.top() + (inner.height() - box_.height()) / 2, box_.width(),
                box_.height()};
    }

    // Where the name of the tag in the row at `rect` is written.
    QRect nameRect(const QRect& rect, int sourceRow, const QStyle* style) const {
        // Repeats paintRow's vertical centring and must follow it when that changes. The width
        // ends with the text, or with the column if the name is longer.
        const Tag& tag = tags_[static_cast<std::size_t>(sourceRow)];
        const QRect texts = textRect(rect, style);
        const QFontMetrics name(nameFont_);
        const int top =
            texts.top() + (texts.height() - columnHeight(tag, texts.width(), style)) / 2;
        const int width = std::min(texts.width(), name.horizontalAdvance(tag.name));
        return {texts.left(), top, width, name.height()};
    }

  protected:
    void paintRow(QPainter& painter, const QRect& rect, int sourceRow,
                  const QStyleOptionViewItem& option) const override {
        const Tag& tag = tags_[static_cast<std::size_t>(sourceRow)];
        const bool ticked = ticked_.contains(tag.id);
        // The tint stops above the gap, so that neighbouring ticked rows stay apart.
        if (ticked)
            painter.fillRect(rect.adjusted(0, 0, 0, -kRowGap), QColor(86, 206, 240, 25));
        QStyleOptionButton box;
        box.rect = tickRect(rect);
        box.palette = option.palette;
        box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        if (option.state.testFlag(QStyle::State_Active))
            box.state |= QStyle::State_Active;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_CheckBox, &box, &painter, option.widget);

        const QRect texts = textRect(rect, style);
        painter.setFont(nameFont_);
        painter.setPen(text_);
        const QFontMetrics name(nameFont_);
        // Name and description are centred as one block; a name alone is centred by itself.
        const int top =
            texts.top() + (texts.height() - columnHeight(tag, texts.width(), style)) / 2;
        painter.drawText(QRect(texts.left(), top, texts.width(), name.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         name.elidedText(tag.name, Qt::ElideRight, texts.width()));
        if (tag.description.isEmpty())
            return;
        painter.setFont(descriptionFont_);
        painter.setPen(QColor(0x75, 0x75, 0x75));
        const int below = top + name.height() + spacing(style);
        // The text rectangle below may be taller than the two lines allowed, and the clip hides
        // what runs past them.
        painter.setClipRect(
            QRect(texts.left(), below, texts.width(), descriptionHeight(tag, texts.width())));
        painter.drawText(QRect(texts.left(), below, texts.width(), rect.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tag.description);
    }

    // Measures a row when first asked and keeps the result until the width or the number of tags
    // changes, or setTags empties the cache. With a name 17 high, a spacing of 6 and a description
    // of 32 the column is 55, and the paddings and gap make it 69.
    int rowHeight(int sourceRow, int width) const override {
        if (width != measuredWidth_) {
            heights_.assign(tags_.size(), 0);
            measuredWidth_ = width;
        }
        if (heights_.size() != tags_.size())
            heights_.assign(tags_.size(), 0);
        int& height = heights_[static_cast<std::size_t>(sourceRow)];
        // 0 can stand for not measured because a finished height includes at least the paddings
        // and the gap.
        if (height == 0) {
            const QStyle* style = QApplication::style();
            const int textWidth = textRect(QRect(0, 0, width, 1), style).width();
            height =
                std::max(box_.height(), columnHeight(tags_[static_cast<std::size_t>(sourceRow)],
                                                     textWidth, style)) +
                2 * kPadY + kRowGap;
        }
        return height;
    }

  private:
    static constexpr int kPadX = 8;
    static constexpr int kPadY = 6;
    static constexpr int kRowGap = 2;

    static int spacing(const QStyle* style) {
        return style->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    }
    QRect innerRect(const QRect& rect) const {
        // The gap comes off the bottom too, so that contents are centred on the tinted part and
        // not on the whole row.
        return rect.adjusted(kPadX, kPadY, -kPadX, -kPadY - kRowGap);
    }
    QRect textRect(const QRect& rect, const QStyle* style) const {
        const QRect inner = innerRect(rect);
        const int left =
            inner.left() + box_.width() + style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
        // QRect's right() is the last pixel inside, hence the + 1 for the width.
        return {left, inner.top(), inner.right() - left + 1, inner.height()};
    }
    // The description's height: wrapped to the width, two lines at most.
    int descriptionHeight(const Tag& tag, int width) const {
        const QFontMetrics metrics(descriptionFont_);
        // The great height leaves the wrapping unlimited, and a width below 1 is raised to 1 for a
        // very narrow row. The cap then applies: with a line spacing of 15 it is 32, so a single
        // line of text keeps its smaller height.
        const int wrapped = metrics
                                .boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                              Qt::TextWordWrap, tag.description)
                                .height();
        return std::min(wrapped, metrics.lineSpacing() * 2 + 2);
    }
    int columnHeight(const Tag& tag, int width, const QStyle* style) const {
        const int name = QFontMetrics(nameFont_).height();
        return tag.description.isEmpty() ? name
                                         : name + spacing(style) + descriptionHeight(tag, width);
    }

    const TagIds& ticked_;
    QColor text_;
    QFont nameFont_;
    QFont descriptionFont_;
    QSize box_;
    std::vector<Tag> tags_;
    // Each row's height at the width measured last; 0 until measured.
    mutable std::vector<int> heights_;
    mutable int measuredWidth_ = -1;
};

// Builds the widgets and leaves the rows to followProvider at the end, which needs the search
// field, the list and the empty text in place. The dialog works on its own copy of the ticked ids,
// so closing it without OK changes nothing outside.
TagListDialog::TagListDialog(const TagChooserServices& services, const TagIds& ticked,
                             std::function<void(TagIds)> onConfirm, QWidget* parent)
    : QWidget(parent), services_(services), ticked_(ticked) {
    setObjectName(QStringLiteral("tag_list_dialog"));
    // Its rounded background is painted, not styled: a style sheet on the list would style every
    // widget inside it, and a styled widget is repainted with the page under the list.
    setFixedWidth(500);
    setMaximumHeight(600);
    const auto texts = CloudModelsLocalizations::of();
    auto* column =
        DialogBody::fill(*this, QColor::fromRgba(colors::dialog), QMargins(16, 16, 16, 12));
    column->setSpacing(10);

    auto* title = new QHBoxLayout;
    auto* caption = new QLabel(QString::fromStdString(texts->selectTags()));
    caption->setFont(Typeface::font(16, QFont::DemiBold));
    title->addWidget(caption);
    title->addStretch();
    // Without a login there is no refresh button, which is why followProvider tests refresh_.
    if (services_.tags.isUserLoggedIn()) {
        refresh_ = new QPushButton;
        refresh_->setObjectName(QStringLiteral("refresh_tags"));
        refresh_->setToolTip(QString::fromStdString(texts->refresh()));
        refresh_->setIcon(
            MaterialIcons::icon(QStringLiteral("refresh"), 18, QColor(0x56, 0xCE, 0xF0)));
        refresh_->setFlat(true);
        connect(refresh_, &QPushButton::clicked, this, [this] {
            // Disabled at once: a second click before the provider answers starts nothing.
            refresh_->setEnabled(false);
            // The click handler cannot wait, so the refresh runs detached; followProvider enables
            // the button again when the provider reports a change and is no longer refreshing.
            runDetached(services_.tags.manualRefreshTagsHttp(), "TagListDialog", "tag refresh");
        });
        edit_ = new QPushButton(QString::fromStdString(texts->editTags()));
        edit_->setObjectName(QStringLiteral("edit_tags"));
        edit_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 16, QColor(0x56, 0xCE, 0xF0)));
        edit_->setFlat(true);
        edit_->setStyleSheet(QStringLiteral("color: #56CEF0;"));
        connect(edit_, &QPushButton::clicked, this, [this] {
            const QUrl page(services_.portalUrl.toString() + QStringLiteral("#/exercises"));
            services_.launcher.openUrl(page);
        });
        title->addWidget(refresh_);
        title->addWidget(edit_);
    }
    column->addLayout(title);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("search_tags"));
    search_->setPlaceholderText(QString::fromStdString(texts->searchTags()));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 16, QColor(0x75, 0x75, 0x75)),
                       QLineEdit::LeadingPosition);
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #757575; border-radius: 8px;"
                       " padding: 6px; font-size: 12px; }"));
    DialogBody::fillUnder(*search_, QColor::fromRgba(colors::dialog));
    connect(search_, &QLineEdit::textChanged, this, &TagListDialog::showSearch);
    column->addWidget(search_);

    // The rows are painted from the tags: a search only works out which of them match.
    painter_ = new TagRowDelegate(ticked_, palette().color(QPalette::WindowText));
    // Starts with no rows; rebuildList sets the count once the delegate has its tags. Rows are
    // indexes into those tags.
    model_ = new SearchListModel(
        0,
        [this](int row, const QString& search) {
            const TagRowDelegate::Tag& tag = painter_->tags()[static_cast<std::size_t>(row)];
            // The search comes folded (showSearch).
            return tag.foldedName.contains(search) || tag.foldedDescription.contains(search);
        },
        [this](int row) { return painter_->tags()[static_cast<std::size_t>(row)].name; }, this);
    list_ = new SearchListView(*model_, *painter_, false, QColor::fromRgba(colors::dialog));
    list_->setObjectName(QStringLiteral("tag_rows"));
    list_->setMinimumHeight(160);
    // A click anywhere on a row ticks it, as in any list of tick boxes: the name is what the
    // eye aims at.
    connect(list_, &SearchListView::rowClicked, this, [this](int row, QPoint) { toggle(row); });
    connect(list_, &SearchListView::rowActivated, this, &TagListDialog::toggle);
    column->addWidget(list_, 1);
    empty_ = new QLabel;
    empty_->setObjectName(QStringLiteral("empty_text"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setFont(Typeface::font(15));
    empty_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    column->addWidget(empty_);

    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setObjectName(QStringLiteral("ok_button"));
    connect(ok_, &QPushButton::clicked, this, [this, onConfirm = std::move(onConfirm)] {
        // The ticked tags in library order, enabled tags only.
        TagIds chosen;
        for (const TrialTag& tag : services_.tags.enabledTags())
            if (ticked_.contains(QString::fromStdString(tag.id)))
                chosen << QString::fromStdString(tag.id);
        if (onConfirm)
            onConfirm(chosen);
    });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok_);
    column->addLayout(bottom);
    connect(&services_.tags, &TagsProvider::changed, this, &TagListDialog::followProvider);
    followProvider();
}

// Brings the button and the rows up to the provider's state. The ticks are ids in ticked_, so they
// survive the new rows, even for a tag that is gone for a while.
void TagListDialog::followProvider() {
    if (refresh_) {
        refresh_->setEnabled(!services_.tags.isRefreshing());
    }
    rebuildList();
}

void TagListDialog::setSearch(const QString& text) {
    search_->setText(text);
}

void TagListDialog::paintEvent(QPaintEvent*) {
    DialogBody::paintRounded(*this, QColor::fromRgba(colors::dialog), 8);
}

void TagListDialog::rebuildList() {
    std::vector<TagRowDelegate::Tag> tags;
    for (const TrialTag& tag : services_.tags.enabledTags()) {
        const QString name = QString::fromStdString(tag.name);
        const QString description = QString::fromStdString(tag.description);
        // The folded texts are made once here, so a search does not convert them at each
        // keystroke.
        tags.push_back({QString::fromStdString(tag.id), name, description, name.toLower(),
                        description.toLower()});
    }
    // The tags must be in place before the count: the model's callbacks index into them.
    painter_->setTags(std::move(tags));
    model_->setSourceRowCount(static_cast<int>(painter_->tags().size()));
    showSearch();
}

// row counts in the delegate's tags, not in the filtered list. removeAll tells how many it
// removed: 0 means the tag was not ticked, so it is added.
void TagListDialog::toggle(int row) {
    const QString& id = painter_->tags()[static_cast<std::size_t>(row)].id;
    if (!ticked_.removeAll(id))
        ticked_ << id;
    // The model does not hold the ticks, so it has to be told that the row looks different now.
    model_->rowChanged(row);
}

void TagListDialog::showSearch() {
    // Lower case to match the folded texts: "LEG" becomes "leg" and finds "Leg day".
    model_->setSearch(search_->text().toLower());
    const int listed = static_cast<int>(model_->shownRows().size());
    const auto texts = CloudModelsLocalizations::of();
    const TagsProvider::LibraryState state = services_.tags.libraryState();
    const bool failed = state == TagsProvider::LibraryState::failed;
    if (failed)
        empty_->setText(QString::fromStdString(texts->tagsNotLoadedRefresh()));
    else if (state == TagsProvider::LibraryState::signedOut)
        empty_->setText(QString::fromStdString(texts->loginToUseTags()));
    else
        empty_->setText(QString::fromStdString(texts->noTagsYet()));
    // A failed load says so even under the tags it kept from before.
    empty_->setVisible(listed == 0 || failed);
    // Hidden when empty, so that the text takes its place instead of standing under a blank area.
    list_->setVisible(listed > 0);
}

QStringList TagListDialog::listedNames() const {
    QStringList names;
    for (const int row : model_->shownRows())
        names << painter_->tags()[static_cast<std::size_t>(row)].name;
    return names;
}

QString TagListDialog::emptyText() const {
    // isVisibleTo asks whether the label would show with the dialog, so the answer holds before
    // the dialog is on screen.
    return empty_->isVisibleTo(this) ? empty_->text() : QString();
}

int TagListDialog::rowOf(const QString& tagId) const {
    const std::vector<TagRowDelegate::Tag>& tags = painter_->tags();
    for (std::size_t row = 0; row < tags.size(); ++row)
        if (tags[row].id == tagId)
            return static_cast<int>(row);
    return -1;
}

QRect TagListDialog::tickRect(const QString& tagId) const {
    const int row = rowOf(tagId);
    const QRect rect = row < 0 ? QRect() : list_->rowRect(row);
    return rect.isEmpty() ? QRect() : painter_->tickRect(rect);
}

QRect TagListDialog::nameRect(const QString& tagId) const {
    const int row = rowOf(tagId);
    const QRect rect = row < 0 ? QRect() : list_->rowRect(row);
    return rect.isEmpty() ? QRect() : painter_->nameRect(rect, row, list_->style());
}

TagTrialDropdown::TagTrialDropdown(TagChooserServices services, TagIds tagIds,
                                   TagChangeAction onChanged, std::optional<QString> placeholder,
                                   QWidget* parent)
    : QWidget(parent),
      services_(services),
      tagIds_(std::move(tagIds)),
      onChanged_(std::move(onChanged)),
      placeholder_(placeholder.value_or(
          QString::fromStdString(CloudModelsLocalizations::of()->selectTags()))) {
    setObjectName(QStringLiteral("tag_trial_dropdown"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&services_.tags, &TagsProvider::changed, this, &TagTrialDropdown::rebuild);
    rebuild();
}

void TagTrialDropdown::setTagIds(TagIds tagIds) {
    tagIds_ = std::move(tagIds);
    rebuild();
}

// Goes through the library, so the result has its order and does not repeat a tag that tagIds_
// holds twice. With tagIds_ c, a, x and a, b, c enabled it is a, c, provided the chooser shows
// both.
TagIds TagTrialDropdown::shownTagIds() const {
    TagIds shown;
    for (const TrialTag& tag : services_.tags.enabledTags())
        if (tagIds_.contains(QString::fromStdString(tag.id)) &&
            chooserShows(services_.tags, tag.id))
            shown << QString::fromStdString(tag.id);
    return shown;
}

bool TagTrialDropdown::showsSpinnerOnly() const {
    return services_.tags.libraryState() == TagsProvider::LibraryState::loading;
}

// Speaks for the field when no chip can be shown: signed out and failed have their own texts, the
// other states give the placeholder. Listing them without a default lets the compiler warn about a
// new state.
QString TagTrialDropdown::emptyFieldText() const {
    const auto texts = CloudModelsLocalizations::of();
    switch (services_.tags.libraryState()) {
        case TagsProvider::LibraryState::signedOut:
            return QString::fromStdString(texts->loginToUseTags());
        case TagsProvider::LibraryState::failed:
            return notLoadedText();
        case TagsProvider::LibraryState::loading:
        case TagsProvider::LibraryState::loaded:
            break;
    }
    return placeholder_;
}

QString TagTrialDropdown::notLoadedText() const {
    // The owner's tags stay on the trial and a later save stores them: saying so spares the
    // coach setting them again.
    TagIds kept = tagIds_;
    // Repeated ids count once: a, a, b is two tags and takes the plural text with 2.
    kept.removeDuplicates();
    const auto texts = CloudModelsLocalizations::of();
    if (kept.isEmpty())
        return QString::fromStdString(texts->tagsNotLoaded());
    if (kept.size() == 1)
        return QString::fromStdString(texts->tagsNotLoadedTagKept());
    return QString::fromStdString(texts->tagsNotLoadedTagsKept(static_cast<int>(kept.size())));
}

int TagTrialDropdown::otherOrganisationTagCount() const {
    const TagsProvider& tags = services_.tags;
    // Before the library is loaded, or without an organisation, ids cannot be matched and would be
    // counted as foreign.
    if (tags.libraryState() != TagsProvider::LibraryState::loaded ||
        tags.organisationId().isEmpty())
        return 0;
    // A disabled tag of the library is the organisation's own; one the library does not hold at
    // all was chosen in another organisation, and the trial keeps it unseen here.
    TagIds kept = tagIds_;
    kept.removeDuplicates();
    // Compares with tags(), not enabledTags(), so that a disabled tag is not counted. With a and a
    // disabled b in the library, a trial with a, b, x gives 1.
    return static_cast<int>(std::count_if(kept.begin(), kept.end(), [&tags](const QString& id) {
        return std::none_of(tags.tags().begin(), tags.tags().end(),
                            [&id](const TrialTag& tag) { return tag.id == id.toStdString(); });
    }));
}

QString TagTrialDropdown::otherOrganisationText() const {
    const int count = otherOrganisationTagCount();
    if (count == 0)
        return {};
    const auto texts = CloudModelsLocalizations::of();
    return QString::fromStdString(count == 1 ? texts->tagKeptOfOtherOrganisation()
                                             : texts->tagsKeptOfOtherOrganisation(count));
}

QPushButton* TagTrialDropdown::chipCloseButton(const QString& tagId) const {
    // Relies on the object name given in rebuild; null when the tag has no chip now.
    return findChild<QPushButton*>(QStringLiteral("chip_close_") + tagId);
}

// Throws the old contents away and builds the field from the current state, which may be the
// spinner, the hint or the chips. Pointers into the old contents, such as one from
// chipCloseButton, end with this call.
void TagTrialDropdown::rebuild() {
    delete content_;
    content_ = new QWidget;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (showsSpinnerOnly()) {
        content_->setFixedHeight(40);
        auto* centre = new QHBoxLayout(content_);
        centre->addWidget(spinner(services_.tags.clock(), 24), 0, Qt::AlignCenter);
        layout->addWidget(content_);
        return;
    }
    content_->setObjectName(QStringLiteral("tag_field"));
    content_->setAttribute(Qt::WA_StyledBackground, true);
    content_->setStyleSheet(
        QStringLiteral("#tag_field { background: #252F39; border-radius: 4px; }"));
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(10, 8, 6, 8);
    // The tags shown (or why none can be), and under them what the trial keeps unseen.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    row->addLayout(column, 1);
    const TagIds shown = shownTagIds();
    if (shown.isEmpty()) {
        // Without a library, why no tag can be chosen, in place of the invitation to.
        auto* hint = new QLabel(emptyFieldText());
        hint->setObjectName(QStringLiteral("placeholder"));
        hint->setFont(Typeface::font(13, QFont::Normal, true));
        // What a failed load says of the trial's tags takes more than one line in a narrow field.
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
        column->addWidget(hint);
    } else {
        std::vector<QWidget*> chips;
        for (const TrialTag& tag : services_.tags.enabledTags()) {
            const QString id = QString::fromStdString(tag.id);
            if (!shown.contains(id))
                continue;
            auto* chip = new QWidget;
            chip->setObjectName(QStringLiteral("chip_") + id);
            chip->setAttribute(Qt::WA_StyledBackground, true);
            chip->setStyleSheet(QStringLiteral("#chip_%1 { background: rgba(86,206,240,51);"
                                               " border: 1px solid rgba(86,206,240,128);"
                                               " border-radius: 4px; }")
                                    .arg(id));
            auto* chipRow = new QHBoxLayout(chip);
            chipRow->setContentsMargins(6, 2, 2, 2);
            chipRow->setSpacing(2);
            auto* name = new QLabel(QString::fromStdString(tag.name));
            name->setFont(Typeface::font(11));
            name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            auto* close = new QPushButton;
            close->setObjectName(QStringLiteral("chip_close_") + id);
            close->setIcon(
                MaterialIcons::icon(QStringLiteral("close"), 12, QColor(255, 255, 255, 178)));
            close->setFixedSize(16, 16);
            close->setFlat(true);
            // The selection is read at the click, not when the chip was built, and id is copied
            // because the loop variable is gone by then.
            connect(close, &QPushButton::clicked, this, [this, id] {
                TagIds rest = shownTagIds();
                rest.removeAll(id);
                runDetached(changeSelection(rest), "TagTrialDropdown", "tag change");
            });
            chipRow->addWidget(name);
            chipRow->addWidget(close);
            chips.push_back(chip);
        }
        column->addWidget(new ChipFlow(chips));
    }
    if (const QString kept = otherOrganisationText(); !kept.isEmpty()) {
        auto* note = new QLabel(kept);
        note->setObjectName(QStringLiteral("other_organisation_tags"));
        note->setFont(Typeface::font(11, QFont::Normal, true));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
        column->addWidget(note);
    }
    auto* arrow = new QLabel;
    arrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("arrow_drop_down"), 20, Qt::white));
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    layout->addWidget(content_);
    // The new contents would otherwise lie over the saving layer of a change in progress.
    if (busy_)
        busy_->raise();
}

void TagTrialDropdown::mouseReleaseEvent(QMouseEvent* event) {
    // Closed to clicks while the library loads or a change is being stored, so that no dialog
    // starts from an old selection.
    if (event->button() == Qt::LeftButton && !showsSpinnerOnly() && !saving_)
        openList();
    QWidget::mouseReleaseEvent(event);
}

// Opens the dialog and waits for it detached. The build function may run after this call, so it
// takes copies and a pointer to the host, not this.
void TagTrialDropdown::openList() {
    DialogRequest request;
    request.name = QString::fromLatin1(dialogName);
    ViewDialogHost* dialogs = &services_.dialogs;
    const TagChooserServices services = services_;
    const TagIds ticked = shownTagIds();
    // The confirmed ids come back as the dialog's result.
    request.build = [services, ticked, dialogs] {
        return new TagListDialog(services, ticked, [dialogs](TagIds chosen) {
            dialogs->closeTopDialog(QVariant(chosen));
        });
    };
    // The coroutine takes its data as parameters, which live in its frame; captures would go with
    // the lambda object at the end of this statement.
    runDetached(
        [](QPointer<TagTrialDropdown> self, ViewDialogHost& host,
           DialogRequest request) -> QCoro::Task<> {
            const QVariant result = co_await host.openWidgetDialog(std::move(request));
            // The field may have been destroyed while the dialog was open, and an invalid result
            // means it was closed without OK. An empty list is valid and unticks everything.
            if (!self || !result.isValid())
                co_return;
            QStringList selection = result.toStringList();
            co_await self->changeSelection(std::move(selection));
        }(this, services_.dialogs, std::move(request)),
        "TagTrialDropdown", "tag list");
}

// Locks the field, covers it, awaits the owner's action and unlocks again, on failure too. tagIds_
// is not touched: the owner shows the new tags through setTagIds.
QCoro::Task<> TagTrialDropdown::changeSelection(TagIds ids) {
    QPointer<TagTrialDropdown> self = this;
    // Clicks on the layer can travel on to this widget, so the layer alone would not stop
    // openList.
    saving_ = true;
    busy_ = new QWidget(this);
    busy_->setObjectName(QStringLiteral("saving_layer"));
    busy_->setAttribute(Qt::WA_StyledBackground, true);
    busy_->setStyleSheet(QStringLiteral("#saving_layer { background: rgba(37,47,57,178); }"));
    auto* centre = new QHBoxLayout(busy_);
    centre->addWidget(spinner(services_.tags.clock(), 20), 0, Qt::AlignCenter);
    // The layer is in no layout and gets its place by hand; raising it puts it above the chips,
    // whose crosses it covers.
    busy_->setGeometry(rect());
    busy_->show();
    busy_->raise();
    // Goes through self, since the widget may be gone after the wait and this would then be
    // invalid.
    auto finish = [self] {
        if (!self)
            return;
        self->saving_ = false;
        delete self->busy_;
        self->busy_ = nullptr;
    };
    try {
        if (onChanged_)
            co_await onChanged_(std::move(ids));
    } catch (...) {
        // The lock is taken off before the error goes on to the caller, or the field would stay
        // covered.
        finish();
        throw;
    }
    finish();
}

}  // namespace vg

#include "moc_tag_trial_dropdown.cpp"
