// What counts as a right typed answer, one table row per rule.

#include "Answer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

using siloma::AcceptedSpellings;
using siloma::foldAnswer;
using siloma::judgeAnswer;
using siloma::judgedReading;
using siloma::Kana;
using siloma::Syllabary;

namespace {

// Builds the hiragana card of a table row, so hira(5) is か. The parameter is an int so that loops
// and literals can be passed as they are.
Kana hira(int row)
{
    // A non-constant int may not narrow to a byte inside braces, hence the cast; it also means
    // that a row above 255 would wrap silently.
    return {Syllabary::Hiragana, static_cast<std::uint8_t>(row)};
}

// The katakana counterpart takes the same row numbers: hira(18) and kata(18) are two cards of one
// row, both read тэ, which lets a case pair them and show where the syllabaries differ.
Kana kata(int row)
{
    return {Syllabary::Katakana, static_cast<std::uint8_t>(row)};
}

// One row of the answer table. It stays an aggregate so that a row can leave out the last field.
struct AnswerCase {
    const char* rule;
    const char* typed;
    Kana kana;
    bool right;
    // The default is a check too: a row that leaves it out demands an empty note, and so does each
    // row for a wrong answer.
    const char* programSpelling = ""; // the verdict's note
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of AnswerCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.rule;
}

// Adds nothing to the base; a parameterised suite needs a named class for TEST_P and the
// instantiation to refer to.
class Answers : public testing::TestWithParam<AnswerCase> {};

// Judges the typed text once and checks the verdict and its note separately, so one run reports
// both. For example "те" on row 18 must be right with the note "тэ", while "тэ" itself must be
// right with no note.
TEST_P(Answers, AreJudgedByTheRule)
{
    const AnswerCase& c = GetParam();
    const siloma::AnswerJudgement judged = judgeAnswer(c.typed, c.kana);
    EXPECT_EQ(judged.right, c.right) << c.rule << ": \"" << c.typed << "\" for " << c.kana.text();
    // Wrapping the expected literal in std::string makes this a comparison of contents and not of
    // pointers.
    EXPECT_EQ(judged.programSpelling, std::string(c.programSpelling))
        << c.rule << ": \"" << c.typed << "\" for " << c.kana.text();
}

// Rows: か 5, し 11, ち 16, て 18, は 25, へ 28, よ 37, ざ 51, じ 52, ず 53, ぢ 57, づ 58.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    testing::Values(
        AnswerCase{"the reading", "ка", hira(5), true},
        AnswerCase{"another reading", "кс", hira(5), false},
        AnswerCase{"a letter short", "к", hira(5), false},
        AnswerCase{"nothing typed", "", hira(5), false},
        AnswerCase{"only spaces", "   ", hira(5), false},
        AnswerCase{"first of a slash reading", "щи", hira(11), true},
        AnswerCase{"second of a slash reading", "си", hira(11), true},
        AnswerCase{"the slash reading as written", "щи/си", hira(11), false},
        AnswerCase{"half of an alternative", "щ", hira(11), false},
        AnswerCase{"ha of ha/wa", "ха", hira(25), true},
        AnswerCase{"wa of ha/wa", "ва", hira(25), true},
        AnswerCase{"he of he/e", "хэ", hira(28), true},
        AnswerCase{"e of he/e", "э", hira(28), true},
        AnswerCase{"di of di/dzi", "ди", hira(57), true},
        AnswerCase{"dzi of di/dzi", "дзи", hira(57), true},
        AnswerCase{"an alternative of another card", "си", hira(25), false},
        AnswerCase{"capitals", "КА", hira(5), true},
        AnswerCase{"a capital first", "Щи", hira(11), true},
        AnswerCase{"spaces around", "  ка ", hira(5), true},
        AnswerCase{"tab and no-break space around", "\tка\u00A0", hira(5), true},
        AnswerCase{"a space inside", "к а", hira(5), false},
        AnswerCase{"yo for yo", "ё", hira(37), true},
        AnswerCase{"ye for yo", "е", hira(37), true},
        AnswerCase{"capital yo", "Ё", hira(37), true},
        AnswerCase{"e is not ye", "э", hira(37), false},
        AnswerCase{"Latin layout keys of ka", "rf", hira(5), true},
        AnswerCase{"Latin layout with Shift", "RF", hira(5), true},
        AnswerCase{"Latin layout keys of shi", "ob", hira(11), true},
        AnswerCase{"Latin layout keys of si", "cb", hira(11), true},
        AnswerCase{"Latin key of yo", "`", hira(37), true},
        AnswerCase{"Latin key of ye for yo", "t", hira(37), true},
        AnswerCase{"Latin key of e", "'", hira(28), true},
        AnswerCase{"Latin key of kha with Shift", "{f", hira(25), true},
        AnswerCase{"Latin layout keys of dzu", "lpe", hira(53), true},
        AnswerCase{"Latin transliteration is not the layout", "ka", hira(5), false},
        AnswerCase{"Latin and Cyrillic mixed", "кf", hira(5), true},
        AnswerCase{"a byte that is not UTF-8", "\xff", hira(5), false},
        AnswerCase{"a cut UTF-8 sequence", "к\xd0", hira(5), false},
        // The other accepted spellings, each with the program's spelling as its note.
        AnswerCase{"ke for kė", "ке", hira(8), true, "кэ"},
        AnswerCase{"se for sė", "се", hira(13), true, "сэ"},
        AnswerCase{"te for tė", "те", hira(18), true, "тэ"},
        AnswerCase{"te for the katakana tė", "те", kata(18), true, "тэ"},
        AnswerCase{"ne for nė", "не", hira(23), true, "нэ"},
        AnswerCase{"khe for khė/ė", "хе", hira(28), true, "хэ"},
        AnswerCase{"khe for the katakana khė", "хе", kata(28), true, "хэ"},
        AnswerCase{"me for mė", "ме", hira(33), true, "мэ"},
        AnswerCase{"re for rė", "ре", hira(41), true, "рэ"},
        AnswerCase{"ge for gė", "ге", hira(49), true, "гэ"},
        AnswerCase{"dze for dzė", "дзе", hira(54), true, "дзэ"},
        AnswerCase{"ze for dzė", "зе", hira(54), true, "дзэ"},
        AnswerCase{"de for dė", "де", hira(59), true, "дэ"},
        AnswerCase{"be for bė", "бе", hira(64), true, "бэ"},
        AnswerCase{"pe for pė", "пе", hira(69), true, "пэ"},
        AnswerCase{"shi for shchi/si", "ши", hira(11), true, "си"},
        AnswerCase{"chi for ti", "чи", hira(16), true, "ти"},
        AnswerCase{"dzhi for dzi", "джи", hira(52), true, "дзи"},
        AnswerCase{"dzhi for di/dzi", "джи", hira(57), true, "дзи"},
        AnswerCase{"za for dza", "за", hira(51), true, "дза"},
        AnswerCase{"zu for dzu", "зу", hira(53), true, "дзу"},
        AnswerCase{"zu for the other dzu", "зу", hira(58), true, "дзу"},
        AnswerCase{"zo for dzo", "зо", hira(55), true, "дзо"},
        AnswerCase{"the program's own spelling has no note", "тэ", hira(18), true},
        AnswerCase{"an accepted spelling with capitals and spaces", " ТЕ ", hira(18), true, "тэ"},
        AnswerCase{"an accepted spelling on the Latin layout", "nt", hira(18), true, "тэ"},
        AnswerCase{"shi on the Latin layout", "IB", hira(11), true, "си"},
        // What stays wrong: other rows' readings and spellings, and other syllables.
        AnswerCase{"ti is chi's reading, not shi's", "ти", hira(11), false},
        AnswerCase{"si is shi's reading, not chi's", "си", hira(16), false},
        AnswerCase{"chi is not shi", "чи", hira(11), false},
        AnswerCase{"te is no spelling of chi", "те", hira(16), false},
        AnswerCase{"ke is no spelling of ka", "ке", hira(5), false},
        AnswerCase{"zu is no spelling of su", "зу", hira(12), false},
        AnswerCase{"dzhi is no spelling of chi", "джи", hira(16), false},
        AnswerCase{"ye is yo's, not e's", "е", hira(3), false},
        AnswerCase{"ye is yo's, not the particle e's", "е", hira(28), false},
        AnswerCase{"tyo is another syllable", "тё", hira(18), false},
        AnswerCase{"capital tyo is another syllable", "ТЁ", hira(18), false},
        AnswerCase{"tyo on the Latin layout", "n`", hira(18), false},
        AnswerCase{"zi is no common spelling", "зи", hira(52), false},
        AnswerCase{"khu is no common spelling", "ху", hira(27), false},
        // The particle readings are the hiragana's only.
        AnswerCase{"wa for the katakana ha", "ва", kata(25), false},
        AnswerCase{"kha for the katakana ha", "ха", kata(25), true},
        AnswerCase{"e for the katakana he", "э", kata(28), false},
        AnswerCase{"khė for the katakana he", "хэ", kata(28), true},
        AnswerCase{"Latin key of e for the katakana he", "'", kata(28), false},
        AnswerCase{"wa for the katakana wa", "ва", kata(43), true},
        AnswerCase{"e for the katakana e", "э", kata(3), true},
        AnswerCase{"shi for the katakana shi", "ши", kata(11), true, "си"}));
