#pragma once
// What counts as a right typed answer to a card: the reading, or any of the
// alternatives of a slash reading ("щи/си"), typed with a little slack.

#include <string>
#include <string_view>

namespace siloma {

// The text answers are compared by (UTF-8 in and out): spaces around it dropped;
// Cyrillic capitals in lower case; "ё" as "е"; a letter typed with the Latin
// layout on by mistake read as the Russian letter on the same key of ЙЦУКЕН
// ("rf" is "ка", "`" is "ё", "," is "б"). Bytes that are not UTF-8 become U+FFFD,
// which no reading holds.
std::string foldAnswer(std::string_view typed);

// Whether typed, folded, equals one of the alternatives of reading, folded.
bool isRightAnswer(std::string_view typed, std::string_view reading);

} // namespace siloma
