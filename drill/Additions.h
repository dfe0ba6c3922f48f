#pragma once
// The learner's additions to the self-check drill, and the verdict a card gets
// under them. With every addition off the drill is the plain one.

#include "RusSyllables.h"

#include <string>

namespace siloma {

// The additions' on/off choices; all off on a first start.
struct Additions {
    // Under "Сначала символ" a new glyph waits for the learner's typed reading.
    bool typedAnswers = false;
    // A missed card comes back a few cards later until it is answered right.
    bool missedAgain = false;
    // The learner grades himself: "Не знал" marks the card on screen missed.
    bool selfGrading = false;
    // Under "Сначала русский слог" a new reading waits for the learner to pick
    // its glyph among six (GlyphChoice).
    bool pickGlyph = false;

    bool anyOn() const { return typedAnswers || missedAgain || selfGrading || pickGlyph; }
    bool operator==(const Additions&) const = default;
};

// One card's verdict: typed and checked, or graded by the learner.
struct CardVerdict {
    Kana kana;
    bool right = false;
    bool selfGraded = false; // the self-check drill: "не знал", or going on without it
    // The learner's answer as typed (UTF-8), or the text of the glyph he picked
    // ("ぬ"); empty when self-graded or when a pick was given up.
    std::string typed;
    // The program's spelling of a right answer typed in another accepted spelling
    // ("тэ" for "те", see AcceptedSpellings); empty otherwise.
    std::string programSpelling = {};
    bool operator==(const CardVerdict&) const = default;
};

} // namespace siloma
