#pragma once
// What counts as a right typed answer to a card: the reading, any of the
// alternatives of a slash reading ("щи/си"), or a common Russian spelling of the
// same syllable ("те" for "тэ"), typed with a little slack.

#include "RusSyllables.h"

#include <array>
#include <string>
#include <string_view>

namespace siloma {

// The text answers are compared by (UTF-8 in and out): spaces around it dropped;
// Cyrillic capitals in lower case; "ё" as "е"; a letter typed with the Latin
// layout on by mistake read as the Russian letter on the same key of ЙЦУКЕН
// ("rf" is "ка", "`" is "ё", "," is "б"). Bytes that are not UTF-8 become U+FFFD,
// which no reading holds.
std::string foldAnswer(std::string_view typed);

// The reading typed answers to kana are judged by: its row's reading, but for a
// katakana without the particle readings, which only the hiragana は and へ have
// (ハ is "ха", ヘ is "хэ").
std::string_view judgedReading(Kana kana);

// A common Russian spelling of a reading and the program's (Polivanov's)
// spelling it stands for.
struct AcceptedSpelling {
    std::string_view spelling; // in lower case, "ё" not folded: "тё" is not "те"
    std::string_view reading;  // an alternative of a reading of the table
};

// The other spellings a typed answer may take, each right for the kana whose
// judged reading has its alternative (the rule that chose them is in Answer.cpp).
extern const std::array<AcceptedSpelling, 19> AcceptedSpellings;
// The same for the yōon: Hepburn's sh, ch and j before a, u, o ("ша" for
// "ся", "ча" for "тя", "джо" for "дзё").
extern const std::array<AcceptedSpelling, 9> YoonSpellings;

// A typed answer judged.
struct AnswerJudgement {
    bool right = false;
    // The program's spelling when the answer was right in another accepted
    // spelling ("тэ" for "те"); empty otherwise.
    std::string programSpelling = {};
    bool operator==(const AnswerJudgement&) const = default;
};

// Right when typed, folded, equals one of the alternatives of judgedReading(kana),
// folded, or is one of the other accepted spellings of such an alternative.
AnswerJudgement judgeAnswer(std::string_view typed, Kana kana);

} // namespace siloma
