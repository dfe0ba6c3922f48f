#pragma once
// The drill's data: the 71 syllables with their readings and glyphs, the 33
// yōon (a kana of the い column with a small ゃ, ゅ or ょ: きゃ) that the learner
// may add, the three symbol sets with their item index spaces, and the shuffled
// orders that hand out items in passes. Plain C++: nothing here knows about
// windows or widgets.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace siloma {

// Number of syllables (rows); every glyph sheet and reading follows this order.
inline constexpr int RowCount = 71;

// Reading of row r, in UTF-8. Two rows may share a reading ("о", "дзу"), so the
// drill keys everything by row or item index, never by the text.
extern const std::array<std::string_view, RowCount> SyllableText;

// Hiragana of row r as a Unicode code point; the glyph pictures are drawn from
// these. Every katakana sits KatakanaOffset above its hiragana.
extern const std::array<char32_t, RowCount> HiraganaOfRow;
inline constexpr char32_t KatakanaOffset = 0x60;

inline char32_t katakanaOfRow(int row)
{
    return HiraganaOfRow[static_cast<std::size_t>(row)] + KatakanaOffset;
}

// The yōon, an addition: rows RowCount..AllRowCount-1 (71..103) in the gojūon
// order of their first kana (きゃ きゅ きょ, しゃ ..., ぴゃ ぴゅ ぴょ). They take no
// place in the 71 rows above, so the seed's tables, orders and files stay as
// they are; every yōon item lies past the seed's items of its set.
inline constexpr int YoonCount = 33;
inline constexpr int AllRowCount = RowCount + YoonCount;

// Reading of yōon y (row RowCount + y), in UTF-8: "кя", "ся/ща", ...
extern const std::array<std::string_view, YoonCount> YoonText;

// Hiragana of yōon y: its full-size kana and its small ゃ, ゅ or ょ. The katakana
// of both sit KatakanaOffset above (キャ), the small ャ ュ ョ included.
struct YoonKana {
    char32_t large;
    char32_t small;
};
extern const std::array<YoonKana, YoonCount> HiraganaOfYoon;

// Whether row r is a yōon.
inline bool isYoonRow(int row)
{
    return row >= RowCount && row < AllRowCount;
}

// The symbol set being drilled; values are the radio items' positions.
enum class SymbolSetKind : std::uint8_t { Hiragana = 0, Katakana = 1, Both = 2 };

// 1 for a single syllabary, 2 for Both.
int factorOf(SymbolSetKind set);
// Items per pass of the seed's syllables: 71 for a single syllabary, 142 for
// Both. The yōon items follow them (itemSpace).
int passLength(SymbolSetKind set);
// Reading of a seed item of any set: SyllableText[item mod 71].
std::string_view readingOf(std::uint8_t item);

enum class Syllabary : std::uint8_t { Hiragana, Katakana };

// Items of the set Both: the 71 hiragana, then the 71 katakana.
inline constexpr int BothItemCount = 2 * RowCount;
// Items of Both with the yōon: then the 33 hiragana yōon (142..174) and the 33
// katakana yōon (175..207). Every item still fits the 8-bit index.
inline constexpr int AllBothItemCount = 2 * AllRowCount;
static_assert(AllBothItemCount <= 256);

// How many items the set has, the yōon included: 104 for a single syllabary
// (0..70 the seed's rows, 71..103 the yōon rows), 208 for Both.
int itemSpace(SymbolSetKind set);

// One kana: a row in one syllabary. What a card is, worked out once when it is
// drawn and carried with its verdict into the progress; everything that asks
// "which kana is this" asks this.
struct Kana {
    Syllabary syllabary = Syllabary::Hiragana;
    std::uint8_t row = 0; // 0..70, or a yōon's 71..103

