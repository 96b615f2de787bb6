#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "core/shared_enums.h"
#include "live_views/live_view_services.h"

namespace vg {

// The right-hand column of the recording page: the live page of the picked analysis type. A
// new pick replaces the page (the old page and what it created go with it); the live providers
// keep their results. The jump page and the golf note are built in; the other types' pages
// are registered by their views.
class LivePlotColumn : public QWidget {
    Q_OBJECT

  public:
    using PageFactory = std::function<QWidget*()>;

    explicit LivePlotColumn(LiveViewServices services, QWidget* parent = nullptr);

    // The page of a type other than jump and golf; replaces the one shown now.
    void registerPage(AnalysisType type, PageFactory factory);
    QWidget* page() const { return page_; }
    // What the pages are built with (for the pages registered from outside).
    const LiveViewServices& services() const { return services_; }
    std::optional<AnalysisType> pageType() const { return pageType_; }

  private:
    void rebuild();
    QWidget* buildPage(AnalysisType type);

    LiveViewServices services_;
    std::map<AnalysisType, PageFactory> factories_;
    QWidget* page_ = nullptr;
    std::optional<AnalysisType> pageType_;
};

}  // namespace vg
