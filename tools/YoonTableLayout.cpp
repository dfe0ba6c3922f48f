/*
 * Builds the cell list of a yōon table picture by walking the yōon in order and deriving each
 * position from its index alone, three to a row. Only the kana depend on the syllabary; positions
 * and readings are the same for both pictures.
 */
#include "YoonTableLayout.h"

#include "RusSyllables.h"

#include <QString>

namespace siloma::tools {

namespace {

// Row 0's glyph line and reading baseline; each row lies one pitch lower.
constexpr int FirstGlyphLine = 42;
constexpr int FirstReadingBaseline = 62;

} // namespace

YoonTableLayout yoonTableLayout(Syllabary syllabary)
{
    YoonTableLayout layout;
    layout.syllabary = syllabary;
    // The sizes of the syllable tables' glyphs and readings.
    layout.glyphSize = {33, 0};
    layout.readingSize = {16, 15};
    // Added to both kana of a pair: き U+304D + 0x60 is キ U+30AD.
    const char32_t offset = syllabary == Syllabary::Katakana ? KatakanaOffset : 0;
    for (int y = 0; y < YoonCount; ++y) {
        const YoonKana& kana = HiraganaOfYoon[static_cast<std::size_t>(y)];
        const std::string_view reading = YoonText[static_cast<std::size_t>(y)];
        YoonTableCell cell;
        cell.kana = {kana.large + offset, kana.small + offset};
        cell.reading = QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size())).toStdU32String();
        cell.x = YoonTableColumnX[y % 3];
        cell.glyphLine = FirstGlyphLine + YoonTableRowPitch * (y / 3);
        cell.readingBaseline = FirstReadingBaseline + YoonTableRowPitch * (y / 3);
        layout.cells.push_back(cell);
    }
    return layout;
}

std::string yoonTableFileName(Syllabary syllabary)
{
    return syllabary == Syllabary::Hiragana ? "hiragana-yoon-table.png" : "katakana-yoon-table.png";
}

} // namespace siloma::tools
