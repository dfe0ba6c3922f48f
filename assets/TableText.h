#pragma once
// What the two syllable table pictures say, as text: the syllables of each row
// with their readings, and the legend's marks and words. tablegen draws the
// pictures from it and the table windows tell screen readers what is drawn, so
// the two cannot disagree. Plain data, no Qt.

#include <array>
#include <string_view>

namespace siloma::table {

inline constexpr char32_t NoSyllable = 0;

// Every katakana sits this far above its hiragana in Unicode.
inline constexpr char32_t KatakanaOffset = 0x60;

// One row of a block of the table: the hiragana of its five vowel columns
// (NoSyllable for an empty cell) and their readings as the picture prints them.
struct Row {
    int row; // 1..10, top to bottom of the picture
    std::array<char32_t, 5> hiragana;
    std::array<std::u32string_view, 5> readings;
};

// The basic syllables, in the left half of the picture.
inline constexpr std::array<Row, 10> BasicBlock{{
    {1, {U'あ', U'い', U'う', U'え', U'お'}, {U"а", U"и", U"у", U"э", U"о"}},
    {2, {U'か', U'き', U'く', U'け', U'こ'}, {U"ка", U"ки", U"ку", U"кэ", U"ко"}},
    // The picture reads し as "си" alone; the drill's "щи/си" does not fit the cell.
    {3, {U'さ', U'し', U'す', U'せ', U'そ'}, {U"са", U"си", U"су", U"сэ", U"со"}},
    {4, {U'た', U'ち', U'つ', U'て', U'と'}, {U"та", U"ти", U"цу", U"тэ", U"то"}},
    {5, {U'な', U'に', U'ぬ', U'ね', U'の'}, {U"на", U"ни", U"ну", U"нэ", U"но"}},
    {6, {U'は', U'ひ', U'ふ', U'へ', U'ほ'}, {U"ха/ва", U"хи", U"фу", U"хэ/э", U"хо"}},
    {7, {U'ま', U'み', U'む', U'め', U'も'}, {U"ма", U"ми", U"му", U"мэ", U"мо"}},
    {8, {U'や', NoSyllable, U'ゆ', NoSyllable, U'よ'}, {U"я", U"", U"ю", U"", U"ё"}},
    {9, {U'ら', U'り', U'る', U'れ', U'ろ'}, {U"ра", U"ри", U"ру", U"рэ", U"ро"}},
    {10, {U'わ', NoSyllable, U'ん', NoSyllable, U'を'}, {U"ва", U"", U"н", U"", U"о"}},
}};

// The voiced syllables (with nigori), in the right half: rows 2..4 and row 6.
inline constexpr std::array<Row, 3> VoicedUpper{{
    {2, {U'が', U'ぎ', U'ぐ', U'げ', U'ご'}, {U"га", U"ги", U"гу", U"гэ", U"го"}},
    {3, {U'ざ', U'じ', U'ず', U'ぜ', U'ぞ'}, {U"дза", U"дзи", U"дзу", U"дзэ", U"дзо"}},
    {4, {U'だ', U'ぢ', U'づ', U'で', U'ど'}, {U"да", U"ди/дзи", U"дзу", U"дэ", U"до"}},
}};
inline constexpr Row VoicedLower{6, {U'ば', U'び', U'ぶ', U'べ', U'ぼ'}, {U"ба", U"би", U"бу", U"бэ", U"бо"}};

// The half-voiced syllables (with handakuten), beside the voiced row 6.
inline constexpr Row HalfVoiced{6, {U'ぱ', U'ぴ', U'ぷ', U'ぺ', U'ぽ'}, {U"па", U"пи", U"пу", U"пэ", U"по"}};

// The legend, top to bottom: a mark as each table shows it and the word that names it.
struct LegendEntry {
    char32_t hiraganaMark;
    char32_t katakanaMark;
    std::u32string_view word;
};
inline constexpr std::array<LegendEntry, 3> Legend{{
    {U'\u309B', U'\u309B', U"нигори"},
    {U'\u309C', U'\u309C', U"ханнигори"},
    {U'っ', U'ッ', U"сокуон"},
}};

} // namespace siloma::table
