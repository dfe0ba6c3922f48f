#pragma once
// "Выбирать знак": the six glyphs a card shown by its reading offers, one of
// them the card's. The wrong ones teach: first the card's look-alikes
// (LookAlikes), then the kana the learner took for it before, then kana of
// what is drilled, at random. None is offered twice, and none whose reading the
// card's reading could also be (お and を are both "о"), so that exactly one
// choice is right.

#include "GroupChoice.h"
#include "RusSyllables.h"

#include <array>
#include <string_view>
#include <vector>

namespace siloma {

inline constexpr int ChoiceCount = 6;

struct GlyphChoice {
    std::array<Kana, ChoiceCount> kana; // in the order shown, numbered 1..6
    int right = 0;                      // the place of the card's kana, 0..5
    bool operator==(const GlyphChoice&) const = default;
};

// Whether the reading asked for could be taken as other's: another row whose
// judged reading shares an alternative with asked's ("о", "дзу", "ва" of は
// and わ). The same row in the other syllabary is told apart by the syllabary
// the card names, so it is not.
bool readingMistakable(Kana asked, Kana other);

// The kana a wrong answer to asked says the learner took it for: the kana a
// pick named (typed is its text), or, for a typed reading, every kana of
// asked's syllabary that reading is right for. Empty when it names none.
std::vector<Kana> confusedWith(Kana asked, std::string_view typed);

// The six choices for asked, drilled in set from the items admitted (every item
// of the set when the filter admits none of it). confusedBefore: the kana the
// learner took asked for before, most often first. In one syllabary every
// choice is of that syllabary; in "Оба" the other syllabary's look-alikes come
// in too, since the card names the syllabary and they are the trap. When the
// admitted items are too few, the rest of the set fills the row. The random
// source draws the fill, then the right one's place.
GlyphChoice chooseGlyphs(Kana asked, SymbolSetKind set, const ItemFilter& items,
                         const std::vector<Kana>& confusedBefore, RandomSource& random);

} // namespace siloma