// clang-format on

struct JudgedReadingCase {
    Kana kana;
    // The whole text with its slash, so the order of the alternatives counts as well: "ва/ха"
    // would not pass for "ха/ва".
    const char* reading;
};

class JudgedReadings : public testing::TestWithParam<JudgedReadingCase> {};

// The same row is asked for in both syllabaries: row 25 gives "ха/ва" for hiragana but only "ха"
// for katakana.
TEST_P(JudgedReadings, DropTheParticleReadingsForKatakana)
{
    EXPECT_EQ(judgedReading(GetParam().kana), std::string_view(GetParam().reading)) << GetParam().kana.text();
}

// Rows 25 and 28 come in pairs to show the shortening. Katakana rows 11 and 57 keep both
// alternatives, which proves that a slash alone is no reason to drop one, and row 43 keeps its
// plain "ва" although the same syllable is dropped from row 25.
INSTANTIATE_TEST_SUITE_P(Table, JudgedReadings,
                         testing::Values(JudgedReadingCase{hira(25), "ха/ва"}, JudgedReadingCase{kata(25), "ха"},
                                         JudgedReadingCase{hira(28), "хэ/э"}, JudgedReadingCase{kata(28), "хэ"},
                                         JudgedReadingCase{kata(11), "щи/си"}, JudgedReadingCase{kata(43), "ва"},
                                         JudgedReadingCase{kata(57), "ди/дзи"}));

