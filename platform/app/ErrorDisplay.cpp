#include "ErrorDisplay.h"

#include <QGuiApplication>
#include <QMessageBox>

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

QString messageOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace siloma