    // The kana that item is in set's item space: a single syllabary's item is
    // its row; Both's items 0..70 are the hiragana, 71 + r the katakana of row r.
    // item must be below the set's pass length, else std::out_of_range.
    static Kana ofItem(SymbolSetKind set, std::uint8_t item);
    // The same with the yōon past them: a single syllabary's item is still its
    // row (71..103 the yōon); Both's 142 + y is the hiragana of yōon y, 175 + y
    // its katakana. item must be below the set's itemSpace.
    static Kana ofAnyItem(SymbolSetKind set, std::uint8_t item);
    // Its item in the set Both: row, or 71 + row for a katakana; a yōon's
    // 142 + y, or 175 + y for a katakana.
    int bothItem() const;
    bool isYoon() const { return isYoonRow(row); }
    std::string_view reading() const;
    // The kana's code point; a yōon's is that of its full-size kana (き of きゃ).
    char32_t codePoint() const;
    // The kana as UTF-8 text ("か", "カ"; a yōon's two code points, "きゃ").
    std::string text() const;
    // Whether another row has the same reading (お and を "о", ず and づ "дзу"):
    // the reading alone does not say which kana it is.
    bool readingIsShared() const;

    bool operator==(const Kana&) const = default;
};

// A source of uniformly distributed integers. The orders re-seed it at the
// start of every reshuffle; tests inject sources with known answers.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called once at the start of every reshuffle.
    virtual void reseed() = 0;
    // A uniform integer r with 0 <= r < n; n >= 1.
    virtual int below(int n) = 0;
};

// The program's source: a std::mt19937_64 re-seeded from a high-resolution clock
// reading mixed with a counter, so two reshuffles in one clock tick still differ.
std::unique_ptr<RandomSource> makeClockSeededRandom();

// The same generator and drawing, seeded from seed mixed with a count of this
// source's reseeds: every run gives the same sequence, for checks that must repeat.
std::unique_ptr<RandomSource> makeFixedSeedRandom(std::uint64_t seed);

// One integer, fixed when made.
class IntNum {
public:
    explicit IntNum(std::int32_t value) : Value(value) {}
    const std::int32_t Value;
};

// An ordered list that owns its entries.
class IntList {
public:
    void append(std::unique_ptr<IntNum> entry);
    int count() const;
    // Entry at 0 <= index < count(); any other index throws std::out_of_range.
    const IntNum& at(int index) const;
    // Releases the entry at index (range as for at()); the entries behind it
    // move down one place in unchanged order.
    void remove(int index);
    // Releases every entry.
    void clear();

private:
    std::vector<std::unique_ptr<IntNum>> entries_;
};

// Appends a new entry holding value.
void AddNum(IntList& list, std::int32_t value);

// The two shuffled orders and the position they share. The program makes one
// before its main window and destroys it after; tests make as many as they like.
class ShuffledOrders {
public:
    // Builds the first orders at once (the random source must outlive this object).
    explicit ShuffledOrders(RandomSource& random);

    // Fresh random permutations of 0..70 and 0..141 (with the yōon, of 0..103 and
    // 0..207); OrderPos back to 0.
    void Reshuffle();
    // Next item index for factor 1 (SingleOrder) or 2 (BothOrder); reshuffles
    // first when OrderPos has reached that order's pass length. withYoon asks
    // for the orders that hold the yōon items too: when the orders held are not
    // of that kind, they are reshuffled as that kind first, a new pass. Without
    // the yōon every draw is the one the orders have always made.
    std::int32_t NextIndex(int factor, bool withYoon = false);

    const IntList& SingleOrder() const { return single_; }
    const IntList& BothOrder() const { return both_; }
    std::int32_t OrderPos() const { return pos_; }
    // Whether the orders held are those with the yōon items.
    bool withYoon() const { return withYoon_; }

private:
    // Draws the values 0..length-1 out of the (empty) pool into order.
    void fill(IntList& pool, IntList& order, int length);

    RandomSource& random_;
    IntList single_;
    IntList both_;
    std::int32_t pos_ = 0;
    bool withYoon_ = false;
};

} // namespace siloma
