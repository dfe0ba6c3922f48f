/*
 * Builds the row of six glyphs offered for a card asked by its reading, and works out which kana a
 * wrong answer points to. chooseGlyphs feeds a Row from several sources in falling priority, and a
 * kana gets in only while there is room and fits accepts it, so the order of feeding decides who
 * takes the five wrong places. The random source is drawn for the fill first and for the right
 * one's place last.
 */
#include "GlyphChoice.h"

#include "Answer.h"
#include "LookAlikes.h"

#include <algorithm>

namespace siloma {

namespace {

// Calls f on each alternative of a reading ("щи/си": "щи", then "си").
template <class F>
bool anyAlternativeOf(std::string_view reading, F f)
{
    while (true) {
        const std::size_t slash = reading.find('/');
        if (f(reading.substr(0, slash)))
            return true;
        // Tested after f, so a reading without a slash is still tried once, whole.
        if (slash == std::string_view::npos)
            return false;
        reading.remove_prefix(slash + 1);
    }
}

bool inSet(SymbolSetKind set, Kana kana)
{
    // With one syllabary chosen both comparisons must agree: for Hiragana both have to be false.
    return set == SymbolSetKind::Both || (set == SymbolSetKind::Katakana) == (kana.syllabary == Syllabary::Katakana);
}

// Runs to passLength, so the pool holds each seed kana of the set once and no yōon.
std::vector<Kana> kanaOfSet(SymbolSetKind set)
{
    std::vector<Kana> all;
    for (int item = 0; item < passLength(set); ++item)
        all.push_back(Kana::ofItem(set, static_cast<std::uint8_t>(item)));
    return all;
}

class Row {
public:
    Row(Kana asked, SymbolSetKind set) : asked_(asked), set_(set) {}

    bool full() const { return wrong_.size() == ChoiceCount - 1; }
    bool fits(Kana kana) const
    {
        return kana != asked_ && inSet(set_, kana) && !readingMistakable(asked_, kana)
               && std::find(wrong_.begin(), wrong_.end(), kana) == wrong_.end();
    }
    void offer(Kana kana)
    {
        if (!full() && fits(kana))
            wrong_.push_back(kana);
    }
    // Takes kana of pool at random until the row is full or none fits.
    void fillFrom(std::vector<Kana> pool, RandomSource& random)
    {
        if (full())
            return; // filled already: the pool is not looked at
        // Unfit kana go before any draw, so each random number yields a usable kana. The pool has
        // no duplicates, so erasing the one taken is enough to keep the rest fit.
        pool.erase(std::remove_if(pool.begin(), pool.end(), [&](Kana kana) { return !fits(kana); }), pool.end());
        while (!full() && !pool.empty()) {
            const auto at = static_cast<std::size_t>(random.below(static_cast<int>(pool.size())));
            wrong_.push_back(pool[at]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    const std::vector<Kana>& wrong() const { return wrong_; }

private:
    Kana asked_;
    SymbolSetKind set_;
    std::vector<Kana> wrong_;
};

} // namespace

bool readingMistakable(Kana asked, Kana other)
{
    if (asked.row == other.row)
        return false;
    return anyAlternativeOf(judgedReading(asked), [&](std::string_view mine) {
        return anyAlternativeOf(judgedReading(other), [&](std::string_view theirs) { return mine == theirs; });
    });
}

std::vector<Kana> confusedWith(Kana asked, std::string_view typed)
{
    // A pick is settled here by its kana alone; only text that is not a single kana of the table
    // is judged as a reading.
    if (const std::optional<Kana> picked = kanaOfText(typed))
        return *picked == asked ? std::vector<Kana>{} : std::vector<Kana>{*picked};
    std::vector<Kana> confused;
    if (judgeAnswer(typed, asked).right)
        return confused;
    // Reached only when typed is wrong for asked, so asked's own row cannot be added.
    for (int row = 0; row < RowCount; ++row) {
        const Kana other{asked.syllabary, static_cast<std::uint8_t>(row)};
        if (judgeAnswer(typed, other).right)
            confused.push_back(other);
    }
    return confused;
}

GlyphChoice chooseGlyphs(Kana asked, SymbolSetKind set, const ItemFilter& items,
                         const std::vector<Kana>& confusedBefore, RandomSource& random)
{
    Row row(asked, set);
    for (const Kana kana : lookAlikesOf(asked))
        row.offer(kana);
    for (const Kana kana : confusedBefore)
        row.offer(kana);
    const std::vector<Kana> all = kanaOfSet(set);
    std::vector<Kana> drilled;
    // A filter that admits only yōon items counts as a choice too: drilled then stays empty and
    // the fill from the whole set completes the row.
    const bool chosenRows = items.admitsAny(set);
    for (const Kana kana : all)
        if (!chosenRows || items.admits(SymbolSetKind::Both, static_cast<std::uint8_t>(kana.bothItem())))
            drilled.push_back(kana);
    row.fillFrom(drilled, random);
    row.fillFrom(all, random);

    GlyphChoice choice;
    choice.right = random.below(ChoiceCount);
    std::size_t next = 0;
    // The row must be full by now, since five places read wrong() unchecked. With right = 2,
    // places 0 and 1 take wrong kana 0 and 1, place 2 takes asked, and places 3 to 5 take wrong
    // kana 2 to 4.
    for (int place = 0; place < ChoiceCount; ++place)
        choice.kana[static_cast<std::size_t>(place)] = place == choice.right ? asked : row.wrong()[next++];
    return choice;
}

} // namespace siloma
