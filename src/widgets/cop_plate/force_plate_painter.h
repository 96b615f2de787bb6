#pragma once

#include <QColor>
#include <QImage>
#include <optional>
#include <vector>

#include "core/cop_ellipse_parameters.h"
#include "core/force_sample.h"
#include "core/offset_orv.h"

class QPainter;

namespace vg {

// What the plate drawing shows: the newest sample (its raw centres of pressure give the
// current markers and whether a second plate exists), the traces and ellipses per plate, the
// logo, which plates take part, and the outline and grid colours of an active plate.
struct CopPlateInputs {
    static constexpr QRgb defaultOutlineColor = 0xFF757575;
    static constexpr QRgb defaultGridColor = 0x4D424242;

    std::optional<ForceSample> sample;
    std::optional<std::vector<OffsetOrv>> leftPositions;
    std::optional<std::vector<OffsetOrv>> rightPositions;
    std::optional<QImage> logo;
    std::optional<CopEllipseParameters> leftEllipse;
    std::optional<CopEllipseParameters> rightEllipse;
    bool leftActive = true;
    bool rightActive = true;
    QColor outlineColor = QColor::fromRgba(defaultOutlineColor);
    QColor gridColor = QColor::fromRgba(defaultGridColor);

    // One plate when the sample is there and carries no second-plate force; two otherwise.
    bool isSinglePlate() const;
    // Differences that change the picture: the sample's presence, plate count and centres of
    // pressure, the lists, ellipses, flags, colours and the logo picture.
    bool drawsLike(const CopPlateInputs& other) const;
};

// Paints one or two plates side by side at the pixel sizes it is given: each plate with its
// outline, grid, screws and logo, a disabled face for a plate out of the test, then the current
// markers (of the plates that bear load), the 95 % ellipses and the traces of the plates in
// the test.
class ForcePlatePainter {
  public:
    static constexpr QRgb leftPlateColor = 0xFF56CEF0;
    static constexpr QRgb rightPlateColor = 0xFFF4743B;

    ForcePlatePainter(CopPlateInputs inputs, double plateWidth, double plateHeight,
                      double plateGap);

    const CopPlateInputs& inputs() const { return inputs_; }
    double plateWidth() const { return plateWidth_; }
    double plateHeight() const { return plateHeight_; }
    double plateGap() const { return plateGap_; }

    void paint(QPainter& canvas) const;
    // Whether this painter's picture may differ from the one of `previous`.
    bool shouldRepaint(const ForcePlatePainter& previous) const;

  private:
    void paintPlate(QPainter& canvas, double x0, bool active) const;

    CopPlateInputs inputs_;
    double plateWidth_;
    double plateHeight_;
    double plateGap_;
};

}  // namespace vg
