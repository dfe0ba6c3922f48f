#include "Density.h"

#include "DisplayScaling.h"
#include "FontSetup.h"
#include "FontTables.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace siloma {

namespace {

std::uint16_t bigEndian16(const QByteArray& table, int offset)
{
    return qFromBigEndian<std::uint16_t>(table.constData() + offset);
}

int roundedScaled(int units, int characterHeight, int unitsPerEm)
{
    return static_cast<int>(std::lround(static_cast<double>(units) * characterHeight / unitsPerEm));
}

// A font's size in device pixels as Qt's logical pixel size, at least 1.
int logicalFontSize(int devicePixels, qreal devicePixelRatio)
{
    return std::max(1, static_cast<int>(std::lround(devicePixels / devicePixelRatio)));
}

} // namespace

int mulDiv(int n, int num, int den)
{
    // The long long product cannot overflow for two ints. mulDiv(13, 144, 120) is (1872 + 60) /
    // 120 = 16; mulDiv(-5, 1, 2) is (5 + 1) / 2 = 3, then -3.
    const long long product = static_cast<long long>(n) * num;
    const long long half = std::llabs(den) / 2;
    // Round half away from zero on the absolute values, then restore the sign.
    const bool negative = (product < 0) != (den < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(den);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int designPixelHeight(qreal pointSize)
{
    return static_cast<int>(std::lround(pointSize * DesignDpi / 72.0));
}

FontUnits fontUnitsOf(const QFont& font)
{
    // Tahoma registered from its file: the tables read from the file. Loading the
    // font through Qt's database (QRawFont) costs fontconfig's whole match, at a
    // size that nothing is drawn in.
    if (font.family().compare(TahomaFamily, Qt::CaseInsensitive) == 0) {
        if (const QString file = registeredTahomaFile(); !file.isEmpty()) {
            if (const std::optional<FontUnits> units = fontUnitsOfFile(file))
                return *units;
        }
    }
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        const QByteArray os2 = raw.fontTable("OS/2");
        const QByteArray head = raw.fontTable("head");
        // usWinAscent and usWinDescent sit at bytes 74 and 76, unitsPerEm at byte 18.
        if (os2.size() >= 78 && head.size() >= 20) {
            const FontUnits units{bigEndian16(os2, 74), bigEndian16(os2, 76), bigEndian16(head, 18)};
            if (units.unitsPerEm > 0)
                return units;
        }
    }
    // Without the tables: Qt's own metrics at a large size, as units of 1/64 pixel.
    QFont large(font);
    large.setPixelSize(2048);
    const QFontMetricsF metrics(large);
    return {static_cast<int>(std::lround(metrics.ascent())), static_cast<int>(std::lround(metrics.descent())), 2048};
}

int textHeight(const FontUnits& units, int characterHeight)
{
    return roundedScaled(units.ascent, characterHeight, units.unitsPerEm)
           + roundedScaled(units.descent, characterHeight, units.unitsPerEm);
}

// The scale follows the font's whole-pixel text height, not dpi / 120 directly. At 144 dpi a
// design height of 13 becomes 16; if that font's text is 19 pixels high, the scale is 19/16.
DensityScale densityScale(const FontUnits& windowFontUnits, int designCharacterHeight, qreal density,
                          int designTextHeight)
{
    const int dpi = static_cast<int>(std::lround(density));
    const int height = textHeight(windowFontUnits, mulDiv(designCharacterHeight, dpi, DesignDpi));
    if (height == designTextHeight)
        return {};
    return {height, designTextHeight};
}

DensityScale applyDensity(QWidget& window, qreal density, int designTextHeight, qreal devicePixelRatio)
{
    const int dpi = static_cast<int>(std::lround(density));
    const int windowDesignHeight = designPixelHeight(window.font().pointSizeF());
    const DensityScale scale = densityScale(fontUnitsOf(window.font()), windowDesignHeight, dpi, designTextHeight);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Design pixels to device pixels by the rule, then to Qt's logical pixels.
    const auto logical = [&](int designValue) {
        return static_cast<int>(std::lround(scale.apply(designValue) / ratio));
    };
    const auto logicalFont = [&](int devicePixels) { return logicalFontSize(devicePixels, ratio); };

    // Read every font that the layout set before any is changed: a font set on a
    // parent shows through in the children's font() until they are done.
    struct Target {
        QWidget* widget;
        int fontHeight; // 0: the widget inherits its font
    };
    std::vector<Target> targets;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        const bool ownFont = child->testAttribute(Qt::WA_SetFont) && child->font().pointSizeF() > 0;
        targets.push_back({child, ownFont ? designPixelHeight(child->font().pointSizeF()) : 0});
    }

    QFont windowFont = window.font();
    windowFont.setPixelSize(logicalFont(mulDiv(windowDesignHeight, dpi, DesignDpi)));
    window.setFont(windowFont);
    window.resize(logical(window.width()), logical(window.height()));

    for (const Target& target : targets) {
        if (target.fontHeight > 0) {
            QFont font = target.widget->font();
            font.setPixelSize(logicalFont(scale.apply(target.fontHeight)));
            target.widget->setFont(font);
        }
        const QRect design = target.widget->geometry();
        const int left = logical(design.left());
        const int top = logical(design.top());
        target.widget->setGeometry(left, top, logical(design.left() + design.width()) - left,
                                   logical(design.top() + design.height()) - top);
    }
    return scale;
}

DensityScale applyScreenDensity(QWidget& window, int designTextHeight)
{
    const QScreen* screen = window.screen();
    return applyDensity(window, screenDensity(screen), designTextHeight,
                        screen != nullptr ? screen->devicePixelRatio() : 1);
}

int densityPixelSize(const QFont& windowFont, qreal pointSize, qreal density, int designTextHeight,
                     qreal devicePixelRatio)
{
    const int dpi = static_cast<int>(std::lround(density));
    const DensityScale scale = densityScale(fontUnitsOf(windowFont), designPixelHeight(windowFont.pointSizeF()), dpi,
                                            designTextHeight);
    return logicalFontSize(scale.apply(designPixelHeight(pointSize)), devicePixelRatio > 0 ? devicePixelRatio : 1);
}

int screenDensityPixelSize(const QWidget& window, const QFont& windowFont, qreal pointSize, int designTextHeight)
{
    const QScreen* screen = window.screen();
    return densityPixelSize(windowFont, pointSize, screenDensity(screen), designTextHeight,
                            screen != nullptr ? screen->devicePixelRatio() : 1);
}

} // namespace siloma
