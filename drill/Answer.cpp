#include "Answer.h"

#include <array>
#include <utility>

namespace siloma {

// A syllable of the table as a Russian reader writes it when he has learnt it
// from the Latin (Hepburn) spelling, or writes the program's spelling with the
// "е" Russian writes after a consonant where it says "э" ("тест"): the sound is
// the same, only the letters differ. Taken are the Hepburn spellings in Russian
// letters (sh, ch, j and z as "ш", "ч", "дж" and "з", e as "е") that differ from
// the program's, and the program's spellings with "е" for "э". Left out: a
// spelling that is another row's reading (the Hepburn "ти" is ち's, not a
// spelling of it; "е" is how "ё" is typed, so え and the particle へ keep "э");
// a spelling with "ё", which writes another syllable ("тё" is ちょ); and the
// spellings of no common habit ("зи", "ху", "во").
// clang-format off
const std::array<AcceptedSpelling, 19> AcceptedSpellings{{
    {"ке", "кэ"}, {"се", "сэ"}, {"те", "тэ"}, {"не", "нэ"}, {"хе", "хэ"}, {"ме", "мэ"}, {"ре", "рэ"},
    {"ге", "гэ"}, {"дзе", "дзэ"}, {"зе", "дзэ"}, {"де", "дэ"}, {"бе", "бэ"}, {"пе", "пэ"},
    {"ши", "си"}, {"чи", "ти"}, {"джи", "дзи"},
    {"за", "дза"}, {"зу", "дзу"}, {"зо", "дзо"},
}};
// clang-format on

// The yōon as Hepburn writes them, in Russian letters: sha, shu, sho; cha, chu,
// cho; ja, ju, jo. None is another kana's reading. Left out: the "е" for "э"
// habit, as no yōon says "э"; the spellings with "ё" ("шё", "чё", "джё"),
// since Hepburn's o is "о" and "е" stands for "ё" already; and ぢゃ, which the
// table leaves out.
// clang-format off
const std::array<AcceptedSpelling, 9> YoonSpellings{{
    {"ша", "ся"}, {"шу", "сю"}, {"шо", "сё"},
    {"ча", "тя"}, {"чу", "тю"}, {"чо", "тё"},
    {"джа", "дзя"}, {"джу", "дзю"}, {"джо", "дзё"},
}};
// clang-format on

namespace {

constexpr char32_t Replacement = U'\uFFFD';

// The ЙЦУКЕН letter on the key that gives Latin c, for the keys that carry a
// letter on the Russian layout; 0 for every other character.
char32_t russianOnKeyOf(char32_t c)
{
    static constexpr std::array<std::pair<char, char32_t>, 33> keys{{
        {'q', U'й'}, {'w', U'ц'},  {'e', U'у'}, {'r', U'к'}, {'t', U'е'}, {'y', U'н'}, {'u', U'г'},
        {'i', U'ш'}, {'o', U'щ'},  {'p', U'з'}, {'[', U'х'}, {']', U'ъ'}, {'a', U'ф'}, {'s', U'ы'},
        {'d', U'в'}, {'f', U'а'},  {'g', U'п'}, {'h', U'р'}, {'j', U'о'}, {'k', U'л'}, {'l', U'д'},
        {';', U'ж'}, {'\'', U'э'}, {'z', U'я'}, {'x', U'ч'}, {'c', U'с'}, {'v', U'м'}, {'b', U'и'},
        {'n', U'т'}, {'m', U'ь'},  {',', U'б'}, {'.', U'ю'}, {'`', U'ё'},
    }};
    // The same keys with Shift.
    // clang-format off
    static constexpr std::array<std::pair<char, char>, 7> shifted{{
        {'{', '['}, {'}', ']'}, {':', ';'}, {'"', '\''}, {'<', ','}, {'>', '.'}, {'~', '`'},
    }};
    // clang-format on
    if (c >= U'A' && c <= U'Z')
        c += U'a' - U'A';
    for (const auto& [shift, key] : shifted)
        if (c == static_cast<char32_t>(shift))
            c = static_cast<char32_t>(key);
    for (const auto& [key, letter] : keys)
        if (c == static_cast<char32_t>(key))
            return letter;
    return 0;
}

// keepYo leaves "ё" (in lower case) where foldAnswer makes it "е".
char32_t foldLetter(char32_t c, bool keepYo)
{
    if (const char32_t russian = russianOnKeyOf(c))
        c = russian;
    if (c >= U'А' && c <= U'Я')
        c += U'а' - U'А';
    if (c == U'Ё' || c == U'ё')
        c = keepYo ? U'ё' : U'е';
    return c;
}

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}

// Decodes text, taking any byte that does not start a well-formed sequence
// (overlong forms and surrogates included) as one U+FFFD.
std::u32string decode(std::string_view text)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80             ? 1
                     : (lead & 0xE0) == 0xC0 ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                                             : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        out.push_back(ok ? c : Replacement);
        i += ok ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

void encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string fold(std::string_view typed, bool keepYo)
{
    const std::u32string text = decode(typed);
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && isSpace(text[first]))
        ++first;
    while (end > first && isSpace(text[end - 1]))
        --end;
    std::string folded;
    for (std::size_t i = first; i < end; ++i)
        encode(foldLetter(text[i], keepYo), folded);
    return folded;
}

// Whether test holds for one of the alternatives of reading ("щи/си").
template <typename Test>
bool anyAlternative(std::string_view reading, Test test)
{
    while (true) {
        const std::size_t slash = reading.find('/');
        if (test(reading.substr(0, slash)))
            return true;
        if (slash == std::string_view::npos)
            return false;
        reading.remove_prefix(slash + 1);
    }
}

} // namespace

std::string foldAnswer(std::string_view typed)
{
    return fold(typed, false);
}

std::string_view judgedReading(Kana kana)
{
    const std::string_view reading = kana.reading();
    if (kana.isYoon())
        return reading;
    const char32_t hiragana = HiraganaOfRow.at(kana.row);
    if (kana.syllabary == Syllabary::Katakana && (hiragana == U'は' || hiragana == U'へ'))
        return reading.substr(0, reading.find('/'));
    return reading;
}

AnswerJudgement judgeAnswer(std::string_view typed, Kana kana)
{
    const std::string_view reading = judgedReading(kana);
    const std::string answer = foldAnswer(typed);
    if (anyAlternative(reading, [&](std::string_view alternative) { return foldAnswer(alternative) == answer; }))
        return {true};
    const std::string spelled = fold(typed, true);
    const auto spelledAs = [&](const AcceptedSpelling& other) {
        return other.spelling == spelled
               && anyAlternative(reading, [&](std::string_view alternative) { return alternative == other.reading; });
    };
    for (const AcceptedSpelling& other : AcceptedSpellings)
        if (spelledAs(other))
            return {true, std::string(other.reading)};
    if (kana.isYoon())
        for (const AcceptedSpelling& other : YoonSpellings)
            if (spelledAs(other))
                return {true, std::string(other.reading)};
    return {};
}

} // namespace siloma
