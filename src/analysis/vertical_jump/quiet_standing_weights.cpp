/*
 * Takes a zero offset out of the means by load share: with 800 N split 600 and 200, an offset of
 * 20 costs 15 and 5.
 */
#include "analysis/vertical_jump/quiet_standing_weights.h"

namespace vg {

QuietStandingWeights QuietStandingWeights::zeroCorrected(double offset, bool hasPlate2) const {
    double share1 = 0.5;
    double share2 = 0.5;
    if (meanTotalForce > 0) {
        share1 = meanFp1 / meanTotalForce;
        share2 = meanFp2 / meanTotalForce;
    }
    return {meanTotalForce - offset, sdTotalForce, meanFp1 - offset * share1,
            hasPlate2 ? meanFp2 - offset * share2 : meanFp2};
}

}  // namespace vg
