/*
 * Chooses the wording from what the press drew and from which texts are filled in.
 */
#include "CardAnnouncement.h"

QString cardAnnouncement(const CardOnScreen& card, siloma::FacesDrawn drawn)
{
    const bool glyph = drawn.glyph && !card.glyphSet.isEmpty();
    const bool reading = drawn.reading && !card.reading.isEmpty();
    if (glyph && reading)
        return card.glyphSet + QStringLiteral(": ") + card.syllable + QStringLiteral(", чтение: ") + card.reading;
    // The syllable is left out because it would give away the blank reading.
    if (glyph && card.reading.isEmpty())
        return card.glyphSet + QStringLiteral(", символ");
    if (glyph)
        return card.glyphSet + QStringLiteral(": ") + card.syllable;
    if (reading)
        return QStringLiteral("Чтение: ") + card.reading;
    return {};
}
