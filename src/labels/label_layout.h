#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "labels/pdf_document.h"

// A small box layout for label pages: boxes measure themselves in points and paint
// themselves into the area their parent gives them. Nothing is shortened or clipped: a text
// that does not fit is laid out whole and runs over.
namespace vg::label_layout {

struct Extent {
    double width = 0;
    double height = 0;
};

class Box {
  public:
    virtual ~Box() = default;
    // The size the box takes when offered `available`.
    virtual Extent measure(Extent available) const = 0;
    // Paints the box with its top-left corner at (x, y) into an area of `extent`.
    virtual void paint(PdfDocument& pdf, double x, double y, Extent extent) const = 0;
    // A flexible box takes the space left on the main axis of its row or column.
    virtual bool isFlexible() const { return false; }
};

using BoxPtr = std::shared_ptr<const Box>;

// Placement across a row or column, and of lines within a text.
enum class Align { start, center, end };
// Placement along a row or column: packed at the start, packed in the middle, or spread
// over the whole length with equal gaps (first at the start, last at the end).
enum class Spread { start, center, spaceBetween };

struct FlexOptions {
    Spread spread = Spread::start;
    Align cross = Align::start;
    // Takes the whole width offered (a column) or height (a row), so that `cross` places
    // children across all of it.
    bool fillCross = false;
};

// Lines of one font and size, each aligned within the widest line. With `wrapWidth` the box
// is that wide and its text is broken into lines that fit (after spaces, "-" or "+"; within
// a word only when a word alone is wider).
BoxPtr text(const PdfDocument& pdf, const QStringList& lines, PdfFont font, double size,
            Align align = Align::start, std::optional<double> wrapWidth = std::nullopt);
// An image fitted into a box of the given size, aspect ratio kept, centred.
BoxPtr image(const PdfImage& image, Extent box);
// An image of the given height and the width its aspect ratio gives.
BoxPtr imageOfHeight(const PdfImage& image, double height);
// Fixed empty space.
BoxPtr gap(double width, double height);
// Empty space that takes what is left along its row or column.
BoxPtr flexibleGap();
BoxPtr row(std::vector<BoxPtr> children, FlexOptions options = {});
BoxPtr column(std::vector<BoxPtr> children, FlexOptions options = {});
// The child with empty space around it.
BoxPtr padding(BoxPtr child, double horizontal, double vertical);
// The child inside a rounded black outline, `horizontal` and `vertical` inside the line.
BoxPtr outlined(BoxPtr child, double horizontal, double vertical, double lineWidth, double radius);

// Breaks one line of Windows-1252 text into lines no wider than `width`.
std::vector<std::string> wrapText(const PdfDocument& pdf, PdfFont font, double size,
                                  const std::string& text, double width);

}  // namespace vg::label_layout
