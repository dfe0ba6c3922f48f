#pragma once
// A picture of both glyph sheets for a person to check: every row number with its
// hiragana and katakana, drawn twice as large, with the 3-pixel margin marked.

#include <QImage>

namespace siloma::tools {

// hiragana and katakana are 240 x 1140 sheets of 60 x 60 cells (black = ink).
QImage contactSheet(const QImage& hiragana, const QImage& katakana);

} // namespace siloma::tools
