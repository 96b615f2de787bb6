#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "live_views/live_view_services.h"

class QHBoxLayout;
class QScrollArea;

namespace vg {

class AssetLocator;
class IsometricTrialCardAdvanced;
class LiveIsometricAnalysisProvider;
class NextTrialCard;

// The row of trial cards under the live isometric chart: one card per trial of the live
// results, numbered from 1, then the dashed card of the next trial. A horizontally scrolling
// list (a 4-pixel scrollbar along its bottom, 20 free above) whose height follows the card
// size of the isometric mode of the recording device's kind. The cards react to no taps.
class LiveIsometricResultsRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr double maxTextScale = 1.6;
    static constexpr int freeAbove = 20;
    static constexpr int scrollbarThickness = 4;

    // `assets` may be null (the abduction icon is then drawn without its picture);
    // `textScale` none takes the system's.
    LiveIsometricResultsRow(LiveViewServices services, LiveIsometricAnalysisProvider& analysis,
                            const AssetLocator* assets = nullptr,
                            std::optional<double> textScale = std::nullopt,
                            QWidget* parent = nullptr);

    const std::vector<IsometricTrialCardAdvanced*>& cards() const { return cards_; }
    NextTrialCard* nextCard() const { return next_; }
    QScrollArea* scrollArea() const { return scroll_; }
    bool isBasic() const { return basic_; }

  private:
    void rebuild();

    LiveViewServices services_;
    LiveIsometricAnalysisProvider& analysis_;
    const AssetLocator* assets_;
    std::optional<double> textScale_;
    QScrollArea* scroll_;
    QWidget* list_;
    QHBoxLayout* listLayout_;
    std::vector<IsometricTrialCardAdvanced*> cards_;
    NextTrialCard* next_ = nullptr;
    bool basic_ = false;
};

}  // namespace vg
