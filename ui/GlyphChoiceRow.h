#pragma once
// "Выбирать знак": the row of six glyphs under the card, numbered 1..6, from
// the same image lists and drawn on the same glyph surfaces as the card. Each
// choice is a button: a click, Space or Enter on it picks it, the arrows move
// between them, Tab reaches each. After the verdict the right one is marked
// "верно", a wrong pick "ваш выбор"; the marks are words and colours both.
// It shows and forwards: the window asks the session what a pick means.

#include "GlyphChoice.h"

#include <QWidget>

#include <array>
#include <optional>

class QAbstractButton;
class QObject;

namespace siloma {

class ImageList;

class GlyphChoiceRow : public QWidget {
    Q_OBJECT

public:
    // The buttons are buttonWidth wide, their glyphs glyphSide (the card's)
    // square, a line of line pixels above the glyph for the number and one
    // below for the mark; gap between the buttons; all in the window's pixels.
    GlyphChoiceRow(int buttonWidth, int glyphSide, int line, int gap, QWidget* parent);

    // The six glyphs of choice, each image row of its syllabary's list, without
    // marks; the accessible names "1: хирагана ぬ".
    void showChoice(const GlyphChoice& choice, const ImageList& hiragana, const ImageList& katakana);
    // The verdict's marks: the right one, and the pick when it was another;
    // picked none: given up. Only after showChoice.
    void showVerdict(std::optional<int> picked);
    // Whether picks are taken: off after the verdict, so that Enter on a choice
    // goes on to the next card.
    void setPicking(bool picking);

    const std::optional<GlyphChoice>& shownChoice() const { return shown_; }
    QAbstractButton* button(int place) const { return buttons_[static_cast<std::size_t>(place)]; }
    // The place of a button of this row, or -1.
    int placeOf(const QObject* button) const;

    // "1: хирагана ぬ": the words a screen reader gives a choice.
    static QString describe(int place, Kana kana);

private:
    std::array<QAbstractButton*, ChoiceCount> buttons_{};
    std::optional<GlyphChoice> shown_;
};

} // namespace siloma
