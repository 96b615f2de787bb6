/*
 * Builds the widgets the results pages share and returns them without a parent, so the page that
 * puts them in its layout takes ownership. The back and save buttons get their look from button()
 * and their click from leadTo(). Texts are read from the localizations while building, so a widget
 * keeps the language it was built in.
 */
#include "results/results_page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/material_icons.h"

namespace vg::results_page_parts {

QPushButton* button(const QString& name, const QString& text, int height, int pointSize) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFixedHeight(height);
    button->setFont(AppTheme::font(pointSize, 500));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The connection owns the opener and has the button as its context, so the opener lives as long as
// the button and needs no cleanup by the page.
void leadTo(QAbstractButton& button, RequiredAction<void()> opener) {
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [opener = std::move(opener)] { opener(); });
}

QPushButton* backButton(int height, int iconSize, RequiredAction<void()> popToFirstRoute) {
    auto* back = button(QStringLiteral("back_button"),
                        QString::fromStdString(AppLocalizations::of()->back()), height);
    back->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), iconSize, Qt::white));
    back->setIconSize(QSize(iconSize, iconSize));
    leadTo(*back, std::move(popToFirstRoute));
    return back;
}

QPushButton* saveDataButton(int height, RequiredAction<void()> openSaving) {
    auto* save = button(QStringLiteral("save_data_button"),
                        QString::fromStdString(AppLocalizations::of()->saveData()), height);
    save->setStyleSheet(QStringLiteral(
        "QPushButton { background: #56CEF0; color: white; border: none; border-radius: 6px; "
        "padding: 0 16px; } QPushButton:disabled { color: rgba(255,255,255,110); }"));
    leadTo(*save, std::move(openSaving));
    return save;
}

void addAnalysingIndicator(QVBoxLayout& column) {
    column.addStretch(1);
    auto* text = new QLabel(QString::fromStdString(AppLocalizations::of()->analysing()));
    text->setObjectName(QStringLiteral("analysing_text"));
    text->setFont(AppTheme::font(16, 500));
    column.addWidget(text, 0, Qt::AlignHCenter);
    column.addSpacing(10);
    auto* ring = new QProgressBar;
    ring->setObjectName(QStringLiteral("analysing_progress"));
    // A minimum equal to the maximum puts QProgressBar in its busy state, which shows movement
    // without a percentage.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setFixedSize(80, 6);
    column.addWidget(ring, 0, Qt::AlignHCenter);
    column.addStretch(1);
}

QScrollArea* centredScroll(const QString& name, QWidget* body) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* centre = new QWidget;
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    // Just the vertical alignment is fixed, so the body takes the full width up to its own maximum
    // and is centred in whatever is left over.
    centreRow->addWidget(body, 1, Qt::AlignTop);
    scroll->setWidget(centre);
    return scroll;
}

int windowPadding(const QWidget& page, int compactBelow) {
    const QWidget* frame = page.window();
    const int width = frame != nullptr && frame != &page ? frame->width() : page.width();
    // With compactBelow at 600, a width of 599 gives 9 and 600 gives 20. A width of 0 counts as
    // unknown and gives 20.
    return width > 0 && width < compactBelow ? 9 : 20;
}

}  // namespace vg::results_page_parts
