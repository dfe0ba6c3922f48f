#pragma once
// The application's font, changed for a while: while a window is built, a
// widget that measures text in the application's font before it has its own
// (a line edit lays its empty text out as it is made) then loads a font that the
// window loads anyway, not the system's font, which nothing in the window draws
// in. Each font engine costs fontconfig's whole match and the font file's
// tables; the system's font, looked for by its generic name, also costs the sort
// of every font on the system for its fallbacks.
//
// The font is changed only where Qt's fonts come from fontconfig: on Windows
// nothing changes, as the application font that Qt takes from the system follows
// the desktop's settings there only while no font was ever set.

#include <QFont>
#include <QSet>

class QWidget;

namespace siloma {

class ScopedApplicationFont {
public:
    // Makes font the application's font, until destroyed; then the font that the
    // application had is its font again, in every widget made meanwhile too (a
    // window among them no longer draws in font). The widgets that were there
    // before keep their fonts throughout while the event loop has not started;
    // once it runs, they change and change back, as on any change of the
    // application's font.
    explicit ScopedApplicationFont(const QFont& font);
    ~ScopedApplicationFont();

    ScopedApplicationFont(const ScopedApplicationFont&) = delete;
    ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

    // Whether the application's font was changed (false on Windows).
    bool changed() const { return changed_; }

private:
    QFont saved_;
    QSet<QWidget*> existing_;
    bool changed_ = false;
};

} // namespace siloma
