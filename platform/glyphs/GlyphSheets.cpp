/*
 * Each call reads its picture from the program's resources anew and keeps no copy; a sheet is cut
 * into 60 x 60 cells, the icon is returned whole.
 */
#include "GlyphSheets.h"

#include "PortableBitmap.h"

#include <QString>

namespace siloma {

ImageList hiraganaGlyphs()
{
    return ImageList::fromSheet(compiledInBitmap(QStringLiteral(":/hiragana.pbm")), GlyphsPerSheet);
}

ImageList katakanaGlyphs()
{
    return ImageList::fromSheet(compiledInBitmap(QStringLiteral(":/katakana.pbm")), GlyphsPerSheet);
}

ImageList hiraganaYoonGlyphs()
{
    // Cells run four to a row, so 66 halves take 17 rows and both halves of a yōon share one.
    return ImageList::fromSheet(compiledInBitmap(QStringLiteral(":/hiragana-yoon.pbm")), YoonHalvesPerSheet);
}

ImageList katakanaYoonGlyphs()
{
    return ImageList::fromSheet(compiledInBitmap(QStringLiteral(":/katakana-yoon.pbm")), YoonHalvesPerSheet);
}

QImage programIcon()
{
    return compiledInBitmap(QStringLiteral(":/siloma-icon.pbm"));
}

} // namespace siloma
