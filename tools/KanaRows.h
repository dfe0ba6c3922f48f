#pragma once
// The glyph of every syllable row, in the drill's row order: the 46 basic
// syllables, then the voiced groups (g, z, d, b) and the half-voiced group (p).

#include <array>

namespace siloma::tools {

inline constexpr int KanaRowCount = 71;

// Hiragana code point of each row.
inline constexpr std::array<char32_t, KanaRowCount> HiraganaOfRow = {
    U'あ', U'い', U'う', U'え', U'お',
    U'か', U'き', U'く', U'け', U'こ',
    U'さ', U'し', U'す', U'せ', U'そ',
    U'た', U'ち', U'つ', U'て', U'と',
    U'な', U'に', U'ぬ', U'ね', U'の',
    U'は', U'ひ', U'ふ', U'へ', U'ほ',
    U'ま', U'み', U'む', U'め', U'も',
    U'や', U'ゆ', U'よ',
    U'ら', U'り', U'る', U'れ', U'ろ',
    U'わ', U'ん', U'を',
    U'が', U'ぎ', U'ぐ', U'げ', U'ご',
    U'ざ', U'じ', U'ず', U'ぜ', U'ぞ',
    U'だ', U'ぢ', U'づ', U'で', U'ど',
    U'ば', U'び', U'ぶ', U'べ', U'ぼ',
    U'ぱ', U'ぴ', U'ぷ', U'ぺ', U'ぽ',
};

// Every katakana sits this far above its hiragana in Unicode.
inline constexpr char32_t KatakanaOffset = 0x60;

inline constexpr char32_t katakanaOfRow(int row)
{
    return HiraganaOfRow[static_cast<std::size_t>(row)] + KatakanaOffset;
}

} // namespace siloma::tools
