/*
 * Builds a dialog with one tab per jump article, each page pairing a video with numbered steps.
 * The constructor loads the articles for the locale and either shows an error message or lets
 * buildContent() add the header, tabs, pages and footer. Each page moves its video and steps
 * between a side-by-side and a stacked arrangement as its width changes. Closing is left to the
 * owner through the onClose callback.
 */
#include "widgets/jump_instructions_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "account/jump_instructions_loader.h"
#include "core/debug_log.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/jump_instruction_video_player.h"
#include "widgets/typeface.h"

namespace vg {
namespace {

QFrame* thinLine() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,30);"));
    return line;
}

// One numbered step: the number in a filled 28-pixel circle, the text beside it.
QWidget* instructionStep(int number, const QString& stepText) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("step_%1").arg(number));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* circle = new QLabel(QString::number(number));
    // The radius of 14 in the style sheet is half this size, which makes the square a circle;
    // change both together.
    circle->setFixedSize(28, 28);
    circle->setAlignment(Qt::AlignCenter);
    circle->setFont(Typeface::font(13, QFont::DemiBold));
    circle->setStyleSheet(
        QStringLiteral("background: #354150; color: white; border-radius: 14px;"));
    // The div makes the label rich text for the line height. Escaping the step keeps characters
    // such as < visible as text instead of being read as markup.
    auto* label = new QLabel(
        QStringLiteral("<div style='line-height:140%'>%1</div>").arg(stepText.toHtmlEscaped()));
    label->setWordWrap(true);
    label->setFont(Typeface::font(Typeface::bodyMedium));
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,210);"));
    // Keeps the number beside the first line when the text wraps over several.
    layout->addWidget(circle, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

QWidget* steps(const std::vector<std::string>& stepTexts) {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("steps"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* heading = new QLabel(
        QString::fromStdString(CloudModelsLocalizations::of()->jumpInstructionsHowToPerform()));
    heading->setObjectName(QStringLiteral("how_to_perform"));
    heading->setFont(Typeface::font(16, QFont::DemiBold));
    layout->addWidget(heading);
    // Numbers follow the order of the list from 1. An empty list leaves the heading alone.
    int number = 1;
    for (const std::string& step : stepTexts)
        layout->addWidget(instructionStep(number++, QString::fromStdString(step)));
    // Takes up spare height, so that the steps stay together at the top.
    layout->addStretch();
    return column;
}

// The scroll area takes ownership of the content, so deleting the area deletes the content too
// unless it has been given another parent first.
QScrollArea* scrolling(QWidget* content) {
    auto* area = new QScrollArea;
    // Lets the content follow the viewport's width, which the word-wrapped steps need in order to
    // wrap instead of running out sideways.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Without a selector the rule reaches the child widgets as well. Those with a background in
    // their own style sheet, such as the number circles, keep theirs.
    content->setStyleSheet(content->styleSheet() + QStringLiteral("background: transparent;"));
    return area;
}

}  // namespace

JumpInstructionArticleView::JumpInstructionArticleView(const JumpInstructionArticle& article,
                                                       const JumpInstructionsSources& sources,
                                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("article_") + QString::fromStdString(article.name));
    video_ = new JumpInstructionVideoPlayer(
        sources.cloudUrl, QString::fromStdString(article.videoUrl), sources.videos);
    steps_ = steps(article.steps);
    // arrange() works on this layout, so it must be installed first.
    new QVBoxLayout(this);
    layout()->setContentsMargins(24, 24, 24, 24);
    // Starts side by side as a first guess; the resize event that brings the real width corrects
    // it if needed.
    arrange(true);
}

// Rebuilds the frame only when the width crosses the limit, not on each resize. A width exactly at
// the limit counts as wide.
void JumpInstructionArticleView::resizeEvent(QResizeEvent* event) {
    const bool wide = event->size().width() >= sideBySideWidth;
    if (wide != sideBySide_ || !arranged_)
        arrange(wide);
    QWidget::resizeEvent(event);
}

void JumpInstructionArticleView::arrange(bool sideBySide) {
    sideBySide_ = sideBySide;
    arranged_ = true;
    // Keep the video and steps, drop the old frame around them.
    video_->setParent(nullptr);
    // Without a parent the steps are out of the old frame's reach; otherwise deleting that frame
    // below would destroy them too.
    steps_->setParent(nullptr);
    // takeAt() hands over the layout item, and deleting an item does not delete its widget, hence
    // the two deletes. On the first call the layout is empty and the loop does not run.
    while (QLayoutItem* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Side by side, only the steps scroll and the video stays in view, with both getting half the
    // width.
    if (sideBySide) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(24);
        rowLayout->addWidget(video_, 1, Qt::AlignTop);
        rowLayout->addWidget(scrolling(steps_), 1);
        layout()->addWidget(row);
    } else {
        // Stacked, the video and steps share one scroll area and move together.
        auto* column = new QWidget;
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(24);
        columnLayout->addWidget(video_);
        columnLayout->addWidget(steps_);
        layout()->addWidget(scrolling(column));
    }
}

