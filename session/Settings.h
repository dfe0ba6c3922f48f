#pragma once
// Every key of the settings file, named, defaulted, clamped, read and written
// here and nowhere else:
//
//   [Main]      Selected      the symbol set, 0..2 (default 2, "Оба")
//               Show          the display order, 0..2 (default 0, "Сначала символ")
//                             Both read as their low 8 bits, anything above 2 as 2.
//   [Practice]  TypedAnswers  "Вводить ответ": 0 off (default), any other number on
//               MissedAgain   "Повторять ошибки": the same
//               SelfGrading   "Оценивать себя": the same; written only while on or
//                             once it was in the file, so that the files of those
//                             who never turn it on keep the two keys above alone
//               PickGlyph     "Выбирать знак": the same, and written as SelfGrading is
//               Rows          the chosen groups, bit g for group g (あ bit 0 ... ぱ
//                             bit 14); none when missing or no number
//               YoonRows      the chosen yōon groups, bit y for yōon group y (きゃ
//                             bit 0 ... ぴゃ bit 10); written with Rows only while
//                             one is chosen or once it was in the file, so the
//                             files of those who never choose one stay as they were
//
// [Main] is written at every end; [Practice] only once the learner changed what
// it holds, so that a learner who never uses the additions gets a file with
// [Main] alone.

#include "Additions.h"
#include "CardCycle.h"
#include "GroupChoice.h"

#include <optional>
#include <string>

namespace siloma {

struct StoredSettings {
    SymbolSetKind selectedSet = SymbolSetKind::Both;
    ShowOrderKind showOrder = ShowOrderKind::SymbolFirst;
    Additions additions;
    // SelfGrading was in the file (then it is written whatever its value).
    bool selfGradingKept = false;
    std::optional<GroupChoice> groups;
    // YoonRows was in the file (then it is written with Rows whatever its value).
    bool yoonRowsKept = false;
    // PickGlyph was in the file (then it is written whatever its value).
    bool pickGlyphKept = false;

    bool operator==(const StoredSettings&) const = default;
};

// What a write puts in the file besides [Main].
struct SettingsToWrite {
    bool additions = false; // TypedAnswers, MissedAgain and (see above) SelfGrading, PickGlyph
    bool groups = false;    // Rows and (see above) YoonRows (settings.groups must hold them)
};

// The settings file's keys in one pass over the file; a file, section or key
// that is missing or unreadable gives the defaults. Never throws.
StoredSettings readSettings(const std::string& fileName);

// Writes [Main] and what toWrite names, one key after the other in the order of
// the table above, each with the settings file's safe write. Throws
// std::runtime_error("Unable to write to " + fileName ...) at the first key that
// cannot be written, with the file as that key found it.
void writeSettings(const std::string& fileName, const StoredSettings& settings, SettingsToWrite toWrite);

} // namespace siloma
