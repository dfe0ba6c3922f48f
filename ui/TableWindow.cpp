#include "TableWindow.h"

#include <QFont>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QWindow>

namespace {

constexpr Qt::WindowFlags tableWindowFlags = Qt::Window | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

int toLogical(int devicePixels, qreal ratio)
{
    return qRound(devicePixels / ratio);
}

QSize toLogical(QSize size, qreal ratio)
{
    return {toLogical(size.width(), ratio), toLogical(size.height(), ratio)};
}

// Edges are rounded, not sizes, so that neighbours stay apart at any ratio.
QRect toLogical(QRect rect, qreal ratio)
{
    const int left = toLogical(rect.left(), ratio);
    const int top = toLogical(rect.top(), ratio);
    return {left, top, toLogical(rect.left() + rect.width(), ratio) - left,
            toLogical(rect.top() + rect.height(), ratio) - top};
}

} // namespace

TableWindow::TableWindow(QWidget* owner) : QWidget(owner, tableWindowFlags) {}

void TableWindow::finishLayout(QLabel* picture, const QString& resource)
{
    picture_ = picture;
    tablePicture_ = QPixmap(resource);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        deviceGeometry_.emplace_back(control, control->geometry());
    fitToDevicePixels();
}

void TableWindow::fitToDevicePixels()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == fittedRatio_)
        return;
    fittedRatio_ = ratio;

    setFixedSize(toLogical(clientSize, ratio));
    QSize pictureSize;
    for (const auto& [control, deviceRect] : deviceGeometry_) {
        control->setGeometry(toLogical(deviceRect, ratio));
        if (control == picture_)
            pictureSize = deviceRect.size();
    }

    // Qt makes fonts in whole logical pixels: exact at a ratio of 1, the nearest size otherwise.
    QFont windowFont = font();
    windowFont.setPointSizeF(fontPixelHeight * 72.0 / (logicalDpiY() * ratio));
    setFont(windowFont);

    if (picture_ != nullptr) {
        QPixmap shown = tablePicture_;
        if (!shown.isNull() && shown.size() != pictureSize)
            shown = shown.scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
        picture_->setPixmap(shown);
    }
}

void TableWindow::showEvent(QShowEvent* event)
{
    fitToDevicePixels();
    if (QWindow* handle = windowHandle(); handle != nullptr && !event->spontaneous())
        connect(handle, &QWindow::screenChanged, this, &TableWindow::fitToDevicePixels,
                Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void TableWindow::hideEvent(QHideEvent* event)
{
    // Once placed, the window keeps its place: pinning the position where the
    // learner left it stops the window system from placing it anew next time.
    if (!event->spontaneous())
        move(pos());
    QWidget::hideEvent(event);
}
