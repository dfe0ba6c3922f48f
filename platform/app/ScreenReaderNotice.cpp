#include "ScreenReaderNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace siloma {

namespace {

const char* const noticeObjectName = "silomaScreenReaderNotice";

// A plain widget would be exposed as a window; the reader speaks only objects
// of the notification role as they become visible.
QAccessibleInterface* noticeInterface(const QString&, QObject* object)
{
    if (object == nullptr || object->objectName() != QLatin1String(noticeObjectName))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

} // namespace

ScreenReaderNotice::ScreenReaderNotice()
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeInterface);
        return true;
    }();
    (void)installed;
    object_.setObjectName(QLatin1String(noticeObjectName));
    // Shown as far as Qt and the readers know, never mapped on the screen.
    object_.setAttribute(Qt::WA_DontShowOnScreen);
    object_.setAttribute(Qt::WA_QuitOnClose, false);
    object_.setFocusPolicy(Qt::NoFocus);
}

void ScreenReaderNotice::say(const QString& text)
{
    if (text.isEmpty())
        return;
    // Visible again: the reader hears a new notification even for the same words.
    object_.hide();
    object_.setAccessibleName(text);
    object_.show();
}

} // namespace siloma
