#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/required_action.h"
#include "results/golf_swing_graph_widget.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vg {

class DiscardedOverlay;
class GolfSwingResultCard;
class LiveGolfSwingProvider;
class UserSettingsProvider;

// The golf swing results page: back and save, the swings as cards to pick from, and for the
// chosen swing its handedness and seven metrics beside its graphs, with the discard and restore
// actions. Everything is read from the live golf provider, which it follows; discarding marks
// the swing record in place, so that saving leaves it out.
class GolfSwingResultsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* analyzingText = "Analyzing swings...";
    static constexpr const char* noPlotDataText = "No plot data available";
    static constexpr int maxContentWidth = 1050;
    static constexpr int minGraphHeight = 300;
    static constexpr int maxGraphHeight = 450;
    static constexpr double discardedOpacity = 0.3;
    static constexpr QRgb discardColor = 0xFFEF5350;
    static constexpr QRgb restoreColor = 0xFF388E3C;

    // Back and Save data; required, so the page is never built with a dead button.
    struct Openers {
        RequiredAction<void()> popToFirstRoute;
        RequiredAction<void()> openSaving;
    };

    // `textScale`: none takes the system's.
    GolfSwingResultsPage(LiveGolfSwingProvider& provider, UserSettingsProvider& settings,
                         Clock& clock, Openers openers, std::optional<double> textScale = {},
                         QWidget* parent = nullptr);

    bool showsAnalyzing() const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* backButton() const { return back_; }
    int cardCount() const;
    GolfSwingResultCard* card(int index) const;
    // The text in place of the cards ("No swings detected" or the error), empty with swings.
    QString emptyText() const;
    // The metrics and graphs of the chosen swing; null without one.
    QWidget* metricsAndGraph() const { return metricsAndGraph_; }
    QWidget* metricsPanel() const { return metricsPanel_; }
    QWidget* graphPanel() const { return graphPanel_; }
    GolfSwingGraphWidget* graph() const { return graph_; }
    QPushButton* discardButton() const { return discard_; }
    DiscardedOverlay* overlay() const { return overlay_; }
    // The shown text of each metric row's value, in order ("Right-Handed" row first).
    QStringList metricValueTexts() const;
    double metricsAndGraphOpacity() const;

  private:
    void rebuild();
    void retranslate();
    void buildSwingList(QVBoxLayout& column);
    void buildMetricsAndGraph(QVBoxLayout& column);
    QWidget* metricsTable(const GolfSwingResult& swing);

    LiveGolfSwingProvider& provider_;
    UserSettingsProvider& settings_;
    Clock& clock_;
    Openers openers_;
    double scale_;
    GraphType graphType_ = GraphType::torque;
    QStackedWidget* stack_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* empty_ = nullptr;
    std::vector<GolfSwingResultCard*> cards_;
    QWidget* metricsAndGraph_ = nullptr;
    QWidget* metricsRow_ = nullptr;
    QWidget* metricsPanel_ = nullptr;
    QWidget* graphPanel_ = nullptr;
    GolfSwingGraphWidget* graph_ = nullptr;
    QPushButton* discard_ = nullptr;
    DiscardedOverlay* overlay_ = nullptr;
    QStringList valueTexts_;
};

}  // namespace vg
