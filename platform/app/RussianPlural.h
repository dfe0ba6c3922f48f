#pragma once
// Russian number agreement for the counts the windows show: "1 ошибка",
// "3 ошибки", "12 ошибок". One rule for every count, kept here.

#include <QString>

#include <cstdint>

namespace siloma {

// The three forms a Russian noun takes after a number.
enum class PluralForm {
    One,  // 1, 21, 31, 101 ... but not 11: "ошибка"
    Few,  // 2-4, 22-24 ... but not 12-14: "ошибки"
    Many, // 0, 5-20, 25-30, 111-114 ...: "ошибок"
};

// The form that agrees with count.
constexpr PluralForm pluralFormOf(std::uint64_t count)
{
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return PluralForm::Many;
    if (last == 1)
        return PluralForm::One;
    if (last >= 2 && last <= 4)
        return PluralForm::Few;
    return PluralForm::Many;
}

// The count followed by the noun in the form that agrees with it:
// countOf(3, u"ошибка", u"ошибки", u"ошибок") is "3 ошибки".
QString countOf(std::uint64_t count, const QString& one, const QString& few, const QString& many);

} // namespace siloma
