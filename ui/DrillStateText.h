#pragma once
// The words for the drill's state beside the card, while an addition is on: the
// groups drilled, the card's place in the pass, a repeat, the kana to recall.

#include "PracticeSession.h"

#include <QString>

// The lines the window shows ("Ряды: あ か が", "Круг: 12 из 71", "Повтор ошибки",
// "Вспомните: хирагана, о — частица"), one a line; empty when nothing shows.
QString drillStateText(const siloma::DrillState& state);

// What a screen reader is told of it after a press, to follow what the press put
// on screen: "повтор ошибки", "вспомните: хирагана, о — частица"; empty when
// there is nothing to tell.
QString drillStateAnnouncement(const siloma::DrillState& state);