// Every accepted spelling stands for an alternative of the table and is none:
// a spelling that is another row's reading would take that row's answer.
TEST(AcceptedSpellings, StandForReadingsOfTheTableAndAreNoneOfThem)
{
    for (const siloma::AcceptedSpelling& other : AcceptedSpellings) {
        // A table entry must already be in folded form, that is, folding must leave it unchanged.
        // An entry with a capital or with ё would fail here, since folding turns "ЁЖ" into "еж",
        // and no folded answer could equal it.
        EXPECT_EQ(foldAnswer(other.spelling), std::string(other.spelling)) << other.spelling << ": as typing folds it";
        // Gathered over all rows and both syllabaries, because a single card that takes the
        // reading is enough.
        bool stands = false;
        for (int row = 0; row < siloma::RowCount; ++row) {
            // Both syllabaries are tried since they differ: "ва" is right for hiragana row 25 and
            // wrong for katakana row 25.
            for (const Kana kana : {hira(row), kata(row)}) {
                // Right with an empty note is the mark of a reading from the table; right with a
                // note is the mark of an accepted spelling. So "те" on row 18 passes, being right
                // with the note "тэ", whereas an entry "ти" would fail at row 16, where it is the
                // reading itself.
                EXPECT_FALSE(judgeAnswer(other.spelling, kana).right
                             && judgeAnswer(other.spelling, kana).programSpelling.empty())
                    << other.spelling << " is a reading of " << kana.text();
                // The left operand comes first, so once a card has matched, the reading is not
                // judged again for the remaining cards.
                stands = stands || judgeAnswer(other.reading, kana).right;
            }
        }
        // Checked only after both loops, when every card has had its chance to match; inside them
        // it would fail on the first card with another reading.
        EXPECT_TRUE(stands) << other.reading << " is no reading of the table";
    }
}

// A typed text and what folding makes of it. Both are plain C strings, so an input may hold bytes
// that are not valid UTF-8, but not a zero byte.
struct FoldCase {
    const char* typed;
    const char* folded;
};

class Folding : public testing::TestWithParam<FoldCase> {};

// The cases cover lower-casing, trimming, ё to е and the Latin keys, shifted or not: "~" goes
// through ё and ends as "е". Malformed input gives one U+FFFD for each bad byte in these cases, so
// "\xed\xa0\x80" becomes three, and text with no mapping, such as "1?" or "か", comes back
// unchanged.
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
