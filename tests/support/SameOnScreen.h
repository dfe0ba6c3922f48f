#pragma once
// Two widgets compared as the screen shows them, pixel for pixel.

#include <QImage>
#include <QWidget>

#include <string>

namespace siloma::test {

// Where the two widgets' pictures first differ ("x,y: one against other"), or
// "" when they are the same size and the same in every pixel.
inline std::string firstDifference(QWidget& a, QWidget& b)
{
    const QImage one = a.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage other = b.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (one.size() != other.size())
        return "sizes differ";
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(one.pixel(x, y))
                       + " against " + std::to_string(other.pixel(x, y));
    return {};
}

} // namespace siloma::test
