#pragma once

#include <QImage>
#include <optional>

namespace vg {

class AssetLocator;

// Holds the maker's wordmark drawn on the force plates, loaded once per process from its
// vector asset and kept as a picture wide enough to stay sharp on large plates.
class SvgLogoService {
  public:
    static constexpr const char* logoAssetKey = "assets/icons/ov_logo_text_dark.svg";
    static constexpr int pictureWidthPx = 840;

    // The one service of the process.
    static SvgLogoService& instance();

    // Loads the wordmark when none is held yet. A failure is written to the debug log and
    // leaves the service without a picture, so the plates are drawn without it.
    void loadOvLogoForPlates(const AssetLocator& assets);

    const std::optional<QImage>& logo() const { return logo_; }

    // Forgets the picture (for tests, which start each case from a fresh process state).
    void reset() { logo_.reset(); }

  private:
    SvgLogoService() = default;

    std::optional<QImage> logo_;
};

}  // namespace vg
