#include "HelpWndUnit.h"

#include "Density.h"
#include "ErrorDisplay.h"
#include "FixedFrame.h"
#include "HelpText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

static_assert(THelpWnd::ResultOk == QDialog::Accepted, "\"OK\" ends the dialog through accept()");

namespace {

// Dialog frame: a title bar with the close box only.
constexpr Qt::WindowFlags helpWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint | siloma::fixedFrame;

// The layout is designed at 120 dpi with Tahoma of character height 17, whose text
// height is 21 there (the main window's design has 16).
constexpr int helpDesignTextHeight = 21;

// The frame of a window of the program that the window system has already
// framed (none before any has been shown, or with no window manager).
QMargins frameOfAnotherWindow(const QWidget* except)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != except && window->isVisible() && !window->isMinimized() && window->windowHandle()) {
            const QMargins frame = window->windowHandle()->frameMargins();
            if (!frame.isNull())
                return frame;
        }
    }
    return {};
}

bool isEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

THelpWnd::THelpWnd(QWidget* parent) : QDialog(parent, helpWindowFlags)
{
    setupUi(this);
    siloma::applyScreenDensity(*this, helpDesignTextHeight);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    HelpContent->setFocus();
    siloma::guard([this] { FormCreate(); });
}

void THelpWnd::FormCreate()
{
    HelpContent->setPlainText(siloma::loadHelpText(HelpFileName));
}

void THelpWnd::reject()
{
    done(ResultCancel);
}

void THelpWnd::keyPressEvent(QKeyEvent* event)
{
    const bool cancelKey = event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel);
    if (cancelKey || (isEnter(*event) && focusWidget() == HelpContent)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void THelpWnd::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        frameChecked_ = false;
        centreWithFrame(frameOfAnotherWindow(this));
    }
    QWidget::showEvent(event); // not QDialog's, which guesses a frame of its own
}

bool THelpWnd::event(QEvent* event)
{
    // The window system reports the frame once it has framed the window.
    if ((event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) && !frameChecked_ && isVisible()
        && windowHandle() != nullptr) {
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull()) {
            frameChecked_ = true;
            if (frame != centredFrame_)
                centreWithFrame(frame);
        }
    }
    return QDialog::event(event);
}

void THelpWnd::centreWithFrame(QMargins frame)
{
    centredFrame_ = frame;
    const QRect area = screen()->availableGeometry();
    const QSize outer = size().grownBy(frame);
    const QPoint frameTopLeft(area.x() + (area.width() - outer.width()) / 2,
                              area.y() + (area.height() - outer.height()) / 2);
    // The client area's place, on the native window: the window system draws the frame around it.
    winId();
    windowHandle()->setPosition(frameTopLeft + QPoint(frame.left(), frame.top()));
}
