// What counts as a right typed answer, one table row per rule.

#include "Answer.h"

#include <gtest/gtest.h>

#include <string>

using siloma::foldAnswer;
using siloma::isRightAnswer;

namespace {

struct AnswerCase {
    const char* rule;
    const char* typed;
    const char* reading;
    bool right;
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, AreJudgedByTheRule)
{
    const AnswerCase& c = GetParam();
    EXPECT_EQ(isRightAnswer(c.typed, c.reading), c.right)
        << c.rule << ": \"" << c.typed << "\" for \"" << c.reading << "\"";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    testing::Values(
        AnswerCase{"the reading", "ка", "ка", true},
        AnswerCase{"another reading", "кс", "ка", false},
        AnswerCase{"a letter short", "к", "ка", false},
        AnswerCase{"nothing typed", "", "ка", false},
        AnswerCase{"only spaces", "   ", "ка", false},
        AnswerCase{"first of a slash reading", "щи", "щи/си", true},
        AnswerCase{"second of a slash reading", "си", "щи/си", true},
        AnswerCase{"the slash reading as written", "щи/си", "щи/си", false},
        AnswerCase{"half of an alternative", "щ", "щи/си", false},
        AnswerCase{"ha of ha/wa", "ха", "ха/ва", true},
        AnswerCase{"wa of ha/wa", "ва", "ха/ва", true},
        AnswerCase{"he of he/e", "хэ", "хэ/э", true},
        AnswerCase{"e of he/e", "э", "хэ/э", true},
        AnswerCase{"di of di/dzi", "ди", "ди/дзи", true},
        AnswerCase{"dzi of di/dzi", "дзи", "ди/дзи", true},
        AnswerCase{"an alternative of another card", "си", "ха/ва", false},
        AnswerCase{"capitals", "КА", "ка", true},
        AnswerCase{"a capital first", "Щи", "щи/си", true},
        AnswerCase{"spaces around", "  ка ", "ка", true},
        AnswerCase{"tab and no-break space around", "\tка\u00A0", "ка", true},
        AnswerCase{"a space inside", "к а", "ка", false},
        AnswerCase{"yo for yo", "ё", "ё", true},
        AnswerCase{"ye for yo", "е", "ё", true},
        AnswerCase{"capital yo", "Ё", "ё", true},
        AnswerCase{"e is not ye", "э", "ё", false},
        AnswerCase{"Latin layout keys of ka", "rf", "ка", true},
        AnswerCase{"Latin layout with Shift", "RF", "ка", true},
        AnswerCase{"Latin layout keys of shi", "ob", "щи/си", true},
        AnswerCase{"Latin layout keys of si", "cb", "щи/си", true},
        AnswerCase{"Latin key of yo", "`", "ё", true},
        AnswerCase{"Latin key of ye for yo", "t", "ё", true},
        AnswerCase{"Latin key of e", "'", "хэ/э", true},
        AnswerCase{"Latin key of kha with Shift", "{f", "ха/ва", true},
        AnswerCase{"Latin layout keys of dzu", "lpe", "дзу", true},
        AnswerCase{"Latin transliteration is not the layout", "ka", "ка", false},
        AnswerCase{"Latin and Cyrillic mixed", "кf", "ка", true},
        AnswerCase{"a byte that is not UTF-8", "\xff", "ка", false},
        AnswerCase{"a cut UTF-8 sequence", "к\xd0", "ка", false}));
// clang-format on

struct FoldCase {
    const char* typed;
    const char* folded;
};

class Folding : public testing::TestWithParam<FoldCase> {};

TEST_P(Folding, GivesTheTextAnswersAreComparedBy)
{
    EXPECT_EQ(foldAnswer(GetParam().typed), std::string(GetParam().folded)) << GetParam().typed;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Folding,
    testing::Values(FoldCase{"", ""}, FoldCase{" Ка ", "ка"}, FoldCase{"ЁЖ", "еж"}, FoldCase{"rf", "ка"},
                    FoldCase{"QWERTYUIOP{}", "йцукенгшщзхъ"}, FoldCase{"asdfghjkl:\"", "фывапролджэ"},
                    FoldCase{"zxcvbnm<>~", "ячсмитьбюе"}, FoldCase{"1?", "1?"}, FoldCase{"\xff", "\uFFFD"},
                    FoldCase{"\xc0\xaf", "\uFFFD\uFFFD"}, FoldCase{"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
                    FoldCase{"か", "か"}));
// clang-format on

} // namespace
