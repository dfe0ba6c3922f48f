#pragma once
// A card's verdict in the reading box and in words: what the box shows, in
// which colour and font, and what a screen reader says at once.

#include "Additions.h"

#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>
#include <string_view>

class QLineEdit;

// The reading box: the reading alone when right, or the program's spelling with
// the learner's beside it when the answer was right in another accepted spelling
// ("тэ = те"); when wrong, the reading with the learner's answer beside it
// ("ка ≠ кс"), or alone when nothing was typed. The reading of a typed answer is
// the one it was judged by (siloma::judgedReading: "ха" for ハ).
QString verdictShown(const siloma::CardVerdict& verdict, std::string_view reading);

// "Верно: ка"; "Верно; по Поливанову — тэ" for an answer right in another
// accepted spelling; "Неверно: ка, ваш ответ: кс"; "Неверно: ка, ответа нет" for an
// empty answer; "Не знал: ка" for a card the learner marked.
QString verdictAnnouncement(const siloma::CardVerdict& verdict, std::string_view reading);

// The smallest pixel size a verdict is shrunk to, for a box whose font has
// plainPixels: a third of it, rounded up (12 pixels at 96 dpi, 16 at 120, 24 at
// 192: no smaller than the window's own text, 13 pixels at 120 dpi and about 10
// at 96, and growing with the density as the box's font does), never below 11
// pixels and never above the box's own size.
int verdictFontFloor(int plainPixels);

// How the reading box looks: plain, or a verdict in green or red, in a font small
// enough for the text to fit the box, down to verdictFontFloor; a longer answer
// is cut at the right with "…" after the whole reading.
class VerdictLook {
public:
    // The box as it is now is its plain look; box must outlive this object.
    explicit VerdictLook(QLineEdit& box);

    // text in the plain colour and font.
    void showPlain(const QString& text);
    // The verdict on the card whose reading is reading (verdictShown's text).
    void showVerdict(const siloma::CardVerdict& verdict, std::string_view reading);

private:
    QLineEdit& box_;
    QFont plainFont_;
    QPalette plainPalette_;
    std::optional<QPalette> rightPalette_;
    std::optional<QPalette> wrongPalette_;
    bool marked_ = false; // in a verdict's colour
    bool shrunk_ = false; // in a smaller font, to fit
};
