/*
 * Holds the reading and kana tables, converts between item indexes and kana, and deals items out
 * in shuffled passes. The tables are indexed by row and hold hiragana; katakana are computed by a
 * fixed offset. An item index means something only together with its set, so Kana's factories turn
 * the pair into syllabary and row, and bothItem leads back to a single numbering. For a pass, the
 * random source is reseeded, two pools are emptied at random into the two orders, and NextIndex
 * reads them through one shared position until the order in use runs out.
 */
#include "RusSyllables.h"

#include <algorithm>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>

namespace siloma {

// clang-format off
const std::array<std::string_view, RowCount> SyllableText = {
    "а", "и", "у", "э", "о",
    "ка", "ки", "ку", "кэ", "ко",
    "са", "щи/си", "су", "сэ", "со",
    "та", "ти", "цу", "тэ", "то",
    "на", "ни", "ну", "нэ", "но",
    "ха/ва", "хи", "фу", "хэ/э", "хо",
    "ма", "ми", "му", "мэ", "мо",
    "я", "ю", "ё",
    "ра", "ри", "ру", "рэ", "ро",
    "ва", "н", "о",
    "га", "ги", "гу", "гэ", "го",
    "дза", "дзи", "дзу", "дзэ", "дзо",
    "да", "ди/дзи", "дзу", "дэ", "до",
    "ба", "би", "бу", "бэ", "бо",
    "па", "пи", "пу", "пэ", "по",
};
// clang-format on

// clang-format off
const std::array<char32_t, RowCount> HiraganaOfRow = {
    U'あ', U'い', U'う', U'え', U'お',
    U'か', U'き', U'く', U'け', U'こ',
    U'さ', U'し', U'す', U'せ', U'そ',
    U'た', U'ち', U'つ', U'て', U'と',
    U'な', U'に', U'ぬ', U'ね', U'の',
    U'は', U'ひ', U'ふ', U'へ', U'ほ',
    U'ま', U'み', U'む', U'め', U'も',
    U'や', U'ゆ', U'よ',
    U'ら', U'り', U'る', U'れ', U'ろ',
    U'わ', U'ん', U'を',
    U'が', U'ぎ', U'ぐ', U'げ', U'ご',
    U'ざ', U'じ', U'ず', U'ぜ', U'ぞ',
    U'だ', U'ぢ', U'づ', U'で', U'ど',
    U'ば', U'び', U'ぶ', U'べ', U'ぼ',
    U'ぱ', U'ぴ', U'ぷ', U'ぺ', U'ぽ',
};
// clang-format on

// The "щ" alternatives follow し's "щи/си".
// clang-format off
const std::array<std::string_view, YoonCount> YoonText = {
    "кя", "кю", "кё",
    "ся/ща", "сю/щу", "сё/що",
    "тя", "тю", "тё",
    "ня", "ню", "нё",
    "хя", "хю", "хё",
    "мя", "мю", "мё",
    "ря", "рю", "рё",
    "гя", "гю", "гё",
    "дзя", "дзю", "дзё",
    "бя", "бю", "бё",
    "пя", "пю", "пё",
};
// clang-format on

// clang-format off
const std::array<YoonKana, YoonCount> HiraganaOfYoon = {{
    {U'き', U'ゃ'}, {U'き', U'ゅ'}, {U'き', U'ょ'},
    {U'し', U'ゃ'}, {U'し', U'ゅ'}, {U'し', U'ょ'},
    {U'ち', U'ゃ'}, {U'ち', U'ゅ'}, {U'ち', U'ょ'},
    {U'に', U'ゃ'}, {U'に', U'ゅ'}, {U'に', U'ょ'},
    {U'ひ', U'ゃ'}, {U'ひ', U'ゅ'}, {U'ひ', U'ょ'},
    {U'み', U'ゃ'}, {U'み', U'ゅ'}, {U'み', U'ょ'},
    {U'り', U'ゃ'}, {U'り', U'ゅ'}, {U'り', U'ょ'},
    {U'ぎ', U'ゃ'}, {U'ぎ', U'ゅ'}, {U'ぎ', U'ょ'},
    {U'じ', U'ゃ'}, {U'じ', U'ゅ'}, {U'じ', U'ょ'},
    {U'び', U'ゃ'}, {U'び', U'ゅ'}, {U'び', U'ょ'},
    {U'ぴ', U'ゃ'}, {U'ぴ', U'ゅ'}, {U'ぴ', U'ょ'},
}};
// clang-format on

int factorOf(SymbolSetKind set)
{
    return set == SymbolSetKind::Both ? 2 : 1;
}

int passLength(SymbolSetKind set)
{
    return factorOf(set) * RowCount;
}

int itemSpace(SymbolSetKind set)
{
    return factorOf(set) * AllRowCount;
}

std::string_view readingOf(std::uint8_t item)
{
    // Both numbers its katakana 71..141; the reduction keeps every lookup in the table.
    return SyllableText[static_cast<unsigned>(item) % RowCount];
}

// Stops at the seed's items: Hiragana item 71 throws here, while ofAnyItem takes it as きゃ.
Kana Kana::ofItem(SymbolSetKind set, std::uint8_t item)
{
    if (item >= passLength(set))
        throw std::out_of_range("Kana::ofItem: no such item");
    return ofAnyItem(set, item);
}

Kana Kana::ofAnyItem(SymbolSetKind set, std::uint8_t item)
{
    if (item >= itemSpace(set))
        throw std::out_of_range("Kana::ofAnyItem: no such item");
    if (set != SymbolSetKind::Both)
        return {set == SymbolSetKind::Katakana ? Syllabary::Katakana : Syllabary::Hiragana, item};
    if (item < BothItemCount) {
        const bool katakana = item >= RowCount;
        return {katakana ? Syllabary::Katakana : Syllabary::Hiragana, static_cast<std::uint8_t>(item % RowCount)};
    }
    // Item 180 gives yoon 38, which is past 32 and so katakana; 38 % 33 = 5, hence row 76, ショ.
    const int yoon = item - BothItemCount; // 0..65: the hiragana yōon, then the katakana
    const bool katakana = yoon >= YoonCount;
    return {katakana ? Syllabary::Katakana : Syllabary::Hiragana,
            static_cast<std::uint8_t>(RowCount + yoon % YoonCount)};
}

// Undoes ofAnyItem for the set Both: katakana row 76 gives 142 + 33 + 5 = 180.
int Kana::bothItem() const
{
    const bool katakana = syllabary == Syllabary::Katakana;
    if (!isYoon())
        return katakana ? RowCount + row : row;
    return BothItemCount + (katakana ? YoonCount : 0) + (row - RowCount);
}

std::string_view Kana::reading() const
{
    return isYoon() ? YoonText.at(static_cast<std::size_t>(row - RowCount)) : SyllableText.at(row);
}

namespace {

char32_t inSyllabary(char32_t hiragana, Syllabary syllabary)
{
    return syllabary == Syllabary::Katakana ? hiragana + KatakanaOffset : hiragana;
}

// Every kana lies in U+3040..U+30FF: three bytes of UTF-8.
void appendKana(char32_t c, std::string& text)
{
    text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))};
}

} // namespace

