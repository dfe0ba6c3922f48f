/*
 * Holds missed cards until they are due again: missed queues a card with a full wait, cardDrawn
 * shortens each wait by one, and takeDue removes and returns the first due card that belongs, but
 * none straight after a repeat.
 */
#include "MissedCards.h"

#include <algorithm>

namespace siloma {

void MissedCards::missed(const DrawnCard& card)
{
    // Drops an earlier entry first, so a card is queued at most once, with its wait restarted.
    answeredRight(card);
    queue_.push_back({card, RepeatAfter});
}

void MissedCards::answeredRight(const DrawnCard& card)
{
    std::erase_if(queue_, [&](const Waiting& waiting) { return waiting.card == card; });
}

std::optional<DrawnCard> MissedCards::takeDue(const std::function<bool(const DrawnCard&)>& belongs)
{
    if (lastWasRepeat_)
        return std::nullopt;
    const auto due = std::find_if(queue_.begin(), queue_.end(), [&](const Waiting& w) {
        return w.cardsToWait <= 0 && (!belongs || belongs(w.card));
    });
    if (due == queue_.end())
        return std::nullopt;
    const DrawnCard card = due->card;
    queue_.erase(due);
    return card;
}

void MissedCards::cardDrawn(bool wasRepeat)
{
    lastWasRepeat_ = wasRepeat;
    for (Waiting& waiting : queue_)
        waiting.cardsToWait = std::max(0, waiting.cardsToWait - 1);
}

} // namespace siloma
