/*
 * Lays out and paints label content as a tree of boxes, with y growing downwards. Text is encoded,
 * wrapped and measured when its box is made. Containers ask their children for sizes in measure
 * and again in paint, then hand each child its position and area. Painting changes no box, so a
 * finished tree can be shared and painted again. Child pointers are used without a check and must
 * not be null.
 */
#include "labels/label_layout.h"

#include <algorithm>

#include "labels/cp1252_text.h"

namespace vg::label_layout {

namespace {

// The free space is negative when the content is larger than its area: with -4, center gives -2
// and overhangs both sides equally, while end gives -4 and overhangs at the start only.
double offsetFor(Align align, double free) {
    switch (align) {
        case Align::start:
            return 0;
        case Align::center:
            return free / 2;
        case Align::end:
            return free;
    }
    return 0;
}

class TextBox : public Box {
  public:
    TextBox(const PdfDocument& pdf, std::vector<std::string> lines, PdfFont font, double size,
            Align align, std::optional<double> fixedWidth)
        : lines_(std::move(lines)),
          font_(font),
          size_(size),
          align_(align),
          ascent_(pdf.ascent(font, size)),
          lineHeight_(pdf.ascent(font, size) + pdf.descent(font, size)) {
        // Reads lines_ because the parameter has already been moved from.
        for (const auto& line : lines_) {
            const double width = pdf.textWidth(font, size, line);
            widths_.push_back(width);
            width_ = std::max(width_, width);
        }
        // A fixed width wins even over a wider line, which then gets negative free space in paint.
        if (fixedWidth) {
            width_ = *fixedWidth;
        }
    }

    Extent measure(Extent) const override {
        return {width_, lineHeight_ * static_cast<double>(lines_.size())};
    }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const double lineX = x + offsetFor(align_, extent.width - widths_[i]);
            // y is the top of the box, and a baseline lies one ascent below the top of its line:
            // with ascent 5 and line height 7, the second baseline is at y + 12.
            const double baseline = y + lineHeight_ * static_cast<double>(i) + ascent_;
            pdf.drawText(font_, size_, lineX, baseline, lines_[i]);
        }
    }

  private:
    std::vector<std::string> lines_;
    std::vector<double> widths_;
    PdfFont font_;
    double size_;
    Align align_;
    double ascent_;
    double lineHeight_;
    double width_ = 0;
};

class ImageBox : public Box {
  public:
    ImageBox(PdfImage image, Extent box) : image_(image), box_(box) {}

    Extent measure(Extent) const override { return box_; }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        // A picture without pixels would divide by zero below; it draws nothing, but its box still
        // takes up space.
        if (image_.pixelWidth <= 0 || image_.pixelHeight <= 0) {
            return;
        }
        // The smaller ratio keeps the whole picture inside: 200 × 100 pixels in an 8 × 8 area give
        // a scale of 0.04, so 8 × 4 points, placed 2 below the top.
        const double scale =
            std::min(extent.width / image_.pixelWidth, extent.height / image_.pixelHeight);
        const double width = image_.pixelWidth * scale;
        const double height = image_.pixelHeight * scale;
        pdf.drawImage(image_, QRectF(x + (extent.width - width) / 2,
                                     y + (extent.height - height) / 2, width, height));
    }

  private:
    PdfImage image_;
    Extent box_;
};

class GapBox : public Box {
  public:
    GapBox(Extent size, bool flexible) : size_(size), flexible_(flexible) {}
    Extent measure(Extent) const override { return size_; }
    void paint(PdfDocument&, double, double, Extent) const override {}
    bool isFlexible() const override { return flexible_; }

  private:
    Extent size_;
    bool flexible_;
};

// A row or a column. Its children are laid out along the main axis; "main" and "cross" below
// are widths or heights depending on the axis.
class FlexBox : public Box {
  public:
    FlexBox(bool horizontal, std::vector<BoxPtr> children, FlexOptions options)
        : horizontal_(horizontal), children_(std::move(children)), options_(options) {}

