#pragma once
// The learner's additions to the self-check drill, and how their verdicts reach
// the rest of the program. With every choice off the drill is the plain one.

#include "RusSyllables.h"

#include <cstdint>
#include <string>

namespace siloma {

enum class GlyphListName : std::uint8_t;

// The additions' on/off choices; all off on a first start.
struct PracticeOptions {
    // Under "Сначала символ" a new glyph waits for the learner's typed reading.
    bool typedAnswers = false;
    // A missed card comes back a few cards later until it is answered right.
    bool missedAgain = false;

    bool anyOn() const { return typedAnswers || missedAgain; }
    bool operator==(const PracticeOptions&) const = default;
};

// One card's verdict: typed and checked, or graded by the learner.
struct CardVerdict {
    std::uint8_t item = 0;                    // item index in the set's index space
    SymbolSetKind set = SymbolSetKind::Both;  // the set that item belongs to
    bool right = false;
    bool selfGraded = false; // the self-check drill: "не знал", or going on without it
    std::string typed;       // the learner's answer as typed (UTF-8); empty when self-graded
    bool operator==(const CardVerdict&) const = default;
};

// Told of every new card and of every verdict, in the order they happen.
class VerdictListener {
public:
    virtual ~VerdictListener() = default;
    // A new card's item was drawn (from the orders or as a repeat) from list.
    virtual void onShown(std::uint8_t item, GlyphListName list) = 0;
    virtual void onVerdict(const CardVerdict& verdict) = 0;
};

} // namespace siloma
