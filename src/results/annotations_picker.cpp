/*
 * Shows a trigger with a counter that opens a popup, where the user ticks the events and bands to
 * be marked on a plot. Both widgets keep no selection of their own: they read the shared
 * PhaseSelectionScope and write to it, and its selectionChanged signal makes each redraw itself.
 * The show switch goes the same way through the user settings, which may be null; annotations then
 * count as shown. The scope is held by reference, so it must outlive the picker and its popups.
 */
#include "results/annotations_picker.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "account/user_settings_provider.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_band_keys.h"
#include "results/jump_phases_picker.h"
#include "results/phase_selection_scope.h"
#include "widgets/app_theme.h"
#include "widgets/layout_items.h"
#include "widgets/popup_frame.h"

namespace vg {

namespace {

QString pickerText(const std::string& text) {
    return QString::fromStdString(text);
}

// The event groups by phase text, in list order; the last one takes every other phase.
const std::array<const char*, 7> kEventPhases = {
    "jump", "unweighting", "eccentric", "braking", "propulsive", "flight", "landing"};

// Made without a parent; the layout it is added to gives it one, and with it an owner.
QFrame* pickerDivider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,31);"));
    return line;
}

QLabel* annotationsSectionTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("annotations_section"));
    label->setFont(AppTheme::font(11, 600));
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170);"));
    label->setContentsMargins(12, 6, 12, 2);
    return label;
}

}  // namespace

// The title doubles as the group's identity: rebuildList() puts an event in the group whose title
// equals the one returned here. The titles must therefore differ in every language; two phases
// with the same title would each list the events of both. The match is exact, so "Jump" with a
// capital goes to "Other", as does an event without a phase.
QString AnnotationsPopup::groupTitleFor(const std::optional<std::string>& phase) {
    const auto texts = CloudModelsLocalizations::of();
    if (!phase)
        return QStringLiteral("Other");
    if (*phase == "jump")
        return QStringLiteral("Jump");
    if (*phase == "unweighting")
        return pickerText(texts->plotBandPhaseUnweighting());
    if (*phase == "eccentric")
        return QStringLiteral("Eccentric");
    if (*phase == "braking")
        return pickerText(texts->plotBandPhaseBraking());
    if (*phase == "propulsive")
        return pickerText(texts->plotBandPhasePropulsive());
    if (*phase == "flight")
        return pickerText(texts->plotBandPhaseFlight());
    if (*phase == "landing")
        return pickerText(texts->plotBandPhaseLanding());
    return QStringLiteral("Other");
}