char32_t Kana::codePoint() const
{
    // きゃ and き share a code point here; text() tells them apart.
    if (isYoon())
        return inSyllabary(HiraganaOfYoon.at(static_cast<std::size_t>(row - RowCount)).large, syllabary);
    return inSyllabary(HiraganaOfRow.at(row), syllabary);
}

bool Kana::readingIsShared() const
{
    // No yōon reading is another's, nor any seed reading's.
    if (isYoon())
        return false;
    const std::string_view own = reading();
    // The count includes the kana's own row, hence more than one. Whole strings are compared, so
    // "дзи" and "ди/дзи" do not count as shared.
    return std::count(SyllableText.begin(), SyllableText.end(), own) > 1;
}

std::string Kana::text() const
{
    std::string text;
    appendKana(codePoint(), text);
    if (isYoon())
        appendKana(inSyllabary(HiraganaOfYoon.at(static_cast<std::size_t>(row - RowCount)).small, syllabary), text);
    return text;
}

namespace {

// Unsigned arithmetic wraps modulo 2^64, and each step can be undone, so different inputs give
// different outputs; seedFrom relies on that.
std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// std::mt19937_64, re-seeded from a base value mixed with a count of reseeds;
// the mixing spreads both over all 64 bits of the seed.
class MixedSeedRandom : public RandomSource {
public:
    // The distribution includes both bounds, hence n - 1. How it maps engine output to integers is
    // left to the standard library, so a fixed seed may give other orders with another library.
    int below(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

protected:
    // Mixing base before the XOR keeps neighbouring pairs apart: unmixed, base 4 with count 1 and
    // base 5 with count 0 would both give 5. For one base, different counts give different seeds.
    void seedFrom(std::uint64_t base, std::uint64_t count) { engine_.seed(splitmix64(splitmix64(base) ^ count)); }

private:
    std::mt19937_64 engine_;
};

class ClockSeededRandom final : public MixedSeedRandom {
public:
    void reseed() override
    {
        // The counter, shared by all sources, tells apart reseeds that fall in
        // the same clock tick.
        static std::atomic<std::uint64_t> reseeds{0};
        const auto ticks =
            static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        // fetch_add gives concurrent callers different values; relaxed order is enough because
        // nothing else is synchronised through the counter.
        seedFrom(ticks, reseeds.fetch_add(1, std::memory_order_relaxed));
    }
};

class FixedSeedRandom final : public MixedSeedRandom {
public:
    explicit FixedSeedRandom(std::uint64_t seed) : seed_(seed) {}