    // Each child is offered the full area, not what its siblings leave, so the sum along the main
    // axis can exceed the offer.
    Extent measure(Extent available) const override {
        double main = 0;
        double cross = 0;
        bool flexible = false;
        for (const auto& child : children_) {
            const Extent size = child->measure(available);
            main += mainOf(size);
            cross = std::max(cross, crossOf(size));
            flexible = flexible || child->isFlexible();
        }
        // If only the children's sum were reported, the parent would leave nothing for a flexible
        // child or a spread to share out. The maximum keeps a sum that is already larger.
        if (flexible || options_.spread != Spread::start) {
            main = std::max(main, mainOf(available));
        }
        if (options_.fillCross) {
            cross = std::max(cross, crossOf(available));
        }
        return extentOf(main, cross);
    }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        std::vector<Extent> sizes;
        double used = 0;
        int flexibleCount = 0;
        for (const auto& child : children_) {
            sizes.push_back(child->measure(extent));
            used += mainOf(sizes.back());
            flexibleCount += child->isFlexible() ? 1 : 0;
        }
        const double free = std::max(0.0, mainOf(extent) - used);
        double position = 0;
        double between = 0;
        // Flexible children use up the free space, so the spread counts only without them. In a
        // length of 100, three children of 20 leave 40: spaceBetween puts them at 0, 40 and 80,
        // and center starts them at 20. A lone child under spaceBetween stays at the start.
        if (flexibleCount == 0) {
            if (options_.spread == Spread::center) {
                position = free / 2;
            } else if (options_.spread == Spread::spaceBetween && children_.size() > 1) {
                between = free / static_cast<double>(children_.size() - 1);
            }
        }
        for (std::size_t i = 0; i < children_.size(); ++i) {
            Extent size = sizes[i];
            if (children_[i]->isFlexible()) {
                // At least one child is flexible here, so the divisor is not zero. Two of them
                // sharing 30 get 15 each on top of their measured length.
                size = extentOf(mainOf(size) + free / flexibleCount, crossOf(size));
            }
            const double across = offsetFor(options_.cross, crossOf(extent) - crossOf(size));
            if (horizontal_) {
                children_[i]->paint(pdf, x + position, y + across, size);
            } else {
                children_[i]->paint(pdf, x + across, y + position, size);
            }
            position += mainOf(size) + between;
        }
    }

  private:
    double mainOf(Extent size) const { return horizontal_ ? size.width : size.height; }
    double crossOf(Extent size) const { return horizontal_ ? size.height : size.width; }
    Extent extentOf(double main, double cross) const {
        return horizontal_ ? Extent{main, cross} : Extent{cross, main};
    }

    bool horizontal_;
    std::vector<BoxPtr> children_;
    FlexOptions options_;
};

class PaddingBox : public Box {
  public:
    PaddingBox(BoxPtr child, double horizontal, double vertical)
        : child_(std::move(child)), horizontal_(horizontal), vertical_(vertical) {}

    Extent measure(Extent available) const override {
        const Extent inner = child_->measure(shrink(available));
        return {inner.width + 2 * horizontal_, inner.height + 2 * vertical_};
    }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        child_->paint(pdf, x + horizontal_, y + vertical_, shrink(extent));
    }

  private:
    // Stops at zero so that the child is not offered a negative size; measure still adds the full
    // padding, and its result may then exceed the offer.
    Extent shrink(Extent size) const {
        return {std::max(0.0, size.width - 2 * horizontal_),
                std::max(0.0, size.height - 2 * vertical_)};
    }

    BoxPtr child_;
    double horizontal_;
    double vertical_;
};

class OutlinedBox : public Box {
  public:
    OutlinedBox(BoxPtr child, double lineWidth, double radius)
        : child_(std::move(child)), lineWidth_(lineWidth), radius_(radius) {}

    // The line is not taken off the offer, so a child that fills it makes the box two line widths
    // larger.
    Extent measure(Extent available) const override {
        const Extent inner = child_->measure(available);
        return {inner.width + 2 * lineWidth_, inner.height + 2 * lineWidth_};
    }

    void paint(PdfDocument& pdf, double x, double y, Extent extent) const override {
        // The line runs inside the box's edge.
        const double half = lineWidth_ / 2;
        // A 0.8 line puts the rectangle 0.4 in from the edge and the child 0.8 in. Nothing is held
        // at zero here, so the area must be at least two line widths each way.
        pdf.strokeRoundedRect(
            QRectF(x + half, y + half, extent.width - lineWidth_, extent.height - lineWidth_),
            radius_, lineWidth_);
        child_->paint(pdf, x + lineWidth_, y + lineWidth_,
                      {extent.width - 2 * lineWidth_, extent.height - 2 * lineWidth_});
    }

