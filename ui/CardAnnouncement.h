#pragma once
// What a screen reader says after a press of "Дальше!": what the press put on
// screen, in Russian, without giving away a face that is still hidden.

#include "PracticeSession.h"

#include <QString>

// The card's faces on screen after the press.
struct CardOnScreen {
    QString glyphSet; // "Хирагана" or "Катакана"; empty while the glyph area is white
    QString syllable; // the glyph's syllable in words ("ка")
    QString reading;  // the reading box; empty while it is blank
};

// A new glyph with the reading hidden: "Хирагана, символ"; a new glyph beside a
// reading already shown: "Хирагана: ка"; a new glyph with its reading:
// "Хирагана: ка, чтение: ка"; a new reading alone: "Чтение: ка". Empty when the
// press drew nothing.
QString cardAnnouncement(const CardOnScreen& card, siloma::FacesDrawn drawn);
