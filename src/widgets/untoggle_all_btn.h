#pragma once

#include <QPushButton>

#include "core/shared_enums.h"

namespace vg {

class FavoriteMetricsProvider;

// Clears a list of favourite metrics: for a jump the list of its type and stance (left and
// right share one; CMRJ has none), for isometric the one list. Only jump and isometric can
// have one: any other analysis type throws ArgumentError.
class UntoggleAllBtn : public QPushButton {
    Q_OBJECT

  public:
    UntoggleAllBtn(AnalysisType analysisType, JumpType jumpType, Stance stance,
                   FavoriteMetricsProvider& favourites, QWidget* parent = nullptr);

    void clearFavourites();

  private:
    AnalysisType analysisType_;
    JumpType jumpType_;
    Stance stance_;
    FavoriteMetricsProvider& favourites_;
};

}  // namespace vg