  private:
    BoxPtr child_;
    double lineWidth_;
    double radius_;
};

bool isBreakAfter(char character) {
    return character == ' ' || character == '-' || character == '+';
}

std::string trimmedEnd(std::string line) {
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string trimmedStart(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// The break character itself is counted, so the result is the length to cut at; 0 means no break.
std::size_t lastBreakIn(const std::string& line) {
    std::size_t breakAt = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (isBreakAfter(line[i])) {
            breakAt = i + 1;
        }
    }
    return breakAt;
}

}  // namespace

std::vector<std::string> wrapText(const PdfDocument& pdf, PdfFont font, double size,
                                  const std::string& text, double width) {
    // Trailing spaces are left out of the width because they are trimmed when the line is stored.
    const auto fits = [&](const std::string& line) {
        return pdf.textWidth(font, size, trimmedEnd(line)) <= width;
    };
    std::vector<std::string> lines;
    std::string line;
    // The length of the line up to its last break opportunity; 0 for none.
    std::size_t breakAt = 0;
    for (const char character : text) {
        // Repeats because the rest after a cut may still be too long. Each cut removes at least
        // one character, so the loop ends, and a character wider than the limit gets a line of its
        // own. In a fixed-pitch font with room for four characters, "AB+CD" breaks at D: "AB+" is
        // stored, and "C" stays and becomes "CD".
        while (character != ' ' && !line.empty() && !fits(line + character)) {
            const std::size_t cut = breakAt > 0 ? breakAt : line.size();
            lines.push_back(trimmedEnd(line.substr(0, cut)));
            line = trimmedStart(line.substr(cut));
            breakAt = lastBreakIn(line);
        }
        if (character == ' ' && line.empty() && !lines.empty()) {
            continue;  // a continued line starts with its first word
        }
        line += character;
        if (isBreakAfter(character)) {
            breakAt = line.size();
        }
    }
    // Runs for empty text too, giving one empty line that keeps its height in the box.
    lines.push_back(trimmedEnd(line));
    return lines;
}

BoxPtr text(const PdfDocument& pdf, const QStringList& lines, PdfFont font, double size,
            Align align, std::optional<double> wrapWidth) {
    std::vector<std::string> encoded;
    for (const QString& line : lines) {
        // Encoding comes first because wrapText walks bytes and needs one byte per character.
        const std::string bytes = toCp1252(line);
        if (wrapWidth) {
            for (auto& part : wrapText(pdf, font, size, bytes, *wrapWidth)) {
                encoded.push_back(std::move(part));
            }
        } else {
            encoded.push_back(bytes);
        }
    }
    return std::make_shared<TextBox>(pdf, std::move(encoded), font, size, align, wrapWidth);
}

BoxPtr image(const PdfImage& picture, Extent box) {
    return std::make_shared<ImageBox>(picture, box);
}

BoxPtr imageOfHeight(const PdfImage& picture, double height) {
    // The height is a double, so the division is not cut to whole numbers: 200 × 100 pixels at
    // height 10 are 20 wide.
    const double width =
        picture.pixelHeight > 0 ? height * picture.pixelWidth / picture.pixelHeight : 0;
    return std::make_shared<ImageBox>(picture, Extent{width, height});
}

BoxPtr gap(double width, double height) {
    return std::make_shared<GapBox>(Extent{width, height}, false);
}

BoxPtr flexibleGap() {
    return std::make_shared<GapBox>(Extent{}, true);
}

BoxPtr row(std::vector<BoxPtr> children, FlexOptions options) {
    return std::make_shared<FlexBox>(true, std::move(children), options);
}

BoxPtr column(std::vector<BoxPtr> children, FlexOptions options) {
    return std::make_shared<FlexBox>(false, std::move(children), options);
}

BoxPtr padding(BoxPtr child, double horizontal, double vertical) {
    return std::make_shared<PaddingBox>(std::move(child), horizontal, vertical);
}

BoxPtr outlined(BoxPtr child, double horizontal, double vertical, double lineWidth, double radius) {
    // The padding lies between child and line: 3 and 1 with a 0.8 line add 7.6 to the width and
    // 3.6 to the height.
    return std::make_shared<OutlinedBox>(padding(std::move(child), horizontal, vertical), lineWidth,
                                         radius);
}

}  // namespace vg::label_layout
