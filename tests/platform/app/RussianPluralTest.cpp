// The number agreement of the counts the windows show: the form each count
// takes, 11-14 among the "many" whatever their last digit.

#include "RussianPlural.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using siloma::PluralForm;

// Runs one test body over a table of counts, checking for each both the plural form chosen and the
// finished text with the number in front. A row holds the count, its form and the expected text,
// so a new case needs only a new row.
struct PluralCase {
    std::uint64_t count;
    PluralForm form;
    const char16_t* shown; // the count of "ошибка"
};

class RussianPlural : public testing::TestWithParam<PluralCase> {};

TEST_P(RussianPlural, TheNounAgreesWithTheCount)
{
    const PluralCase& c = GetParam();
    EXPECT_EQ(siloma::pluralFormOf(c.count), c.form);
    // The nouns go in the order one, few, many; swapping two would pair a right form with a wrong
    // word.
    EXPECT_EQ(siloma::countOf(c.count, QStringLiteral("ошибка"), QStringLiteral("ошибки"), QStringLiteral("ошибок")),
              QString::fromUtf16(c.shown));
}

// The last two digits decide before the last one: 21 is One but 11 and 111 are Many, 22 is Few but
// 12 and 112 are Many. 4294967295, the largest 32-bit value, ends in 95 and so is Many. The count
// makes the test's name, as in Count21, so no count may appear twice.
INSTANTIATE_TEST_SUITE_P(
    Counts, RussianPlural,
    testing::Values(PluralCase{0, PluralForm::Many, u"0 ошибок"}, PluralCase{1, PluralForm::One, u"1 ошибка"},
                    PluralCase{2, PluralForm::Few, u"2 ошибки"}, PluralCase{4, PluralForm::Few, u"4 ошибки"},
                    PluralCase{5, PluralForm::Many, u"5 ошибок"}, PluralCase{11, PluralForm::Many, u"11 ошибок"},
                    PluralCase{12, PluralForm::Many, u"12 ошибок"}, PluralCase{14, PluralForm::Many, u"14 ошибок"},
                    PluralCase{21, PluralForm::One, u"21 ошибка"}, PluralCase{22, PluralForm::Few, u"22 ошибки"},
                    PluralCase{25, PluralForm::Many, u"25 ошибок"}, PluralCase{101, PluralForm::One, u"101 ошибка"},
                    PluralCase{111, PluralForm::Many, u"111 ошибок"}, PluralCase{112, PluralForm::Many, u"112 ошибок"},
                    PluralCase{4294967295, PluralForm::Many, u"4294967295 ошибок"}),
    [](const testing::TestParamInfo<PluralCase>& info) { return "Count" + std::to_string(info.param.count); });

} // namespace
