#include "ErrorDisplay.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <syslog.h>
#endif

namespace siloma {

namespace {

bool withoutBoxes = false;

// One line to the system's log and one to standard error; nothing waits for anyone.
void reportToLog(const QString& text, bool error)
{
    const QString line = QStringLiteral("siloma: ") + text;
#ifdef _WIN32
    OutputDebugStringW(reinterpret_cast<const wchar_t*>((line + u'\n').utf16()));
    static_cast<void>(error);
#else
    // The identity is given once and kept: openlog() keeps the pointer it is given.
    static const bool opened = [] {
        openlog("siloma", LOG_PID, LOG_USER);
        return true;
    }();
    static_cast<void>(opened);
    syslog(error ? LOG_ERR : LOG_NOTICE, "%s", text.toUtf8().constData());
#endif
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

QString withFullStop(const QString& message)
{
    if (message.isEmpty() || message.back() <= QChar(u'.'))
        return message;
    return message + u'.';
}

void showErrorBox(const QString& message)
{
    if (withoutBoxes) {
        reportToLog(withFullStop(message), true);
        return;
    }
    // The caption is the application's title; the box is application-modal.
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), withFullStop(message),
                    QMessageBox::Ok);
    box.exec();
}

void showNoticeBox(const QString& message)
{
    if (withoutBoxes) {
        reportToLog(message, false);
        return;
    }
    QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok);
    // Cyrillic, as the program's own dialogs say it; Qt's Russian words keep "OK".
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

void setReportingWithoutBoxes(bool on)
{
    withoutBoxes = on;
}

bool reportingWithoutBoxes()
{
    return withoutBoxes;
}

QString messageOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace siloma
