#pragma once

namespace vg {

// Body-weight figures of the quiet standing before a jump, in newtons.
struct QuietStandingWeights {
    double meanTotalForce = 0;  // the body weight
    double sdTotalForce = 0;    // population standard deviation of the total force
    double meanFp1 = 0;
    double meanFp2 = 0;  // 0 with one plate

    // The figures of the same stretch after a zero correction by `offset`: the total loses the
    // offset and each plate its share of it, the share it carries of the total (half each when
    // the total is not above 0), exactly as DataFrame::applyZeroCorrection lowers the forces.
    // Plate 2 keeps 0 on one-plate data. The deviation does not change with an offset.
    QuietStandingWeights zeroCorrected(double offset, bool hasPlate2) const;
};

}  // namespace vg
