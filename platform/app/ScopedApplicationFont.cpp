#include "ScopedApplicationFont.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace siloma {

ScopedApplicationFont::ScopedApplicationFont(const QFont& font)
{
#if !defined(Q_OS_WIN)
    saved_ = QApplication::font();
    const QWidgetList existing = QApplication::topLevelWidgets();
    existing_ = QSet<QWidget*>(existing.begin(), existing.end());
    QApplication::setFont(font);
    changed_ = true;
#else
    Q_UNUSED(font);
#endif
}

ScopedApplicationFont::~ScopedApplicationFont()
{
    if (!changed_)
        return;
    QApplication::setFont(saved_);
    // Before the event loop runs, Qt tells no widget of the change: a window made
    // meanwhile would keep the font for good. Each window made meanwhile takes its
    // font anew, and its children theirs from it, as on a change while the loop
    // runs; a widget made inside a window took its font from that window.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!existing_.contains(widget)) {
            QEvent change(QEvent::ApplicationFontChange);
            QCoreApplication::sendEvent(widget, &change);
        }
    }
}

} // namespace siloma
