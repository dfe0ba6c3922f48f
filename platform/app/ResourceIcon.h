#pragma once
// The program's icon as the Windows build carries it: the icon resource
// IDI_ICON1 of the program file (packaging/windows/siloma.rc.in), whose images
// are the あ drawn at each size Windows shows. Given to the application once, it
// becomes every window's and message box's icon: Qt gives dialogs without a
// system menu (the help window) no class icon of their own, and Windows would
// show its generic one for them in Alt+Tab.

#include <QIcon>

namespace siloma {

// Every image of IDI_ICON1 at its own size; an empty icon where the program has
// no such resource (every build but the Windows one).
QIcon programResourceIcon();

} // namespace siloma
