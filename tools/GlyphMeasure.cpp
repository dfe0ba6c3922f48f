/*
 * Turns one glyph picture into numbers in two passes over a grid of ink flags. The first pass
 * gathers the ink box and a stroke thickness for each ink pixel, the second flood-fills the
 * connected parts and keeps the small ones as marks. Both go through the grid's bounds-checked
 * lookup, so neither needs edge tests of its own.
 */
#include "GlyphMeasure.h"

#include <algorithm>
#include <vector>

namespace siloma::tools {

namespace {

// Both sides of a part's box must be within this limit: a 16 x 16 part counts as a mark, a 17 x 5
// one does not.
constexpr int MarkLimit = 16;

class InkGrid {
public:
    explicit InkGrid(const QImage& image)
        : width_(image.width()), height_(image.height()), ink_(static_cast<std::size_t>(width_ * height_))
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                ink_[index(x, y)] = qGray(image.pixel(x, y)) < 128;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // Outside the picture there is no ink. The bounds are tested before the index is formed, so
    // run and smallParts may probe past the border.
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_ && ink_[index(x, y)]; }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

    // Length of the ink run through (x, y) along (dx, dy), counted both ways. The pixel itself is
    // taken as ink and counted once, so call this only on ink.
    int run(int x, int y, int dx, int dy) const
    {
        int length = 1;
        for (int i = 1; at(x + i * dx, y + i * dy); ++i)
            ++length;
        for (int i = 1; at(x - i * dx, y - i * dy); ++i)
            ++length;
        return length;
    }

private:
    int width_;
    int height_;
    std::vector<char> ink_;
};

std::vector<QRect> smallParts(const InkGrid& grid)
{
    std::vector<char> seen(static_cast<std::size_t>(grid.width() * grid.height()), 0);
    std::vector<QRect> parts;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            if (!grid.at(x, y) || seen[grid.index(x, y)])
                continue;
            QRect box;
            std::vector<QPoint> stack{QPoint(x, y)};
            seen[grid.index(x, y)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (grid.at(p.x() + dx, p.y() + dy) && !seen[grid.index(p.x() + dx, p.y() + dy)]) {
                            // Marked when pushed, not when popped, so that a pixel with several
                            // ink neighbours goes on the stack only once.
                            seen[grid.index(p.x() + dx, p.y() + dy)] = 1;
                            stack.emplace_back(p.x() + dx, p.y() + dy);
                        }
            }
            if (box.width() <= MarkLimit && box.height() <= MarkLimit)
                parts.push_back(box);
        }
    return parts;
}

} // namespace

GlyphFigures measureGlyph(const QImage& cell)
{
    const InkGrid grid(cell);
    GlyphFigures figures;
    std::vector<int> widths;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (grid.at(x, y)) {
                figures.inkBox |= QRect(x, y, 1, 1);
                // Inside a vertical stroke 3 wide and 20 high this gives min(3, 20) = 3, the
                // thickness and not the length.
                widths.push_back(std::min(grid.run(x, y, 1, 0), grid.run(x, y, 0, 1)));
            }
    figures.inkPixels = static_cast<int>(widths.size());
    // Without ink there is no median to take; the box stays null and the figures zero.
    if (widths.empty())
        return figures;
    figures.centreX = (figures.inkBox.left() + figures.inkBox.right()) / 2.0;
    figures.centreY = (figures.inkBox.top() + figures.inkBox.bottom()) / 2.0;
    // Only the middle element has to be in place, so no full sort. An even count takes the upper
    // middle: 3, 3, 4, 5 gives 4.
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    figures.strokeWidth = widths[widths.size() / 2];
    figures.marks = smallParts(grid);
    return figures;
}

} // namespace siloma::tools
