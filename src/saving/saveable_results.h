#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "core/cop_trial.h"
#include "core/golf_swing_result.h"
#include "core/isometric_analysis_results.h"
#include "core/pogo_analysis_results.h"
#include "core/single_jump_result.h"

namespace vg {

// What the saving tabs read of the live analyses: the results that a save would carry, one
// entry per analysis kind. The root view implements it over the live providers; a kind whose
// provider is not wired in has nothing to save. changed() follows every provider's change, so
// that the summary line and the fields that depend on the results redraw.
class SaveableResults : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The jumps not archived, in order (the live jump analysis' jumpsToSave).
    virtual std::vector<std::shared_ptr<SingleJumpResult>> jumpsToSave() const { return {}; }
    // Pogo, isometric, centre-of-pressure and golf results: whether their provider has
    // something to save, and how many items the summary line counts (hops, peaks, swings).
    virtual bool pogoHasDataToSave() const { return false; }
    virtual int pogoJumpCount() const { return 0; }
    // The live pogo analysis' own record (saved as it is, edits included), or none.
    virtual std::shared_ptr<PogoAnalysisResults> pogoResults() const { return nullptr; }
    virtual bool isometricHasDataToSave() const { return false; }
    virtual int isometricPeakCount() const { return 0; }
    virtual int golfSwingCount() const { return 0; }
    // The finished balance trial, in place (a save writes its conditions and tags into it),
    // or none.
    virtual CopTrial* copTrialToSave() { return nullptr; }
    // The golf swings not discarded, in order (the live golf analysis' swingsToSave).
    virtual std::vector<std::shared_ptr<GolfSwingResult>> golfSwingsToSave() const { return {}; }
    // A copy of the isometric results a save carries, or none without results: the kept trials
    // only for the cloud, all of them for the workbook, whose writer decides what it shows.
    // The live results are left as they are.
    virtual std::shared_ptr<IsometricAnalysisResults> isometricResultsToSave(bool keptOnly) {
        (void)keptOnly;
        return nullptr;
    }
    // After a successful cloud save of the recording the live results still hold: they drop
    // the discarded trials the save left out, and the raw-data storage paths the upload wrote
    // into the saved trials go back into the live records, so that a later save sends those
    // files no more. What the coach set since the press (tags, trials discarded or kept) stays.
    virtual void isometricResultsSaved(const IsometricAnalysisResults& saved) { (void)saved; }

  signals:
    void changed();
};

}  // namespace vg
