#include "TableLayout.h"

#include "RusSyllables.h"
#include "TableText.h"

#include <QString>

#include <array>
#include <stdexcept>
#include <string_view>

namespace siloma::tools {

namespace {

constexpr int RowPitch = 60;

// The measures in which the two pictures differ.
struct PictureMeasures {
    int glyphLine;       // glyph line of row 1
    int readingBaseline; // reading baseline of row 1: one below the lowercase letters
    std::array<int, 5> basicX, voicedUpperX, voicedLowerX, halfVoicedX;
    int voicedUpperDown;                // rows 2..4 of the voiced block sit this much lower
    int row6ExtraDown;                  // voiced and half-voiced cells of row 6 sit this much lower
    int haVaShift, diDziShift, siShift; // readings that start off their column
    std::array<InkBox, 6> legendBoxes;
    PixelSize smallTsuSize;
};

// clang-format off
const PictureMeasures HiraganaMeasures{
    57, 78,
    {14, 51, 98, 135, 172}, {236, 273, 317, 354, 391},
    {241, 278, 315, 352, 389}, {463, 500, 538, 575, 612},
    0, -2,
    -2, -12, 5,
    {{{341, 347, 433, 439}, {317, 375, 451, 463}, {343, 349, 482, 488},
      {302, 390, 495, 507}, {338, 350, 528, 538}, {316, 372, 549, 561}}},
    {21, 20},
};
// clang-format on

// clang-format off
const PictureMeasures KatakanaMeasures{
    54, 77,
    {34, 71, 110, 147, 183}, {244, 281, 325, 362, 398},
    {251, 288, 325, 362, 398}, {454, 491, 524, 561, 597},
    2, 0,
    -4, -8, 4,
    {{{356, 362, 432, 438}, {332, 390, 450, 462}, {358, 364, 481, 487},
      {317, 405, 494, 506}, {356, 368, 530, 541}, {335, 391, 549, 561}}},
    {19, 21},
};
// clang-format on

int readingShift(const PictureMeasures& m, const std::u32string& reading)
{
    if (reading == U"ха/ва")
        return m.haVaShift;
    if (reading == U"ди/дзи")
        return m.diDziShift;
    if (reading == U"си")
        return m.siShift;
    return 0;
}

// Adds the cells of one block row, taking the drill's rows from nextRow on.
void addRow(TableLayout& layout, const PictureMeasures& m, const table::BlockRow& row,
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
        const std::string_view reading = table::pictureReading(nextRow);
        cell.reading = QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size())).toStdU32String();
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
    for (const table::BlockRow& row : table::BasicBlock)
        addRow(layout, m, row, m.basicX, 0, nextRow);
    for (const table::BlockRow& row : table::VoicedUpper)
        addRow(layout, m, row, m.voicedUpperX, m.voicedUpperDown, nextRow);
    addRow(layout, m, table::VoicedLower, m.voicedLowerX, m.row6ExtraDown, nextRow);
    addRow(layout, m, table::HalfVoiced, m.halfVoicedX, m.row6ExtraDown, nextRow);
    if (nextRow != RowCount)
        throw std::logic_error("the table pictures leave out some of the drill's rows");

    // Marks at the sizes that give their tabled ink boxes; bold words with
    // 9-pixel lowercase, condensed to the widths of their boxes.
    const PixelSize word{18, 16};
    const std::array<PixelSize, 3> markSizes{{{25, 22}, {30, 0}, m.smallTsuSize}};
    for (size_t i = 0; i < table::Legend.size(); ++i) {
        const table::LegendEntry& entry = table::Legend[i];
        const char32_t mark = layout.syllabary == Syllabary::Katakana ? entry.katakanaMark : entry.hiraganaMark;
        layout.legend.push_back({Typeface::Gothic, markSizes[i], std::u32string(1, mark), m.legendBoxes[2 * i]});
        layout.legend.push_back({Typeface::SerifBold, word, std::u32string(entry.word), m.legendBoxes[2 * i + 1]});
    }
    return layout;
}

std::string tableFileName(Syllabary syllabary)
{
    return syllabary == Syllabary::Hiragana ? "hiragana-table.png" : "katakana-table.png";
}

} // namespace siloma::tools
