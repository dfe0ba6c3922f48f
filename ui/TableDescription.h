#pragma once
// A table picture told as text, for screen readers: the picture itself says
// nothing to them. Built from the same rows that the picture was drawn from.

#include <QString>

enum class TableKana { Hiragana, Katakana };

// The first line says what the table is ("Годзюон: 71 знак хираганы с русским
// чтением"); then one line per row of the picture, each syllable as its glyph
// and its reading as printed ("か ка, き ки, ..."), the basic block first, then
// the rows with nigori and with handakuten; the last line is the legend.
QString tableDescription(TableKana kana);

// The yōon table told the same way: the first line says what it is ("Сочетания
// хираганы: 33 знака с русским чтением"), then one line per row of the picture,
// each yōon as its kana and its reading ("きゃ кя, きゅ кю, きょ кё").
QString yoonTableDescription(TableKana kana);
