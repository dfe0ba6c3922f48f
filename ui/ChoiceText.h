#pragma once
// What a screen reader says of "Выбирать знак": the six choices when a card
// asks for its glyph, and the verdict on a pick, in Russian. Each choice is
// named by its number and kana, as its button is ("1: хирагана ぬ").

#include "GlyphChoice.h"

#include <QString>

#include <optional>

// "Выберите знак: 1: хирагана ぬ; 2: хирагана め; ... 6: хирагана ね".
QString choiceAnnouncement(const siloma::GlyphChoice& choice);

// "Верно: 3: хирагана ぬ"; "Неверно: верный 3: хирагана ぬ, ваш выбор 1:
// хирагана め"; "Неверно: верный 3: хирагана ぬ, выбора нет" when the card was
// given up (picked none).
QString pickAnnouncement(const siloma::GlyphChoice& choice, std::optional<int> picked);
