#pragma once
// A font file's vertical design metrics read from its tables alone: the offset
// table, then the OS/2 table's usWinAscent and usWinDescent and the head table's
// unitsPerEm, a few hundred bytes, without loading the font as Qt does.

#include "Density.h"

#include <QString>

#include <optional>

namespace siloma {

// The metrics of the TrueType or OpenType font in fileName (one font a file, not
// a collection); nullopt when the file cannot be read, is of another kind, is cut
// short or lacks either table, or gives no units per em.
std::optional<FontUnits> fontUnitsOfFile(const QString& fileName);

} // namespace siloma
