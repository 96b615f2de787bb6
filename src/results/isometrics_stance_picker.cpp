/*
 * Builds a small row widget that is in one of three forms: the trailing widget alone, the current
 * stance with an edit button, or the stance toggles with a close button. Each switch between
 * reading and editing goes through setEditing, which throws the whole row away and builds a new
 * one. The trailing widget is the one piece that survives, moved from the old row to the new. A
 * click on a toggle leaves editing first and then hands the chosen stance to the callback, while
 * the stance held here keeps its constructor value.
 */
#include "results/isometrics_stance_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "core/isometric_trial.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/charts/flow_layout.h"
#include "widgets/material_icons.h"

namespace vg {

namespace {

// Returns the button without a parent; adding it to the row's layout gives it one, so it is
// deleted along with that row. The icon is white at alpha 179 of 255, about 70% opaque.
QToolButton* stanceIconButton(const QString& icon, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(MaterialIcons::icon(icon, 16, QColor(255, 255, 255, 179)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Copies what it needs from the trial, so no reference to the record is kept. The trailing widget
// may be null; otherwise the picker becomes its Qt parent and deletes it at the end.
IsometricsStancePicker::IsometricsStancePicker(const IsometricTrial& trial,
                                               std::function<void(Stance)> onChanged,
                                               QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      stance_(trial.stance),
      hasSecondChannel_(trial.cha2Metrics.has_value()),
      hidden_(trial.deviceType == DeviceType::groin || trial.deviceType == DeviceType::nordic),
      onChanged_(std::move(onChanged)),
      trailing_(trailing) {
    setObjectName(QStringLiteral("isometrics_stance_picker"));
    // The outer layout must exist before rebuild, which adds the row through layout().
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// An unchanged value returns early, so the widgets callers got from the accessors stay valid; a
// real change replaces them all. For a hidden picker the flag changes but the row still holds only
// the trailing widget.
void IsometricsStancePicker::setEditing(bool editing) {
    if (editing_ == editing)
        return;
    editing_ = editing;
    rebuild();
}

void IsometricsStancePicker::rebuild() {
    // Must come before the old row is scheduled for deletion: as a child of that row, the trailing
    // widget would be deleted with it.
    if (trailing_ != nullptr)
        trailing_->setParent(this);  // kept across rebuilds
    // Deletion is deferred because rebuild can run inside the click handler of a button in this
    // very row. Hiding it at once keeps the old row from taking up space in the meantime.
    if (row_ != nullptr) {
        row_->hide();
        row_->deleteLater();
    }
    // These pointed into the old row. Clearing them makes the accessors return null for the parts
    // the new row doesn't have.
    caption_ = nullptr;
    stanceName_ = nullptr;
    edit_ = nullptr;
    close_ = nullptr;
    buttons_.clear();
    row_ = new QWidget;
    layout()->addWidget(row_);
    if (hidden_) {
        auto* plain = new QHBoxLayout(row_);
        plain->setContentsMargins(0, 0, 0, 0);
        // The stretch comes first, so it takes the free width and pushes the trailing widget to
        // the right edge.
        plain->addStretch();
        if (trailing_ != nullptr) {
            plain->addWidget(trailing_);
            // Needed because setParent hides a widget, even when the parent stays the same window.
            trailing_->show();
        }
        return;
    }
    const auto texts = CloudModelsLocalizations::of();
    auto* flow = new FlowLayout(row_, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    caption_ =
        new QLabel(QString::fromStdString(hasSecondChannel_ ? texts->isometricStanceDataInput()
                                                            : texts->isometricStance()) +
                   QLatin1Char(':'));
    caption_->setObjectName(QStringLiteral("stance_caption"));
    caption_->setFont(AppTheme::font(13));
    caption_->setStyleSheet(QStringLiteral("color: white;"));
    flow->addWidget(caption_);
    if (editing_) {
        auto* help = new QLabel;
        help->setObjectName(QStringLiteral("stance_help"));
        help->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("help_outline"), 14, QColor(255, 255, 255, 153)));
        // The div makes the tooltip rich text, so the translated text is escaped to show
        // characters such as < and & literally.
        help->setToolTip(
            QStringLiteral("<div style='max-width: 300px'>%1</div>")
                .arg(QString::fromStdString(texts->isometricStanceTooltip()).toHtmlEscaped()));
        flow->addWidget(help);
        // Choices and labels are matched by position, and the same index goes into the object
        // name: stance_choice_1 is LEFT.
        const Stance choices[3] = {Stance::DUAL, Stance::LEFT, Stance::RIGHT};
        const std::string labels[3] = {texts->isometricsStanceBoth(), texts->stanceLeftLabel(),
                                       texts->stanceRightLabel()};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QPushButton(QString::fromStdString(labels[i]));
            button->setObjectName(QStringLiteral("stance_choice_%1").arg(i));
            button->setCheckable(true);
            button->setChecked(choices[i] == stance_);
            button->setMinimumSize(52, 32);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral(
                "QPushButton { color: white; background: transparent; border: 1px solid "
                "rgba(255,255,255,60); border-radius: 6px; padding: 0 10px; }"
                "QPushButton:checked { background: rgba(86,206,240,77); border: 1px solid "
                "#56CEF0; }"));
            // A copy for each button, since the lambda runs long after the loop and its arrays are
            // gone.
            const Stance choice = choices[i];
            connect(button, &QPushButton::clicked, this, [this, choice] {
                // The callback is copied to a local first, so it stays alive even if the owner
                // deletes this picker while handling the pick. Picking the stance that is already
                // set is reported too.
                auto onChanged = onChanged_;
                setEditing(false);
                // Calling an empty std::function would throw, so a picker without a callback just
                // leaves editing.
                if (onChanged)
                    onChanged(choice);
            });
            buttons_.push_back(button);
            flow->addWidget(button);
        }
        close_ = stanceIconButton(QStringLiteral("close"), QStringLiteral("stance_close"));
        connect(close_, &QToolButton::clicked, this, [this] { setEditing(false); });
        flow->addWidget(close_);
    } else {
        QString name;
        QString colour;
        // The label takes stance_ from the constructor, so a new stance appears only once the
        // owner builds a new picker from the changed trial.
        switch (stance_) {
            case Stance::DUAL:
                name = QString::fromStdString(texts->isometricsStanceBoth());
                colour = QStringLiteral("rgba(255,255,255,230)");
                break;
            case Stance::LEFT:
                name = QString::fromStdString(texts->stanceLeftLabel());
                colour = QStringLiteral("#56CEF0");
                break;
            case Stance::RIGHT:
                name = QString::fromStdString(texts->stanceRightLabel());
                colour = QStringLiteral("#F4743B");
                break;
        }
        stanceName_ = new QLabel(name);
        stanceName_->setObjectName(QStringLiteral("stance_name"));
        stanceName_->setFont(AppTheme::font(13, 500));
        stanceName_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        flow->addWidget(stanceName_);
        edit_ = stanceIconButton(QStringLiteral("edit"), QStringLiteral("stance_edit"));
        connect(edit_, &QToolButton::clicked, this, [this] { setEditing(true); });
        flow->addWidget(edit_);
    }
    if (trailing_ != nullptr) {
        flow->addWidget(trailing_);
        trailing_->show();
    }
}

}  // namespace vg

#include "moc_isometrics_stance_picker.cpp"
