#pragma once
// "Итоги" worked out from the progress counts, for as long as the session keeps
// no log of answers: this run's tally, today's answers (those of this run; the
// counts keep no days), each answered kana's counts, all of them taken as its
// recent answers too, and the most missed as the weakest, which is what
// PracticeSession::drillMostMissed() drills.

#include "HistorySummary.h"
#include "Progress.h"

#include <QDate>

namespace siloma {

// today is the last of the HistorySummary::DayCount days.
HistorySummary summaryOfProgress(const Progress& progress, QDate today);

} // namespace siloma