AnnotationsPopup::AnnotationsPopup(std::vector<PlotAnnotation> events,
                                   std::vector<std::string> bandKeys,
                                   PhaseSelectionScope& selection, JumpType type,
                                   UserSettingsProvider* settings, QWidget* parent)
    : QFrame(parent),
      events_(std::move(events)),
      bandKeys_(std::move(bandKeys)),
      selection_(selection),
      type_(type),
      settings_(settings) {
    setObjectName(QStringLiteral("annotations_popup"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 0);
    auto* title = new QLabel(pickerText(CloudModelsLocalizations::of()->eventsPickerTitle()));
    title->setFont(AppTheme::font(13, 600));
    header->addWidget(title, 1);
    auto* showSwitch = new QCheckBox;
    showSwitch->setObjectName(QStringLiteral("annotations_show_switch"));
    showSwitch->setChecked(settings_ == nullptr || settings_->getShowAnnotations(type_));
    // Listens to clicked, which setChecked() does not emit. The settings handler below can
    // therefore update the switch without writing the value back to the settings.
    connect(showSwitch, &QCheckBox::clicked, this, [this](bool checked) {
        if (settings_ != nullptr)
            settings_->setShowAnnotations(type_, checked);
    });
    switch_ = showSwitch;
    header->addWidget(showSwitch);
    column->addLayout(header);
    column->addWidget(pickerDivider());

    auto* clearRow = new QHBoxLayout;
    clearRow->setContentsMargins(12, 0, 12, 0);
    clearRow->addStretch(1);
    clearAll_ = new QPushButton(pickerText(CloudModelsLocalizations::of()->clearAll()));
    clearAll_->setObjectName(QStringLiteral("annotations_clear_all"));
    clearAll_->setFlat(true);
    clearAll_->setCursor(Qt::PointingHandCursor);
    // Only the selection is replaced here; the rows and this button follow through
    // selectionChanged.
    connect(clearAll_, &QPushButton::clicked, this, [this] { selection_.assign({}); });
    clearRow->addWidget(clearAll_);
    column->addLayout(clearRow);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(maximumListHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listContent_ = new QWidget;
    list_ = new QVBoxLayout(listContent_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    scroll->setWidget(listContent_);
    column->addWidget(scroll);

    connect(&selection_, &PhaseSelectionScope::selectionChanged, this,
            &AnnotationsPopup::rebuildList);
    // The rows are rebuilt along with the switch because their dimming depends on the same
    // setting.
    if (settings_ != nullptr)
        connect(settings_, &UserSettingsProvider::changed, this, [this] {
            static_cast<QCheckBox*>(switch_)->setChecked(settings_->getShowAnnotations(type_));
            rebuildList();
        });
    // Comes last because it uses clearAll_ and list_, which must exist by then.
    rebuildList();
}

// Builds the whole list anew from the selection and the settings instead of updating rows in
// place. rows_ and rowKeys_ are cleared and filled in step, so the same index in both means the
// same row.
void AnnotationsPopup::rebuildList() {
    dropLayoutItems(*list_);
    sections_.clear();
    rows_.clear();
    rowKeys_.clear();
    const PhaseKeySet& selected = selection_.selection();
    const bool empty = selected.empty();
    clearAll_->setEnabled(!empty);
    clearAll_->setStyleSheet(empty ? QStringLiteral("color: rgba(255,255,255,77); border: none;")
                                   : QStringLiteral("color: #56CEF0; border: none;"));
    // Dimmed rows stay connected, so the selection can be changed while annotations are hidden.
    const bool dimmed = settings_ != nullptr && !settings_->getShowAnnotations(type_);
    const auto texts = CloudModelsLocalizations::of();
    // Turns true with the first section, so dividers stand only between sections and not above the
    // first.
    bool anything = false;

    auto addRow = [&](const std::string& key, const QString& label, QColor swatch) {
        auto* row = new PhaseRow(label, swatch, selected.contains(key), dimmed);
        // The key is captured by value because the connection outlives this call and the key
        // parameter.
        connect(row, &PhaseRow::changed, this, [this, key](bool ticked) { toggle(key, ticked); });
        rows_.push_back(row);
        rowKeys_.push_back(key);
        list_->addWidget(row);
    };
    auto addSection = [&](const QString& title) {
        if (anything)
            list_->addWidget(pickerDivider());
        anything = true;
        sections_ << title;
        list_->addWidget(annotationsSectionTitle(title));
    };

    // Events by the group of their phase; phases are matched exactly.
    std::vector<QString> order;
    // Fixes the order of the sections whatever the order of the events: events with the phases
    // "flight", none and "jump" appear under jump, flight and "Other". Within a section they keep
    // their order in events_.
    for (const char* phase : kEventPhases)
        order.push_back(groupTitleFor(std::string(phase)));
    order.push_back(QStringLiteral("Other"));
    for (const QString& group : order) {
        bool started = false;
        for (const PlotAnnotation& event : events_) {
            if (groupTitleFor(event.phase) != group)
                continue;
            // The title waits for the first matching event, so a group without events leaves no
            // empty heading.
            if (!started)
                addSection(group);
            started = true;
            // An event without a name is listed under its key. Its swatch is transparent, as only
            // bands get a colour here.
            addRow(event.key, pickerText(event.name.empty() ? event.key : event.name),
                   QColor(Qt::transparent));
        }
    }
    // Takes the test for membership as a parameter, so both band sections share the loop. A band
    // key that neither test accepts gets no row.
    auto bandSection = [&](const QString& title, auto belongs) {
        bool started = false;
        for (const std::string& key : bandKeys_) {
            if (!belongs(key))
                continue;
            if (!started)
                addSection(title);
            started = true;
            // A key without a colour of its own gets an opaque grey.
            addRow(key, pickerText(jumpPhaseLabelFor(key, *texts)),
                   QColor::fromRgba(phaseKeyColor(key).value_or(0xFF808080)));
        }
    };
    bandSection(QStringLiteral("Sub-phases"),
                [](const std::string& key) { return key == "p1" || key == "p2"; });
    bandSection(QStringLiteral("RFD windows"),
                [](const std::string& key) { return isRfdBandKey(key); });
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    list_->addStretch(1);
}

// Changes a copy and assigns it as a whole, which leaves the other keys as they are; event and
// band keys share the one set. The assignment can lead to rebuildList(), which replaces the row
// that called, so nothing after it may use that row or `key`.
void AnnotationsPopup::toggle(const std::string& key, bool ticked) {
    PhaseKeySet next = selection_.selection();
    if (ticked)
        next.insert(key);
    else
        next.erase(key);
    selection_.assign(std::move(next));
}

// Keeps its own events and band keys, because each popup it opens is built from a fresh copy of
// them.
AnnotationsPicker::AnnotationsPicker(std::vector<PlotAnnotation> events,
                                     std::vector<std::string> bandKeys,
                                     PhaseSelectionScope& selection, JumpType type, bool compact,
                                     UserSettingsProvider* settings, QWidget* parent)
    : QWidget(parent),
      events_(std::move(events)),
      bandKeys_(std::move(bandKeys)),
      selection_(selection),
      type_(type),
      compact_(compact),
      settings_(settings) {
    setObjectName(QStringLiteral("annotations_picker"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(pickerText(CloudModelsLocalizations::of()->showAnnotations()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&selection_, &PhaseSelectionScope::selectionChanged, this,
            &AnnotationsPicker::rebuildTrigger);
    if (settings_ != nullptr)
        connect(settings_, &UserSettingsProvider::changed, this,
                &AnnotationsPicker::rebuildTrigger);
    rebuildTrigger();
}

// Needs both conditions: with three keys selected but annotations switched off, the trigger is
// drawn inactive although it still counts three.
bool AnnotationsPicker::isActive() const {
    const bool showing = settings_ == nullptr || settings_->getShowAnnotations(type_);
    return showing && !selection_.selection().empty();
}

// Selected keys over offered ones: two selected with five events and three bands gives "2/8". The
// first number is the size of the whole scope's selection.
QString AnnotationsPicker::counterText() const {
    return QStringLiteral("%1/%2")
        .arg(selection_.selection().size())
        .arg(events_.size() + bandKeys_.size());
}

// Replaces the trigger, since its counts and state are passed in at construction.
void AnnotationsPicker::rebuildTrigger() {
    if (trigger_ != nullptr) {
        // deleteLater() frees the old trigger only once control is back in the event loop, so it
        // is hidden first; otherwise it could show beside the new one until then.
        trigger_->hide();
        trigger_->deleteLater();
    }
    trigger_ =
        new GroupTrigger(pickerText(CloudModelsLocalizations::of()->eventsPickerTitle()),
                         static_cast<int>(selection_.selection().size()),
                         static_cast<int>(events_.size() + bandKeys_.size()), isActive(), compact_);
    // Lets clicks pass through to the picker, whose mouseReleaseEvent() opens the popup.
    trigger_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout()->addWidget(trigger_);
}

AnnotationsPopup* AnnotationsPicker::openPopup() {
    // Closes the popup opened before, so that one picker does not show two at once.
    if (popupFrame_)
        popupFrame_->close();
    auto* content = new AnnotationsPopup(events_, bandKeys_, selection_, type_, settings_);
    // The selector matches the object name set in the popup's constructor, so the two must change
    // together. Naming the object also keeps the border and background off the widgets inside it.
    content->setStyleSheet(
        QStringLiteral("#annotations_popup { background: #354150; border: 1px "
                       "solid rgba(255, 255, 255, 61); border-radius: 8px; }"));
    popupFrame_ = showPopupBelow(this, content, QStringLiteral("annotations_popup_frame"), false);
    popup_ = content;
    return content;
}

void AnnotationsPicker::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the picker, so a press that is dragged off it opens nothing.
    // Other buttons take the default handling.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        openPopup();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace vg

#include "moc_annotations_picker.cpp"