    // The count belongs to the object, so two sources made with one seed run alike.
    void reseed() override { seedFrom(seed_, reseeds_++); }

private:
    std::uint64_t seed_;
    std::uint64_t reseeds_ = 0;
};

} // namespace

std::unique_ptr<RandomSource> makeClockSeededRandom()
{
    auto random = std::make_unique<ClockSeededRandom>();
    random->reseed();
    return random;
}

std::unique_ptr<RandomSource> makeFixedSeedRandom(std::uint64_t seed)
{
    auto random = std::make_unique<FixedSeedRandom>(seed);
    // Uses up count 0. The ShuffledOrders constructor reseeds again, so with a fresh source its
    // first orders come from count 1, and dropping this call would change them.
    random->reseed();
    return random;
}

void IntList::append(std::unique_ptr<IntNum> entry)
{
    entries_.push_back(std::move(entry));
}

int IntList::count() const
{
    return static_cast<int>(entries_.size());
}

// The entry lives on the heap and the vector moves just its pointer, so the reference holds until
// that entry is removed.
const IntNum& IntList::at(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("List index out of bounds");
    return *entries_[static_cast<std::size_t>(index)];
}

void IntList::remove(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("List index out of bounds");
    entries_.erase(entries_.begin() + index);
}

void IntList::clear()
{
    entries_.clear();
}

void AddNum(IntList& list, std::int32_t value)
{
    list.append(std::make_unique<IntNum>(value));
}

ShuffledOrders::ShuffledOrders(RandomSource& random) : random_(random)
{
    Reshuffle();
}

void ShuffledOrders::Reshuffle()
{
    random_.reseed();
    pos_ = 0;
    single_.clear();
    both_.clear();
    IntList pool;
    const int rows = withYoon_ ? AllRowCount : RowCount;
    // Both orders draw from one random stream, single_ first; swapping the fills would change the
    // sequences of a fixed seed. The first fill leaves pool empty for the second.
    fill(pool, single_, rows);
    fill(pool, both_, 2 * rows);
}

void ShuffledOrders::fill(IntList& pool, IntList& order, int length)
{
    for (int value = 0; value < length; ++value)
        AddNum(pool, value);
    // The pool stays ascending, so each draw takes the r-th smallest value left.
    while (pool.count() > 0) {
        // With 0 1 2 3 in the pool, r = 2 takes 2; r = 2 again takes 3, as 0 1 3 are left. The
        // last entry is drawn too, so below() is called length times.
        const int r = random_.below(pool.count());
        AddNum(order, pool.at(r).Value);
        pool.remove(r);
    }
}

std::int32_t ShuffledOrders::NextIndex(int factor, bool withYoon)
{
    if (withYoon != withYoon_) {
        // Set before the reshuffle, which reads it for the lengths.
        withYoon_ = withYoon;
        Reshuffle();
    }
    // A reference to the member, so after a reshuffle below it reads the new pass. pos_ is shared:
    // after 100 draws from Both, factor 1 finds 100 >= 71 and starts a new pass, while after 30
    // single draws factor 2 goes on at place 30.
    const IntList& order = factor == 1 ? single_ : both_;
    // The limit is the length of the order about to be read (71 or 142), so no
    // read ever falls past its end whatever the factor.
    if (pos_ >= order.count())
        Reshuffle();
    return order.at(pos_++).Value;
}

} // namespace siloma
