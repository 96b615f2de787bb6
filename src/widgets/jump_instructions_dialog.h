#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/organisation_records.h"
#include "core/shared_enums.h"
#include "l10n/locale.h"
#include "widgets/video_controller.h"

class QTabBar;
class QStackedWidget;

namespace vg {

class JumpInstructionsLoader;

// What the jump instructions dialog needs: the articles, the portal and the video player.
struct JumpInstructionsSources {
    JumpInstructionsLoader& loader;
    QUrl cloudUrl;  // the web portal's base, ending with "/"
    VideoControllerFactory videos;
};

// One article's page: the video and the numbered steps, side by side from 600 pixels wide
// (only the steps scroll), else one scrolling column.
class JumpInstructionArticleView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sideBySideWidth = 600;

    JumpInstructionArticleView(const JumpInstructionArticle& article,
                               const JumpInstructionsSources& sources, QWidget* parent = nullptr);

    bool isSideBySide() const { return sideBySide_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange(bool sideBySide);

    QWidget* video_;
    QWidget* steps_;
    bool sideBySide_ = false;
    bool arranged_ = false;
};

// The jump instructions: a tab per jump type with an article (cmj, sj, dj, in that order),
// each with its video and steps, between a header with a close button and a footer with
// "Got it". Its size follows the window: 80 % of it, width kept in 480…960, height in 400…760.
class JumpInstructionsDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "jump_instructions";

    JumpInstructionsDialog(const JumpInstructionsSources& sources, const Locale& locale,
                           QSize windowSize, std::function<void()> onClose,
                           QWidget* parent = nullptr);

    static QSize sizeFor(QSize windowSize);

    // The tab labels, in order; empty when the articles could not be loaded.
    QStringList tabLabels() const;
    QTabBar* tabBar() const { return tabs_; }
    QStackedWidget* pages() const { return pages_; }
    bool showsLoadError() const { return loadError_; }

  private:
    void buildContent(const std::vector<JumpInstructionArticle>& articles,
                      const JumpInstructionsSources& sources);

    std::function<void()> onClose_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    bool loadError_ = false;
};

}  // namespace vg
