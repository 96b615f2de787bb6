/*
 * Builds a row of tabs whose selection lives in the shared ChoiceProvider alone. A press writes
 * the new type there, and each button listens for the provider's change signal to recompute its
 * enabled state and look. The buttons therefore never address one another, and none stores whether
 * it is selected.
 */
#include "shell/analysis_type_header.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "shell/shell_texts.h"
#include "widgets/typeface.h"

namespace vg {

AnalysisTypeButton::AnalysisTypeButton(LabelText label, AnalysisType type, ChoiceProvider& choice,
                                       ForceDataContainer& container, QWidget* parent)
    : QAbstractButton(parent),
      label_(std::move(label)),
      type_(type),
      choice_(choice),
      container_(container) {
    setObjectName(QStringLiteral("analysis_tab_") + QString::fromStdString(name(type)));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(this, &QAbstractButton::clicked, this, &AnalysisTypeButton::pick);
    connect(&choice_, &ChoiceProvider::changed, this, &AnalysisTypeButton::follow);
    connect(&container_, &ForceDataContainer::changed, this, &AnalysisTypeButton::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &AnalysisTypeButton::follow);
    follow();
}

bool AnalysisTypeButton::isSelected() const {
    return choice_.pickedAnalysisType() == type_;
}

QString AnalysisTypeButton::label() const {
    return shellText(label_(*shellTexts()));
}

QColor AnalysisTypeButton::labelColor() const {
    return isSelected() ? QColor(Qt::white) : QColor::fromRgba(unselectedColor);
}

// Measured in bold for an unselected tab too, so that selecting one does not shift its neighbours.
// A label 60 wide gives 60 + 48 = 108.
QSize AnalysisTypeButton::sizeHint() const {
    const QFont bold = Typeface::font(15, QFont::Bold);
    return {QFontMetrics(bold).horizontalAdvance(label()) + 48, 48};
}

void AnalysisTypeButton::follow() {
    // The selected tab takes no presses at all.
    setEnabled(!isSelected());
    // A language change can alter the label's width, so the layout has to ask for the hint again.
    updateGeometry();
    update();
}

// Logging is checked at the press because follow() does not disable tabs for it: during a
// recording an unselected tab still reacts to the pointer, but the press changes nothing.
void AnalysisTypeButton::pick() {
    if (isSelected() || container_.isLogging())
        return;
    choice_.setPickedAnalysisType(type_);
    DebugLog::write("Analysis type button clicked");
}

void AnalysisTypeButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AnalysisTypeButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AnalysisTypeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A tab just picked under the pointer can still have hovered_ set, hence the selection test.
    // Alpha 51 of 255 gives a 20 % tint.
    if ((hovered_ || isDown()) && !isSelected())
        painter.fillRect(rect(), QColor(0x56, 0xCE, 0xF0, 51));
    const bool selected = isSelected();
    painter.setFont(Typeface::font(15, selected ? QFont::Bold : QFont::Normal));
    painter.setPen(labelColor());
    // The underline's strip is left out for unselected tabs too, so the label keeps its place: in
    // a tab 48 high the text is centred in the upper 44.
    painter.drawText(rect().adjusted(0, 0, 0, -underlineHeight), Qt::AlignCenter, label());
    if (selected)
        painter.fillRect(QRect(0, height() - underlineHeight, width(), underlineHeight),
                         QColor::fromRgba(selectedUnderline));
}

AnalysisTypeHeader::AnalysisTypeHeader(ChoiceProvider& choice, ForceDataContainer& container,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("analysis_type_header"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("QWidget#analysis_type_header { background: rgba(53,65,80,0.5); }"));
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(indent, 0, 0, 0);
    row->setSpacing(0);
    const std::pair<AnalysisTypeButton::LabelText, AnalysisType> tabs[] = {
        {[](const AppLocalizations& t) { return t.analysisTypeJump(); }, AnalysisType::jump},
        {[](const AppLocalizations& t) { return t.analysisTypePogo(); }, AnalysisType::pogo},
        {[](const AppLocalizations& t) { return t.analysisTypeIsometric(); },
         AnalysisType::isometric},
        {[](const AppLocalizations& t) { return t.analysisTypeBalance(); },
         AnalysisType::centerOfPressure},
        {[](const AppLocalizations& t) { return t.analysisTypeMovement(); },
         AnalysisType::movement},
    };
    // The layout makes each button a child of the header, which button() relies on to find it.
    for (const auto& [label, type] : tabs)
        row->addWidget(new AnalysisTypeButton(label, type, choice, container));
    row->addStretch(1);
}

AnalysisTypeButton* AnalysisTypeHeader::button(AnalysisType type) const {
    for (auto* tab : findChildren<AnalysisTypeButton*>()) {
        if (tab->type() == type)
            return tab;
    }
    // Callers have to expect null for a type that has no tab in the row.
    return nullptr;
}

}  // namespace vg

#include "moc_analysis_type_header.cpp"
