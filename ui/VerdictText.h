#pragma once
// The words for a card's verdict: what the reading box shows, and what a screen
// reader says at once.

#include "Practice.h"

#include <QString>

#include <string_view>

// The reading box: the reading alone when right; when wrong, the reading with
// the learner's answer beside it ("ка ≠ кс"), or alone when nothing was typed.
QString verdictShown(const siloma::CardVerdict& verdict, std::string_view reading);

// "Верно: ка"; "Неверно: ка, ваш ответ: кс"; "Неверно: ка, ответа нет" for an
// empty answer; "Не знал: ка" for a card the learner marked.
QString verdictAnnouncement(const siloma::CardVerdict& verdict, std::string_view reading);
