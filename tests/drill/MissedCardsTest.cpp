// The queue of missed cards alone: when each comes back, and when it no longer does.

#include "CardCycle.h"
#include "MissedCards.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using siloma::DrawnCard;
using siloma::GlyphListName;
using siloma::MissedCards;

namespace {

const DrawnCard ka{5, GlyphListName::Hiragana};
const DrawnCard ki{6, GlyphListName::Hiragana};
// Item 5 is the same か in both lists; only the list differs.
const DrawnCard kaOfBoth{5, GlyphListName::Full};

// Draws count new cards; returns what came back at each (none: from the orders).
std::vector<std::optional<DrawnCard>> draw(MissedCards& missed, int count)
{
    std::vector<std::optional<DrawnCard>> drawn;
    // Each turn first asks for a due repeat, then reports the draw and whether it was one. The
    // queue needs both calls, since its waits are counted in reported draws.
    for (int i = 0; i < count; ++i) {
        drawn.push_back(missed.takeDue());
        missed.cardDrawn(drawn.back().has_value());
    }
    return drawn;
}

const std::optional<DrawnCard> fromOrders;

// The miss is followed by four draws from the orders and the repeat is the fifth. Taking it
// empties the queue, so the sixth draw is ordinary again.
TEST(MissedCards, AMissedCardComesBackAfterFourOtherCards)
{
    MissedCards missed;
    missed.missed(ka);
    EXPECT_EQ(draw(missed, 6),
              (std::vector{fromOrders, fromOrders, fromOrders, fromOrders, std::optional(ka), fromOrders}));
    EXPECT_EQ(missed.waiting(), 0);
}

TEST(MissedCards, MissedAgainItComesBackAgain)
{
    MissedCards missed;
    missed.missed(ka);
    draw(missed, 5); // ka came back at the fifth
    missed.missed(ka);
    EXPECT_EQ(draw(missed, 5), (std::vector{fromOrders, fromOrders, fromOrders, fromOrders, std::optional(ka)}));
}

TEST(MissedCards, AnsweredRightItNoLongerComesBack)
{
    MissedCards missed;
    missed.missed(ka);
    draw(missed, 2);
    missed.answeredRight(ka);
    // Eight draws run well past the fifth, where the card would have been due.
    EXPECT_EQ(draw(missed, 8), std::vector<std::optional<DrawnCard>>(8));
}

// Both are due at the fifth draw. The one missed first goes first, and ki is held to the seventh
// because the sixth must be a new card.
TEST(MissedCards, TwoRepeatsDueTogetherComeWithANewCardBetween)
{
    MissedCards missed;
    missed.missed(ka);
    missed.missed(ki);
    EXPECT_EQ(draw(missed, 7), (std::vector{fromOrders, fromOrders, fromOrders, fromOrders, std::optional(ka),
                                            fromOrders, std::optional(ki)}));
}

TEST(MissedCards, AWaitingCardMissedAgainWaitsAgainOnce)
{
    MissedCards missed;
    missed.missed(ka);
    draw(missed, 2);
    // The second miss restarts the wait instead of adding an entry: ka comes at the fifth draw
    // from here, not at the third, where the first miss would have put it.
    missed.missed(ka);
    EXPECT_EQ(missed.waiting(), 1);
    EXPECT_EQ(draw(missed, 5), (std::vector{fromOrders, fromOrders, fromOrders, fromOrders, std::optional(ka)}));
}

TEST(MissedCards, TheSameItemOfAnotherListIsAnotherCard)
{
    MissedCards missed;
    missed.missed(ka);
    missed.missed(kaOfBoth);
    // An answer clears only the entry whose item and list both match, so the one from the full
    // list stays and still comes at the fifth draw.
    missed.answeredRight(ka);
    EXPECT_EQ(missed.waiting(), 1);
    EXPECT_EQ(draw(missed, 5).back(), std::optional(kaOfBoth));
}

} // namespace
