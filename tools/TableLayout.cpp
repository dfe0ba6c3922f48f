#include "TableLayout.h"

#include "RusSyllables.h"

#include <QString>

#include <array>
#include <stdexcept>
#include <string_view>

namespace siloma::tools {

namespace {

constexpr int RowPitch = 60;

// One row of a block: which of its five vowel columns hold a syllable. The
// syllables fill them in the drill's row order, block after block, so every
// glyph and reading comes from the drill's table.
struct BlockRow {
    int row;  // 1..10, top to bottom
    std::array<bool, 5> filled;
};

constexpr std::array<bool, 5> AllFive{true, true, true, true, true};
constexpr std::array<bool, 5> FirstMiddleLast{true, false, true, false, true};  // や ゆ よ, わ ん を

const std::array<BlockRow, 10> BasicBlock{{
    {1, AllFive}, {2, AllFive}, {3, AllFive}, {4, AllFive}, {5, AllFive},
    {6, AllFive}, {7, AllFive}, {8, FirstMiddleLast}, {9, AllFive}, {10, FirstMiddleLast},
}};
const std::array<BlockRow, 3> VoicedUpper{{{2, AllFive}, {3, AllFive}, {4, AllFive}}};
const BlockRow VoicedLower{6, AllFive};
const BlockRow HalfVoiced{6, AllFive};

// The reading under a syllable row's glyph: the drill's, except that the picture
// reads し as "си" alone, since "щи/си" does not fit the cell.
std::u32string pictureReading(int row)
{
    if (HiraganaOfRow[static_cast<std::size_t>(row)] == U'し')
        return U"си";
    const std::string_view text = SyllableText[static_cast<std::size_t>(row)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU32String();
}

// The measures in which the two pictures differ.
struct PictureMeasures {
    int glyphLine;        // glyph line of row 1
    int readingBaseline;  // reading baseline of row 1: one below the lowercase letters
    std::array<int, 5> basicX, voicedUpperX, voicedLowerX, halfVoicedX;
    int voicedUpperDown;  // rows 2..4 of the voiced block sit this much lower
    int row6ExtraDown;    // voiced and half-voiced cells of row 6 sit this much lower
    int haVaShift, diDziShift, siShift;  // readings that start off their column
    std::array<InkBox, 6> legendBoxes;
    char32_t smallTsu;
    PixelSize smallTsuSize;
};

const PictureMeasures HiraganaMeasures{
    57, 78,
    {14, 51, 98, 135, 172}, {236, 273, 317, 354, 391},
    {241, 278, 315, 352, 389}, {463, 500, 538, 575, 612},
    0, -2,
    -2, -12, 5,
    {{{341, 347, 433, 439}, {317, 375, 451, 463}, {343, 349, 482, 488},
      {302, 390, 495, 507}, {338, 350, 528, 538}, {316, 372, 549, 561}}},
    U'っ', {21, 20},
};

const PictureMeasures KatakanaMeasures{
    54, 77,
    {34, 71, 110, 147, 183}, {244, 281, 325, 362, 398},
    {251, 288, 325, 362, 398}, {454, 491, 524, 561, 597},
    2, 0,
    -4, -8, 4,
    {{{356, 362, 432, 438}, {332, 390, 450, 462}, {358, 364, 481, 487},
      {317, 405, 494, 506}, {356, 368, 530, 541}, {335, 391, 549, 561}}},
    U'ッ', {19, 21},
};

int readingShift(const PictureMeasures& m, const std::u32string& reading)
{
    if (reading == U"ха/ва") return m.haVaShift;
    if (reading == U"ди/дзи") return m.diDziShift;
    if (reading == U"си") return m.siShift;
    return 0;
}

// Adds the cells of one block row, taking the drill's rows from nextRow on.
void addRow(TableLayout& layout, const PictureMeasures& m, const BlockRow& row,
            const std::array<int, 5>& columnX, int down, int& nextRow)
{
    for (size_t c = 0; c < 5; ++c) {
        if (!row.filled[c])
            continue;
        if (nextRow >= RowCount)
            throw std::logic_error("the table pictures have more cells than the drill has rows");
        TableCell cell;
        cell.glyph = layout.syllabary == Syllabary::Katakana ? katakanaOfRow(nextRow)
                                                             : HiraganaOfRow[static_cast<std::size_t>(nextRow)];
        cell.reading = pictureReading(nextRow);
        cell.x = columnX[c];
        cell.glyphLine = m.glyphLine + RowPitch * (row.row - 1) + down;
        cell.readingX = cell.x + readingShift(m, cell.reading);
        cell.readingBaseline = m.readingBaseline + RowPitch * (row.row - 1) + down;
        layout.cells.push_back(cell);
        ++nextRow;
    }
}

} // namespace

TableLayout tableLayout(Syllabary syllabary)
{
    const PictureMeasures& m = syllabary == Syllabary::Hiragana ? HiraganaMeasures : KatakanaMeasures;
    TableLayout layout;
    layout.syllabary = syllabary;
    // The tallest glyphs come out 29 pixels high; readings are condensed a little
    // so that "ди/дзи" clears the next column.
    layout.glyphSize = {33, 0};
    layout.readingSize = {16, 15};

    int nextRow = 0;
    for (const BlockRow& row : BasicBlock)
        addRow(layout, m, row, m.basicX, 0, nextRow);
    for (const BlockRow& row : VoicedUpper)
        addRow(layout, m, row, m.voicedUpperX, m.voicedUpperDown, nextRow);
    addRow(layout, m, VoicedLower, m.voicedLowerX, m.row6ExtraDown, nextRow);
    addRow(layout, m, HalfVoiced, m.halfVoicedX, m.row6ExtraDown, nextRow);
    if (nextRow != RowCount)
        throw std::logic_error("the table pictures leave out some of the drill's rows");

    // Marks at the sizes that give their tabled ink boxes; bold words with
    // 9-pixel lowercase, condensed to the widths of their boxes.
    const PixelSize word{18, 16};
    layout.legend = {
        {Typeface::Gothic, {25, 22}, U"\u309B", m.legendBoxes[0]},
        {Typeface::SerifBold, word, U"нигори", m.legendBoxes[1]},
        {Typeface::Gothic, {30, 0}, U"\u309C", m.legendBoxes[2]},
        {Typeface::SerifBold, word, U"ханнигори", m.legendBoxes[3]},
        {Typeface::Gothic, m.smallTsuSize, std::u32string(1, m.smallTsu), m.legendBoxes[4]},
        {Typeface::SerifBold, word, U"сокуон", m.legendBoxes[5]},
    };
    return layout;
}

std::string tableFileName(Syllabary syllabary)
{
    return syllabary == Syllabary::Hiragana ? "hiragana-table.png" : "katakana-table.png";
}

} // namespace siloma::tools
