/*
 * Turns the SVG wordmark into a picture and keeps it in a service shared by the whole process. A
 * load reads the asset, renders it at a fixed width and stores the result, and later loads return
 * at once. When reading or rendering throws, the error goes to the debug log and nothing is
 * stored, so the next call tries again.
 */
#include "widgets/cop_plate/svg_logo_service.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/debug_log.h"
#include "platform/asset_locator.h"

namespace vg {
namespace {

QImage renderWordmark(const QByteArray& svg) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw std::runtime_error("not a valid SVG picture");
    const QSizeF natural = renderer.viewBoxF().size();
    if (natural.width() <= 0 || natural.height() <= 0)
        throw std::runtime_error("the SVG picture has no size");
    // The height follows the view box's proportions: a box of 200 by 50 gives 840 * 50 / 200 = 210
    // pixels. It is at least 1, because a QImage without height is null and cannot be painted on.
    const int height =
        std::max(1, static_cast<int>(std::lround(SvgLogoService::pictureWidthPx * natural.height() /
                                                 natural.width())));
    QImage picture(SvgLogoService::pictureWidthPx, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the drawing does not cover them all.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture.size())));
    return picture;
}

}  // namespace

SvgLogoService& SvgLogoService::instance() {
    static SvgLogoService service;
    return service;
}

void SvgLogoService::loadOvLogoForPlates(const AssetLocator& assets) {
    if (logo_)
        return;
    try {
        logo_ = renderWordmark(assets.read(QString::fromUtf8(logoAssetKey)));
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error loading SVG logo: ") + error.what());
    }
}

}  // namespace vg
