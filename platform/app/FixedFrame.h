#pragma once
// The window flag that gives a window of fixed size a frame without a sizing
// border. Windows draws a sizing border (with the resizing arrows at its edges)
// on every top-level window not asked for a fixed frame, whatever its size limits;
// other systems read the fixed size itself, and get nothing here.

#include <Qt>

namespace siloma {

#ifdef Q_OS_WIN
inline constexpr Qt::WindowFlags fixedFrame = Qt::MSWindowsFixedSizeDialogHint;
#else
inline constexpr Qt::WindowFlags fixedFrame = {};
#endif

} // namespace siloma
