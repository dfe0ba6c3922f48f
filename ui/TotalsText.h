#pragma once
// The words of "Итоги": each figure of a HistorySummary as the window shows it
// and a screen reader says it, every count in the form of its noun that agrees
// with it ("1 ответ", "3 ответа", "5 ответов"). Russian only.

#include "HistorySummary.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace siloma {

// This run: "Эта тренировка: 6 карточек, 3 верно, 3 ошибки".
QString runText(const Tally& run);

// A day of the chart: "5 января: 24 ответа, верно 20"; "5 января: ответов не было".
QString dayText(const DaySummary& day);
// The chart's caption, which names the months its bars' day numbers are of:
// "Ответы за 30 дней, с 7 декабря по 5 января"; "Ответов пока нет" without days.
QString daysCaption(const std::vector<DaySummary>& days);
// The day's label under its bar: its day of the month, "5".
QString dayLabel(const DaySummary& day);

// A typical answer time: tenths of a second below ten seconds ("1,4 с"), whole
// seconds from there ("12 с"), rounded to the nearest.
QString answerTimeText(std::int64_t ms);
// A moment as the local calendar day it fell on: "16.12.2025".
QString dateText(std::int64_t msSinceEpoch);

// The kana and its reading: "か ка"; a yōon "きゃ кя".
QString kanaName(const Kana& kana);

// A cell of the kana tables, for its tool tip and screen readers: the kana's
// recent answers and typical time, then all time. "か ка: верно 8 из 10
// последних, обычно 1,4 с; всего 25 ответов, 3 ошибки". A kana without answers
// (summary null): "い и: ещё не было ответов".
QString cellText(const Kana& kana, const KanaSummary* summary);

// A line of the weakest list (whose caption says the counts are of the last
// answers): the recent misses, the day of the last miss and the typical time.
// "カ ка: 2 ошибки из 10, последняя 16.12.2025, обычно 3,1 с".
QString weakestLine(const KanaSummary& summary);

} // namespace siloma
