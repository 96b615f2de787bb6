// vg-label-artwork: draws the five pictures of the device labels into <asset-folder>/labels/:
// the direct-current symbol, the maker's word mark, the CE mark, the RoHS badge and the
// crossed-out wheelie bin. Black on transparent, sized for 600 dpi at the size the labels
// print them (10 pt high; the direct-current symbol 8 × 8 pt).
// Usage: vg-label-artwork [asset-folder]  (default: the source tree's assets)
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

#ifndef VG_DEFAULT_ASSET_DIR
#define VG_DEFAULT_ASSET_DIR "assets"
#endif

namespace {

// 10 pt at 600 dpi.
constexpr int kMarkHeight = 84;

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage draw(int width, int height, const std::function<void(QPainter&)>& paint) {
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    paint(painter);
    return image;
}

// IEC 60417-5031: a solid line over three dashes.
QImage dcSymbol() {
    return draw(67, 67, [](QPainter& p) {
        const double stroke = 7;
        p.drawRect(QRectF(4, 22, 59, stroke));
        for (int i = 0; i < 3; ++i) {
            p.drawRect(QRectF(4 + i * 22.5, 38, 14, stroke));
        }
    });
}

// A text as a filled outline, its top-left corner at the origin.
QPainterPath textPath(const QString& text, int pixelSize, QFont::Weight weight, double spacing) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    path.translate(-bounds.left(), -bounds.top());
    return path;
}

// The word mark: the maker's name in wide heavy capitals over a rounded rule.
QImage wordMark() {
    const QPainterPath name = textPath(QStringLiteral("ORVANE"), 64, QFont::Black, 10);
    const double width = name.boundingRect().width();
    return draw(static_cast<int>(width) + 8, kMarkHeight, [&](QPainter& p) {
        p.drawPath(name.translated(4, 2));
        p.drawRoundedRect(QRectF(4, kMarkHeight - 12, width, 8), 4, 4);
    });
}

// A ring cut open on its right side, as the letters of the CE mark are.
QPainterPath openRing(QPointF centre, double radius, double width, double openDegrees) {
    QPainterPath path;
    const QRectF outer(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double inner = radius - width;
    const QRectF innerRect(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    const double start = openDegrees / 2;
    const double sweep = 360 - openDegrees;
    path.arcMoveTo(outer, start);
    path.arcTo(outer, start, sweep);
    path.arcTo(innerRect, start + sweep, -sweep);
    path.closeSubpath();
    return path;
}

// The CE mark: two open rings side by side, the second with its middle bar.
QImage ceMark() {
    constexpr double kRadius = 40;
    constexpr double kStroke = 10;
    constexpr double kOpening = 130;
    return draw(124, kMarkHeight, [](QPainter& p) {
        p.drawPath(openRing(QPointF(42, 42), kRadius, kStroke, kOpening));
        p.drawPath(openRing(QPointF(102, 42), kRadius, kStroke, kOpening));
        p.drawRect(QRectF(70, 38, 46, 8));
    });
}

// A rounded badge with a check mark and "RoHS".
QImage rohsBadge() {
    const QPainterPath text = textPath(QStringLiteral("RoHS"), 40, QFont::Bold, 0);
    const QRectF bounds = text.boundingRect();
    const int width = static_cast<int>(56 + bounds.width() + 16);
    return draw(width, kMarkHeight, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, width - 6, kMarkHeight - 6), 14, 14);
        p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(16, 44), QPointF(27, 56), QPointF(44, 28)}));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(text.translated(56, (kMarkHeight - bounds.height()) / 2));
    });
}

// EN 50419: a wheelie bin crossed out, over a solid bar.
QImage wheelieBin() {
    return draw(66, kMarkHeight, [](QPainter& p) {
        // Lid with its handle, body narrowing downwards, one wheel at the back.
        p.drawRect(QRectF(26, 4, 14, 4));
        p.drawRect(QRectF(12, 9, 42, 5));
        QPainterPath body;
        body.moveTo(15, 16);
        body.lineTo(51, 16);
        body.lineTo(47, 62);
        body.lineTo(19, 62);
        body.closeSubpath();
        QPainterPath hollow;
        hollow.moveTo(20, 20);
        hollow.lineTo(46, 20);
        hollow.lineTo(43, 58);
        hollow.lineTo(23, 58);
        hollow.closeSubpath();
        p.drawPath(body.subtracted(hollow));
        p.drawEllipse(QPointF(21, 64), 5, 5);
        QPen cross(Qt::black, 5, Qt::SolidLine, Qt::FlatCap);
        p.setPen(cross);
        p.drawLine(QPointF(6, 4), QPointF(60, 68));
        p.drawLine(QPointF(60, 4), QPointF(6, 68));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(8, 74, 50, 9));
    });
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "Usage: vg-label-artwork [asset-folder]\n");
        return 2;
    }
    const QString root =
        argc == 2 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VG_DEFAULT_ASSET_DIR);
    const QDir folder(root + QStringLiteral("/labels"));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "vg-label-artwork: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const std::pair<const char*, QImage> pictures[] = {
        {"dc_current_symbol.png", dcSymbol()}, {"ORV_logo_text_only.png", wordMark()},
        {"ce_mark_logo.png", ceMark()},        {"rohs_logo.png", rohsBadge()},
        {"trash_bin_logo.png", wheelieBin()},
    };
    for (const auto& [name, picture] : pictures) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "vg-label-artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
