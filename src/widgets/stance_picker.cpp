/*
 * Shows a caption and a drop-down of stances and hands the user's choice to a callback. The
 * constructor fills the list and then selects the current stance through setStance. The user's
 * choice arrives through activated, while setStance selects silently, so an owner may call it from
 * the callback without a loop.
 */
#include "widgets/stance_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

StancePicker::StancePicker(Stance current, std::function<void(Stance)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("stance_picker"));
    ovBoxDecoration().applyTo(*this);
    const auto texts = CloudModelsLocalizations::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addStretch();
    auto* caption = new QLabel(QString::fromStdString(texts->legStance()) + QStringLiteral(":"));
    caption->setFont(Typeface::font(Typeface::headlineMedium, QFont::Bold));
    caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    combo_ = new QComboBox;
    combo_->setObjectName(QStringLiteral("stance_combo"));
    combo_->setFont(Typeface::font(Typeface::bodyMedium));
    // The stance is stored as item data, so that setStance and the handler go by value, not by
    // position or translated text.
    for (Stance stance : {Stance::DUAL, Stance::LEFT, Stance::RIGHT})
        combo_->addItem(
            QString::fromStdString(StancePresentation::toPrettyString(stance, texts.get())),
            static_cast<int>(stance));
    combo_->setStyleSheet(
        QStringLiteral("QComboBox { background: transparent; color: white; border: none;"
                       " border-bottom: 2px solid #56CEF0; padding: 4px 8px; }"
                       "QComboBox QAbstractItemView { background: #252F39; color: white; }"));
    row->addWidget(caption);
    row->addWidget(combo_);
    row->addStretch();
    setStance(current);
    // activated is emitted for the user's choice, not for setCurrentIndex, and also when the same
    // entry is picked again.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = combo_->itemData(index);
        if (!value.isValid() || !onChanged_)
            return;
        onChanged_(static_cast<Stance>(value.toInt()));
    });
}

void StancePicker::setStance(Stance stance) {
    const QSignalBlocker quiet(combo_);
    // findData gives -1 for a stance not in the list, which leaves the combo box with nothing
    // selected.
    combo_->setCurrentIndex(combo_->findData(static_cast<int>(stance)));
}

}  // namespace vg

#include "moc_stance_picker.cpp"
