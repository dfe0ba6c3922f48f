#include "ErrorDisplay.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace siloma {

QString withFullStop(const QString& message)
{
    if (message.isEmpty() || message.back() <= QChar(u'.'))
        return message;
    return message + u'.';
}

void showErrorBox(const QString& message)
{
    // The caption is the application's title; the box is application-modal.
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), withFullStop(message),
                    QMessageBox::Ok);
    box.exec();
}

void showNoticeBox(const QString& message)
{
    QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok);
    // Cyrillic, as the program's own dialogs say it; Qt's Russian words keep "OK".
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

QString messageOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace siloma
