#include "GlyphSheets.h"

#include <QString>

#include <stdexcept>

namespace siloma {

namespace {

ImageList glyphsFrom(const QString& resource)
{
    const QImage sheet(resource);
    if (sheet.isNull())
        throw std::runtime_error("The glyph sheet " + resource.toStdString() + " is missing");
    return ImageList::fromSheet(sheet, GlyphsPerSheet);
}

} // namespace

ImageList hiraganaGlyphs()
{
    return glyphsFrom(QStringLiteral(":/hiragana.png"));
}

ImageList katakanaGlyphs()
{
    return glyphsFrom(QStringLiteral(":/katakana.png"));
}

} // namespace siloma
