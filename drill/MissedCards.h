#pragma once
// Missed cards again: a card the learner missed comes back a few cards later,
// and again after each miss, until it is answered right.
//
// The spacing: a missed card waits until at least RepeatAfter (4) other cards
// have been drawn, and a repeat never directly follows another repeat. Four
// cards are enough that the answer is no longer simply remembered from the
// screen (the learner must recall it, not copy it), and few enough that the
// card returns while the mistake is fresh, inside the pass, not saved up for
// its end. Not following another repeat keeps new cards coming however many are
// missed, so a pass always reaches its end and shows every item. Repeats are
// extra cards: they take nothing from the shuffled orders, whose passes stay as
// they are. A card missed among the last few of a pass comes back early in the
// next one.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace siloma {

enum class GlyphListName : std::uint8_t;

// A card as the cycle draws it: an item and the list its glyph comes from.
struct DrawnCard {
    std::uint8_t item = 0;
    GlyphListName list{};
    bool operator==(const DrawnCard&) const = default;
};

class MissedCards {
public:
    // Other cards drawn before a missed card may come back.
    static constexpr int RepeatAfter = 4;

    // card was missed: it comes back after RepeatAfter other cards; a card
    // already waiting waits again from now, once.
    void missed(const DrawnCard& card);
    // card was answered right: it no longer comes back.
    void answeredRight(const DrawnCard& card);

    // Called once for every new card, before it is drawn: the card that is due
    // (the one missed first among those that have waited long enough and that
    // belongs, by belongs(card), to what is drilled now), taken out of the
    // queue, or none when the new card is to come from the orders. A card that
    // does not belong keeps its place and is due again once it does.
    std::optional<DrawnCard> takeDue(const std::function<bool(const DrawnCard&)>& belongs = {});
    // Called once for every new card, after it is drawn, repeat or not.
    void cardDrawn(bool wasRepeat);

    int waiting() const { return static_cast<int>(queue_.size()); }
    void clear() { queue_.clear(); }

private:
    struct Waiting {
        DrawnCard card;
        int cardsToWait;
    };
    std::deque<Waiting> queue_;
    bool lastWasRepeat_ = false;
};

} // namespace siloma
