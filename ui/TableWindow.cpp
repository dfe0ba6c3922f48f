#include "TableWindow.h"

#include "ButtonKeys.h"
#include "FixedFrame.h"
#include "GlyphSurface.h"

#include <QFont>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QWindow>

#include <utility>

namespace {

constexpr Qt::WindowFlags tableWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                             | siloma::fixedFrame;

// The native window's request to be shown without taking the focus (the window
// system's "no user time" on X11, "show without activating" on Windows), which Qt
// otherwise sets from Qt::WA_ShowWithoutActivating only as it makes the window.
constexpr const char* showWithoutActivatingProperty = "_q_showWithoutActivating";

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
    pictureResource_ = resource;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        deviceGeometry_.emplace_back(control, control->geometry());
        if (control == picture_)
            pictureDeviceSize_ = control->size();
    }
    fitToDevicePixels();
    siloma::acceptPlainEnterOnly(*this);
    // The owner's events: its first paint (decoding a table picture takes longer
    // than everything else the main window does before it appears) and its
    // minimising and restoring.
    if (QWidget* owner = parentWidget())
        owner->installEventFilter(this);
}

bool TableWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Paint && !pictureLoaded_) {
            // Queued: the owner's paint finishes and reaches the screen first.
            QMetaObject::invokeMethod(this, &TableWindow::loadPicture, Qt::QueuedConnection);
        } else if (event->type() == QEvent::WindowStateChange) {
            followOwnerState(*parentWidget());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TableWindow::followOwnerState(QWidget& owner)
{
    if (owner.isMinimized()) {
        if (isVisible()) {
            hiddenWithOwner_ = true;
            hide();
        }
    } else if (std::exchange(hiddenWithOwner_, false)) {
        // The restored main window keeps the focus, as the window system gave it.
        showWithoutActivating();
        // A window shown later lands on top: the main window, active, goes back above it.
        // On Windows an owned window stays above its owner anyway, and raising the
        // owner there as it is restored moves it to the foot of the screen.
#ifndef Q_OS_WIN
        owner.raise();
#endif
    }
}

void TableWindow::showWithoutActivating()
{
    // Qt reads the attribute only when it makes the native window (shown before,
    // by present()): its window carries the request for this showing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (QWindow* handle = windowHandle())
        handle->setProperty(showWithoutActivatingProperty, true);
    show();
    if (QWindow* handle = windowHandle())
        handle->setProperty(showWithoutActivatingProperty, false);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TableWindow::showNormalAgain()
{
    hiddenWithOwner_ = false;
    // A window minimised through the window system is still "visible" to Qt:
    // clearing the state asks the window system to show it normal again.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TableWindow::present()
{
    showNormalAgain();
    show();
    raise();
    activateWindow();
}

void TableWindow::presentWithoutFocus()
{
    showNormalAgain();
    showWithoutActivating();
    raise();
    // Where the window system activates a window shown all the same, the owner
    // asks for the focus back.
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

void TableWindow::loadPicture()
{
    if (pictureLoaded_ || picture_ == nullptr)
        return;
    pictureLoaded_ = true;
    tablePicture_ = QImage(pictureResource_);
    showPicture();
}

void TableWindow::showPicture()
{
    if (!pictureLoaded_ || !pictureShown_)
        return;
    QImage shown = tablePicture_;
    if (!shown.isNull() && shown.size() != pictureDeviceSize_)
        // Whole pixels repeated, not smoothed: the type stays as sharp as drawn.
        shown = siloma::scaleByWholePixels(tablePicture_,
                                           tablePicture_.size().scaled(pictureDeviceSize_, Qt::KeepAspectRatio));
    // Kept in its own format (8-bit grey): painting converts it, so no 32-bit
    // copy of the picture stays in memory.
    QPixmap pixmap = QPixmap::fromImage(std::move(shown), Qt::NoFormatConversion);
    pixmap.setDevicePixelRatio(fittedRatio_);
    picture_->setPixmap(pixmap);
}

void TableWindow::fitToDevicePixels()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == fittedRatio_)
        return;
    fittedRatio_ = ratio;

    setFixedSize(toLogical(clientSize, ratio));
    for (const auto& [control, deviceRect] : deviceGeometry_)
        control->setGeometry(toLogical(deviceRect, ratio));

    // Qt makes fonts in whole logical pixels: exact at a ratio of 1, the nearest size otherwise.
    QFont windowFont = font();
    windowFont.setPointSizeF(fontPixelHeight * 72.0 / (logicalDpiY() * ratio));
    setFont(windowFont);

    showPicture();
}

void TableWindow::showEvent(QShowEvent* event)
{
    fitToDevicePixels();
    loadPicture();
    if (!std::exchange(pictureShown_, true))
        showPicture();
    if (QWindow* handle = windowHandle(); handle != nullptr && !event->spontaneous())
        connect(handle, &QWindow::screenChanged, this, &TableWindow::fitToDevicePixels, Qt::UniqueConnection);
    QWidget::showEvent(event);
}

void TableWindow::hideEvent(QHideEvent* event)
{
    // Once placed, the window keeps its place: pinning the position where the
    // learner left it stops the window system from placing it anew next time.
    if (!event->spontaneous()) {
        if (QWindow* handle = windowHandle())
            handle->setPosition(handle->position());
    }
    QWidget::hideEvent(event);
}