// Takes 80 percent of the window within fixed limits: a window of 1000 by 700 gives 800 by 560,
// one 500 wide still gets 480, and one 2000 wide stops at 960.
QSize JumpInstructionsDialog::sizeFor(QSize windowSize) {
    const int width = std::clamp(static_cast<int>(windowSize.width() * 0.8), 480, 960);
    const int height = std::clamp(static_cast<int>(windowSize.height() * 0.8), 400, 760);
    return {width, height};
}

JumpInstructionsDialog::JumpInstructionsDialog(const JumpInstructionsSources& sources,
                                               const Locale& locale, QSize windowSize,
                                               std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("jump_instructions_dialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#jump_instructions_dialog { background: #252F39; border-radius: 10px; }"));
    setFixedSize(sizeFor(windowSize));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    std::vector<JumpInstructionArticle> articles;
    try {
        const JumpInstructionArticles loaded = sources.loader.load(locale);
        // This list fixes the order of the tabs, whatever order the loader uses. A type without an
        // article is skipped and gets no tab.
        for (JumpType type : {JumpType::cmj, JumpType::sj, JumpType::dj})
            if (const auto found = loaded.find(type); found != loaded.end())
                articles.push_back(found->second);
    } catch (const std::exception& error) {
        DebugLog::write("JumpInstructionsDialog",
                        std::string("Articles not loaded: ") + error.what());
        // On this path buildContent() is not reached, so the tab bar is not created and
        // tabLabels() returns an empty list.
        loadError_ = true;
        auto* message = new QLabel(
            QString::fromStdString(CloudModelsLocalizations::of()->jumpInstructionsLoadError()));
        message->setObjectName(QStringLiteral("load_error"));
        message->setAlignment(Qt::AlignCenter);
        column->addWidget(message);
        return;
    }
    buildContent(articles, sources);
}

void JumpInstructionsDialog::buildContent(const std::vector<JumpInstructionArticle>& articles,
                                          const JumpInstructionsSources& sources) {
    const auto texts = CloudModelsLocalizations::of();
    // The constructor installs a QVBoxLayout before calling this method, which the unchecked cast
    // relies on.
    auto* column = static_cast<QVBoxLayout*>(layout());

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 16, 12);
    auto* title = new QLabel(QString::fromStdString(texts->jumpInstructionsTitle()));
    title->setObjectName(QStringLiteral("instructions_title"));
    title->setFont(Typeface::font(20, QFont::DemiBold));
    auto* close = new QPushButton(QString(QChar(0x00D7)));
    close->setObjectName(QStringLiteral("close_button"));
    close->setFixedSize(32, 32);
    close->setFont(Typeface::font(22));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: white; background: transparent; }"));
    // The dialog does not hide or delete itself; the press only informs the owner, and an empty
    // callback is skipped.
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    header->addWidget(title);
    header->addStretch();
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(thinLine());

    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("instructions_tabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: transparent; color: rgba(255,255,255,170); padding: 10px 18px;"
        " border: none; border-bottom: 2px solid transparent; }"
        "QTabBar::tab:selected { color: #56CEF0; border-bottom: 2px solid #56CEF0; }"));
    pages_ = new QStackedWidget;
    // Each tab and its page are added together, so their indexes match. Creating a page also
    // creates its video player, so the videos of all tabs start initialising here and not when a
    // tab is first opened.
    for (const JumpInstructionArticle& article : articles) {
        tabs_->addTab(QString::fromStdString(article.tabLabel));
        pages_->addWidget(new JumpInstructionArticleView(article, sources));
    }
    // Connected after filling, which loses nothing: the first tab and the first page each become
    // current by themselves, both at index 0.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 0);
    tabRow->addWidget(tabs_);
    tabRow->addStretch();
    column->addLayout(tabRow);
    // The stretch gives the pages the height left over by the header, tab row and footer.
    column->addWidget(pages_, 1);

    column->addWidget(thinLine());
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 12);
    auto* gotIt = new QPushButton(QString::fromStdString(texts->jumpInstructionsDismiss()));
    gotIt->setObjectName(QStringLiteral("got_it_button"));
    gotIt->setCursor(Qt::PointingHandCursor);
    gotIt->setStyleSheet(
        QStringLiteral("QPushButton { background: #56CEF0; color: #252F39;"
                       " border: none; border-radius: 6px; padding: 8px 20px;"
                       " font-weight: 600; }"));
    // Ends in the same callback as the close button, so the owner cannot tell the two apart.
    connect(gotIt, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    footer->addStretch();
    footer->addWidget(gotIt);
    column->addLayout(footer);
}

QStringList JumpInstructionsDialog::tabLabels() const {
    QStringList labels;
    if (tabs_)
        for (int i = 0; i < tabs_->count(); ++i)
            labels << tabs_->tabText(i);
    return labels;
}

}  // namespace vg

#include "moc_jump_instructions_dialog.cpp"
