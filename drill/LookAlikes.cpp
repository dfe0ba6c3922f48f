#include "LookAlikes.h"

#include <algorithm>

namespace siloma {

// The groups of one syllabary first, then those across the two; a voiced glyph
// next to its half-voiced one (ば ぱ) differs only by its small mark.
// clang-format off
const std::array<std::u32string_view, 46> LookAlikeGroups = {
    // hiragana
    U"ぬめ", U"ねれわ", U"はほけ", U"さきち", U"るろ", U"いり", U"あおめ",
    U"こに", U"たな", U"まも", U"うら", U"くへ", U"のめぬ",
    U"ばぱ", U"びぴ", U"ぶぷ", U"べぺ", U"ぼぽ",
    // katakana
    U"ソンシツ", U"クケタ", U"ウワフ", U"コユヨ", U"コロ", U"スヌ", U"ナメ",
    U"アマ", U"チテ", U"ルレ", U"ノメ", U"ヲラ",
    U"バパ", U"ビピ", U"ブプ", U"ベペ", U"ボポ",
    // hiragana against katakana
    U"へヘ", U"べベ", U"ぺペ", U"りリ", U"かカ", U"きキ", U"もモ",
    U"やヤ", U"せセ", U"そソ", U"がガ",
};
// clang-format on

std::optional<Kana> kanaOfCodePoint(char32_t c)
{
    for (int row = 0; row < RowCount; ++row) {
        const char32_t hiragana = HiraganaOfRow[static_cast<std::size_t>(row)];
        if (c == hiragana)
            return Kana{Syllabary::Hiragana, static_cast<std::uint8_t>(row)};
        if (c == hiragana + KatakanaOffset)
            return Kana{Syllabary::Katakana, static_cast<std::uint8_t>(row)};
    }
    return std::nullopt;
}

std::optional<Kana> kanaOfText(std::string_view text)
{
    // Every kana of the table is three bytes of UTF-8: 1110xxxx 10xxxxxx 10xxxxxx.
    if (text.size() != 3)
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80)
        return std::nullopt;
    const char32_t c = (static_cast<char32_t>(byte(0) & 0x0F) << 12) | (static_cast<char32_t>(byte(1) & 0x3F) << 6)
                       | static_cast<char32_t>(byte(2) & 0x3F);
    return kanaOfCodePoint(c);
}

std::vector<Kana> lookAlikesOf(Kana kana)
{
    std::vector<Kana> alike;
    const char32_t own = kana.codePoint();
    for (const std::u32string_view group : LookAlikeGroups) {
        if (group.find(own) == std::u32string_view::npos)
            continue;
        for (const char32_t c : group) {
            const std::optional<Kana> other = kanaOfCodePoint(c);
            if (other && *other != kana && std::find(alike.begin(), alike.end(), *other) == alike.end())
                alike.push_back(*other);
        }
    }
    return alike;
}

} // namespace siloma
