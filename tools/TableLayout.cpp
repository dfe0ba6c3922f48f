#include "TableLayout.h"

#include <array>

namespace siloma::tools {

namespace {

constexpr int RowPitch = 60;
constexpr char32_t Empty = 0;

// One row of a block: the hiragana of its five vowel columns (Empty for a gap)
// and their readings. A katakana glyph is its hiragana plus 0x60.
struct BlockRow {
    int row;  // 1..10, top to bottom
    std::array<char32_t, 5> glyphs;
    std::array<const char32_t*, 5> readings;
};

const std::array<BlockRow, 10> BasicBlock{{
    {1, {U'あ', U'い', U'う', U'え', U'お'}, {U"а", U"и", U"у", U"э", U"о"}},
    {2, {U'か', U'き', U'く', U'け', U'こ'}, {U"ка", U"ки", U"ку", U"кэ", U"ко"}},
    // The picture reads し as "си" alone; the drill's "щи/си" does not fit the cell.
    {3, {U'さ', U'し', U'す', U'せ', U'そ'}, {U"са", U"си", U"су", U"сэ", U"со"}},
    {4, {U'た', U'ち', U'つ', U'て', U'と'}, {U"та", U"ти", U"цу", U"тэ", U"то"}},
    {5, {U'な', U'に', U'ぬ', U'ね', U'の'}, {U"на", U"ни", U"ну", U"нэ", U"но"}},
    {6, {U'は', U'ひ', U'ふ', U'へ', U'ほ'}, {U"ха/ва", U"хи", U"фу", U"хэ/э", U"хо"}},
    {7, {U'ま', U'み', U'む', U'め', U'も'}, {U"ма", U"ми", U"му", U"мэ", U"мо"}},
    {8, {U'や', Empty, U'ゆ', Empty, U'よ'}, {U"я", nullptr, U"ю", nullptr, U"ё"}},
    {9, {U'ら', U'り', U'る', U'れ', U'ろ'}, {U"ра", U"ри", U"ру", U"рэ", U"ро"}},
    {10, {U'わ', Empty, U'ん', Empty, U'を'}, {U"ва", nullptr, U"н", nullptr, U"о"}},
}};

const std::array<BlockRow, 3> VoicedUpper{{
    {2, {U'が', U'ぎ', U'ぐ', U'げ', U'ご'}, {U"га", U"ги", U"гу", U"гэ", U"го"}},
    {3, {U'ざ', U'じ', U'ず', U'ぜ', U'ぞ'}, {U"дза", U"дзи", U"дзу", U"дзэ", U"дзо"}},
    {4, {U'だ', U'ぢ', U'づ', U'で', U'ど'}, {U"да", U"ди/дзи", U"дзу", U"дэ", U"до"}},
}};

const BlockRow VoicedLower{6, {U'ば', U'び', U'ぶ', U'べ', U'ぼ'}, {U"ба", U"би", U"бу", U"бэ", U"бо"}};
const BlockRow HalfVoiced{6, {U'ぱ', U'ぴ', U'ぷ', U'ぺ', U'ぽ'}, {U"па", U"пи", U"пу", U"пэ", U"по"}};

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

void addRow(TableLayout& layout, const PictureMeasures& m, const BlockRow& row,
            const std::array<int, 5>& columnX, int down)
{
    const int katakanaOffset = layout.syllabary == Syllabary::Katakana ? 0x60 : 0;
    for (size_t c = 0; c < 5; ++c) {
        if (row.glyphs[c] == Empty)
            continue;
        TableCell cell;
        cell.glyph = row.glyphs[c] + katakanaOffset;
        cell.reading = row.readings[c];
        cell.x = columnX[c];
        cell.glyphLine = m.glyphLine + RowPitch * (row.row - 1) + down;
        cell.readingX = cell.x + readingShift(m, cell.reading);
        cell.readingBaseline = m.readingBaseline + RowPitch * (row.row - 1) + down;
        layout.cells.push_back(cell);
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

    for (const BlockRow& row : BasicBlock)
        addRow(layout, m, row, m.basicX, 0);
    for (const BlockRow& row : VoicedUpper)
        addRow(layout, m, row, m.voicedUpperX, m.voicedUpperDown);
    addRow(layout, m, VoicedLower, m.voicedLowerX, m.row6ExtraDown);
    addRow(layout, m, HalfVoiced, m.halfVoicedX, m.row6ExtraDown);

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
