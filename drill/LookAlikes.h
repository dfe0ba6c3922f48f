#pragma once
// The kana learners mix up by their shape, written out as groups: within a
// syllabary (ぬ め, ク ケ タ) and across the two (か カ, へ ヘ). The choice row of
// "Выбирать знак" offers a kana's look-alikes first, so that a pick shows
// whether the learner tells the glyph from those most like it.

#include "RusSyllables.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace siloma {

// The groups, each a run of kana that look alike, most alike first. A kana may
// stand in more than one group (ぬ in ぬ め and in の め ぬ).
extern const std::array<std::u32string_view, 46> LookAlikeGroups;

// The kana of a code point of the reading table's 142 kana; none for any other.
std::optional<Kana> kanaOfCodePoint(char32_t c);
// The kana written as text (its UTF-8, "ぬ", nothing around it); none for any other text.
std::optional<Kana> kanaOfText(std::string_view text);

// Every kana that shares a group with kana, in the order of the groups and of
// each group, each once, kana itself left out.
std::vector<Kana> lookAlikesOf(Kana kana);

} // namespace siloma
