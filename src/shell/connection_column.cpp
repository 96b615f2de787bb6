/*
 * Stacks the boxes of the recording page's left column from top to bottom and ends with two small
 * footnote lines. The column hands each box the services it needs and keeps a pointer to the force
 * labels alone; the other boxes are left to their parent widget.
 */
#include "shell/connection_column.h"

#include <QVBoxLayout>

#include "shell/cop_settings_box.h"
#include "shell/force_labels_box.h"
#include "shell/isometric_settings_box.h"
#include "shell/movement_settings.h"
#include "shell/shell_texts.h"
#include "shell/update_status.h"
#include "widgets/jump_instructions_btn.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

// Wrapping matters here: the column has a fixed width, and a long support address has to continue
// on a second line.
void styleColumnFootnote(QLabel& label) {
    label.setFont(Typeface::font(11, QFont::Light));
    label.setStyleSheet(QStringLiteral("color: %1;").arg(shellCss(shellWhite(0.24))));
    label.setWordWrap(true);
}

}  // namespace

ForFeedbackLabel::ForFeedbackLabel(const QString& supportEmail, QWidget* parent)
    : QLabel(QStringLiteral("For software bugs/issues - contact ") + supportEmail, parent) {
    setObjectName(QStringLiteral("for_feedback_label"));
    styleColumnFootnote(*this);
    // Lets the user select the address with the mouse and copy it.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

VersionText::VersionText(UpdateStatus& updates, QWidget* parent)
    : QLabel(parent), updates_(updates) {
    setObjectName(QStringLiteral("version_text"));
    styleColumnFootnote(*this);
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setContentsMargins(0, 16, 0, 16);
    // One lambda serves both the first text and later changes. It is connected with the label as
    // context, so the connection ends when the label is destroyed.
    auto follow = [this] {
        setText(QStringLiteral("prod rel ") + updates_.currentVersionWithBuild());
    };
    connect(&updates_, &UpdateStatus::changed, this, follow);
    follow();
}

// The force labels are made without a parent, and the layout adopts them when they are added
// below.
ConnectionColumn::ConnectionColumn(ShellServices& s, QWidget* parent)
    : QWidget(parent), forceLabels_(new ForceLabelsBox(s.devices, s.container, s.userSettings)) {
    setObjectName(QStringLiteral("connection_column"));
    // As wide as allowed: the panels fill the column.
    setFixedWidth(maxWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(forceLabels_);
    column->addWidget(new IsometricSettingsBox({
        .choice = s.choice,
        .container = s.container,
        .devices = s.devices,
        .settings = s.userSettings,
        .dialogs = s.dialogs,
        .clock = s.clock,
        .minForceSlider = s.isometricMinForceSlider,
    }));
    column->addWidget(new MovementAnalysisModePicker(s.choice));
    column->addWidget(new MovementSymmetryThresholdSlider(s.choice, s.clock));
    column->addWidget(new CopSettingsBox(s.choice, s.copConditions));
    if (s.jumpInstructions)
        // Made with its parent: the button shows itself at construction, which would make a
        // parentless one a window of its own.
        column->addWidget(new JumpInstructionsBtn(s.choice, s.dialogs, *s.jumpInstructions, this));
    // The stretch takes the spare height and so pushes the footnotes to the bottom.
    column->addStretch(1);
    // The two bottom lines sit together: the version line brings its own 16 pixels above.
    auto* footnotes = new QVBoxLayout;
    footnotes->setSpacing(0);
    footnotes->addWidget(new ForFeedbackLabel(s.supportEmail));
    footnotes->addWidget(new VersionText(s.updates));
    column->addLayout(footnotes);
}

}  // namespace vg

#include "moc_connection_column.cpp"
